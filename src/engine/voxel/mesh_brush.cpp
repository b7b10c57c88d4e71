/*
 * Reads, writes and samples grids of solidity bytes, and makes them from triangle meshes.
 * Voxelising centres the mesh in the cube, then casts one ray along x for each pair of y and z and
 * fills the cells that lie behind an odd number of surface crossings. Each ray tests the whole
 * triangle list, so the work grows with size squared times the triangle count. Reading, sampling
 * and voxelising share one cell order: x fastest, then y, then z.
 */
#include "engine/voxel/mesh_brush.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/decode_error.h"

namespace qv::voxel {
namespace {

constexpr char kMagic[4] = {'Q', 'V', 'M', 'B'};
constexpr uint16_t kVersion = 1;
constexpr uint16_t kMaxSize = 256;
constexpr size_t kHeaderBytes = 12;

// Does not check bounds: the caller must know that at + 1 lies within the bytes.
uint16_t ReadU16(ByteView bytes, size_t at) {
    return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

void PutU16(Bytes& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

}  // namespace

float MeshBrush::At(float x, float y, float z) const {
    const auto cell = [](float v, uint16_t size) {
        // With 4 cells, -1 gives cell 0 and 0.5 gives cell 3, but 1 gives 4, so the cube's upper
        // faces already count as outside. Floor keeps values just below -1 from being truncated
        // into cell 0.
        return static_cast<int32_t>(std::floor((v + 1) * 0.5f * static_cast<float>(size)));
    };
    const int32_t cx = cell(x, sizeX), cy = cell(y, sizeY), cz = cell(z, sizeZ);
    if (cx < 0 || cy < 0 || cz < 0 || cx >= sizeX || cy >= sizeY || cz >= sizeZ) return 0;
    return static_cast<float>(solidity[(static_cast<size_t>(cz) * sizeY + cy) * sizeX + cx]) / 255.0f;
}

MeshBrush ReadMeshBrush(ByteView bytes) {
    // The length is tested first, which keeps the comparison and the header reads below within the
    // bytes.
    if (bytes.size() < kHeaderBytes || std::memcmp(bytes.data(), kMagic, 4) != 0) {
        throw DecodeError("not a mesh brush file");
    }
    if (ReadU16(bytes, 4) != kVersion) throw DecodeError("a mesh brush of an unknown version");
    MeshBrush brush{ReadU16(bytes, 6), ReadU16(bytes, 8), ReadU16(bytes, 10), {}};
    for (uint16_t size : {brush.sizeX, brush.sizeY, brush.sizeZ}) {
        if (size == 0 || size > kMaxSize) throw DecodeError("a mesh brush of a size out of range");
    }
    const size_t cells = static_cast<size_t>(brush.sizeX) * brush.sizeY * brush.sizeZ;
    // The subtraction cannot wrap, since the header's length was checked above.
    if (cells != bytes.size() - kHeaderBytes) throw DecodeError("a mesh brush whose cells do not fill the file");
    brush.solidity.assign(bytes.begin() + kHeaderBytes, bytes.end());
    return brush;
}

// Writes the sizes and cells as they are; ReadMeshBrush accepts the result only if the sizes are
// in range and their product equals the number of cells.
Bytes WriteMeshBrush(const MeshBrush& brush) {
    Bytes out(kMagic, kMagic + 4);
    PutU16(out, kVersion);
    PutU16(out, brush.sizeX);
    PutU16(out, brush.sizeY);
    PutU16(out, brush.sizeZ);
    out.insert(out.end(), brush.solidity.begin(), brush.solidity.end());
    return out;
}

MeshBrush VoxeliseMesh(std::span<const float> vertices, std::span<const int32_t> indices, uint16_t size) {
    size = std::clamp<uint16_t>(size, 1, kMaxSize);
    MeshBrush brush{size, size, size, std::vector<uint8_t>(static_cast<size_t>(size) * size * size)};
    const size_t vertexCount = vertices.size() / 3;
    if (vertexCount == 0) return brush;
    float low[3] = {INFINITY, INFINITY, INFINITY}, high[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (size_t v = 0; v < vertexCount; ++v) {
        for (int a = 0; a < 3; ++a) {
            low[a] = std::min(low[a], vertices[v * 3 + a]);
            high[a] = std::max(high[a], vertices[v * 3 + a]);
        }
    }
    const float extent = std::max({high[0] - low[0], high[1] - low[1], high[2] - low[2]});
    // Written as a negation so that NaN is caught too. A mesh shrunk to one point would divide by
    // zero below; it gives an empty brush instead.
    if (!(extent > 0) || !std::isfinite(extent)) return brush;
    // One divisor for all axes keeps the proportions: a 4 by 2 by 2 box spans -1 to 1 on x and
    // -0.5 to 0.5 on y and z.
    const auto toCube = [&](size_t v, int a) { return (vertices[v * 3 + a] - (low[a] + high[a]) * 0.5f) * 2 / extent; };

    // A ray along +x through each row's cell centres; the crossings of the surface toggle inside and outside.
    std::vector<float> crossings;
    for (uint16_t z = 0; z < size; ++z) {
        for (uint16_t y = 0; y < size; ++y) {
            // Nudged off the centres, so that a row through a shared edge of two triangles does not count it twice.
            const float py = (static_cast<float>(y) + 0.5f) * 2 / size - 1 + 1.37e-4f;
            // A different nudge from that of y, so that a row also stays off edges running along
            // the y = z diagonal.
            const float pz = (static_cast<float>(z) + 0.5f) * 2 / size - 1 + 0.91e-4f;
            crossings.clear();
            for (size_t t = 0; t + 2 < indices.size(); t += 3) {
                float tri[3][3];
                bool valid = true;
                for (int k = 0; k < 3; ++k) {
                    const int32_t index = indices[t + k];
                    if (index < 0 || static_cast<size_t>(index) >= vertexCount) {
                        valid = false;
                        break;
                    }
                    for (int a = 0; a < 3; ++a) tri[k][a] = toCube(static_cast<size_t>(index), a);
                }
                if (!valid) continue;
                // Where the row meets the triangle's shadow on the y-z plane, by barycentric coordinates.
                const float y0 = tri[0][1], z0 = tri[0][2];
                const float e1y = tri[1][1] - y0, e1z = tri[1][2] - z0;
                const float e2y = tri[2][1] - y0, e2z = tri[2][2] - z0;
                const float det = e1y * e2z - e2y * e1z;
                // The determinant is twice the triangle's signed area on the y-z plane; near zero
                // the triangle lies edge-on to the ray and has no single crossing.
                if (std::abs(det) < 1e-12f) continue;
                const float u = ((py - y0) * e2z - e2y * (pz - z0)) / det;
                const float w = (e1y * (pz - z0) - (py - y0) * e1z) / det;
                if (u < 0 || w < 0 || u + w > 1) continue;
                crossings.push_back(tri[0][0] + u * (tri[1][0] - tri[0][0]) + w * (tri[2][0] - tri[0][0]));
            }
            std::sort(crossings.begin(), crossings.end());
            for (uint16_t x = 0; x < size; ++x) {
                const float px = (static_cast<float>(x) + 0.5f) * 2 / size - 1;
                // Counts the crossings before this centre. With crossings at -0.5 and 0.5 and 4
                // cells, the centres -0.75, -0.25, 0.25 and 0.75 have passed 0, 1, 1 and 2, so the
                // middle two are filled.
                const auto passed = std::lower_bound(crossings.begin(), crossings.end(), px) - crossings.begin();
                if (passed % 2 == 1) brush.solidity[(static_cast<size_t>(z) * size + y) * size + x] = 255;
            }
        }
    }
    return brush;
}

}  // namespace qv::voxel
