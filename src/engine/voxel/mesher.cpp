#include "engine/voxel/mesher.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace qv::voxel {
namespace {

constexpr float kIso = 127.5f;
constexpr uint8_t kRegularMesh = 3;

struct Vec3 {
    float x = 0, y = 0, z = 0;
};

uint16_t EncodeNormal(Vec3 n) {
    const float length = std::abs(n.x) + std::abs(n.y) + std::abs(n.z);
    if (!(length > 0)) return 0x7F7F;
    float px = n.x / length;
    float py = n.y / length;
    if (n.z < 0) {
        const float ox = (1 - std::abs(py)) * (px >= 0 ? 1.0f : -1.0f);
        const float oy = (1 - std::abs(px)) * (py >= 0 ? 1.0f : -1.0f);
        px = ox;
        py = oy;
    }
    const auto byte = [](float v) { return static_cast<uint16_t>((std::clamp(v, -1.0f, 1.0f) + 1) * 127.5f + 0.5f); };
    return static_cast<uint16_t>(byte(px) << 8 | byte(py));
}

uint16_t ToFixed(float samples, int32_t step) {
    // Never negative, so adding a half and truncating rounds.
    return static_cast<uint16_t>(std::clamp(samples * static_cast<float>(step) * 256 + 0.5f, 0.0f, 65535.0f));
}

}  // namespace

int32_t MaxMeshableHeight(int32_t baseNodeSize) {
    int32_t height = 0;
    while ((static_cast<int64_t>(baseNodeSize) + 1) * (int64_t{1} << (height + 1)) * 256 <= 65535) ++height;
    return height;
}

namespace {

/// The mesher proper, over the densities of (cells + 2)^3 samples and `voxelOf` (x, y, z), which gives the voxel of
/// a sample whose cell the surface crosses.
template <class VoxelOf>
TerrainMesh MeshDensities(int32_t cells, int32_t step, const std::array<uint32_t, 24>& materialBits,
                          const std::vector<uint8_t>& density, const VoxelOf& voxelOf) {
    struct {
        int32_t cells, step;
        const std::array<uint32_t, 24>& materialBits;
    } input{cells, step, materialBits};
    const int32_t side = cells + 2;
    const int32_t cellSide = cells + 1;
    const size_t sampleCount = static_cast<size_t>(side) * side * side;

    std::vector<uint8_t> solid(sampleCount);
    for (size_t i = 0; i < sampleCount; ++i) solid[i] = density[i] > kIso ? 1 : 0;
    // Rows of samples along x that are all air (1) or all rock (2): cells between four such rows of one kind have
    // no surface, which skips most of a node at once.
    std::vector<uint8_t> rowKind(static_cast<size_t>(side) * side);
    for (size_t row = 0; row < rowKind.size(); ++row) {
        const uint8_t* first = &solid[row * side];
        const bool same = std::all_of(first, first + side, [first](uint8_t v) { return v == *first; });
        rowKind[row] = same ? static_cast<uint8_t>(1 + *first) : 0;
    }
    const auto sample = [side](int32_t x, int32_t y, int32_t z) { return (z * side + y) * side + x; };
    const int32_t dx = 1, dy = side, dz = side * side;
    const int32_t cornerOffset[8] = {0, dx, dy, dx + dy, dz, dx + dz, dy + dz, dx + dy + dz};
    // The twelve edges of a cell as pairs of corners.
    static constexpr int kEdges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                          {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    static constexpr float kCorner[8][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0},
                                            {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};

    TerrainMesh mesh;
    // Ground crosses a node about once per column: room for that saves growing the lists as the walk goes.
    const size_t expected = static_cast<size_t>(cellSide) * cellSide * 2;
    mesh.vertices.reserve(expected);
    mesh.indices.reserve(expected * 6);
    std::vector<int32_t> cellVertex(static_cast<size_t>(cellSide) * cellSide * cellSide, -1);
    const auto cell = [cellSide](int32_t x, int32_t y, int32_t z) { return (z * cellSide + y) * cellSide + x; };
    std::array<uint32_t, 24> totals{};
    std::vector<std::array<uint16_t, 24>> vertexAround;  // The weights over each vertex's cell corners.
    vertexAround.reserve(expected);
    const bool anyBits = std::any_of(materialBits.begin(), materialBits.end(), [](uint32_t bits) { return bits & 1; });

    // The weights of the four samples at one x of the current cell row, summed: a cell's corners are two such
    // columns, and neighbouring cells share one, so each is summed once for the row.
    using Weights = std::array<uint16_t, 24>;
    std::vector<Weights> columnWeights(side);
    std::vector<int32_t> columnRow(side, -1);
    int32_t row = -1;
    const auto weightsAt = [&](int32_t x, int32_t y, int32_t z) -> const Weights& {
        Weights& sum = columnWeights[x];
        if (std::exchange(columnRow[x], row) == row) return sum;
        // Through a local copy: stores into the sums could otherwise alias the bytes being read, which keeps the
        // loop from running on vectors.
        Weights local{};
        for (int corner = 0; corner < 4; ++corner) {
            std::array<uint8_t, 24> w;
            std::memcpy(w.data(), &voxelOf(x, y + (corner & 1), z + (corner >> 1)).weight0, w.size());
            for (int m = 0; m < 24; ++m) local[m] = static_cast<uint16_t>(local[m] + w[m]);
        }
        sum = local;
        return sum;
    };

    std::vector<uint8_t> columns(side);
    for (int32_t z = 0; z < cellSide; ++z) {
        for (int32_t y = 0; y < cellSide; ++y) {
            ++row;
            const uint8_t kind = rowKind[z * side + y];
            if (kind != 0 && rowKind[z * side + y + 1] == kind && rowKind[(z + 1) * side + y] == kind &&
                rowKind[(z + 1) * side + y + 1] == kind) {
                continue;
            }
            // The four corners of each x on the cell row as the bits 0, 2, 4 and 6 of a column; a cell's mask is its
            // low column and its high one shifted by one. Worked out for the whole row first, where it vectorises.
            const uint8_t* s00 = &solid[sample(0, y, z)];
            const uint8_t* s10 = s00 + dy;
            const uint8_t* s01 = s00 + dz;
            const uint8_t* s11 = s00 + dy + dz;
            for (int32_t x = 0; x < side; ++x) {
                columns[x] = static_cast<uint8_t>(s00[x] | s10[x] << 2 | s01[x] << 4 | s11[x] << 6);
            }
            for (int32_t x = 0; x < cellSide; ++x) {
                const int mask = columns[x] | columns[x + 1] << 1;
                if (mask == 0 || mask == 0xFF) continue;
                const int32_t base = sample(x, y, z);
                float d[8];
                for (int c = 0; c < 8; ++c) d[c] = density[base + cornerOffset[c]];

                Vec3 sum;
                int crossings = 0;
                for (const auto& edge : kEdges) {
                    if (((mask >> edge[0]) & 1) == ((mask >> edge[1]) & 1)) continue;
                    const float a = d[edge[0]], b = d[edge[1]];
                    const float t = (kIso - a) / (b - a);
                    const float* p = kCorner[edge[0]];
                    const float* q = kCorner[edge[1]];
                    sum.x += p[0] + (q[0] - p[0]) * t;
                    sum.y += p[1] + (q[1] - p[1]) * t;
                    sum.z += p[2] + (q[2] - p[2]) * t;
                    ++crossings;
                }
                Vec3 at{sum.x / static_cast<float>(crossings), sum.y / static_cast<float>(crossings),
                        sum.z / static_cast<float>(crossings)};

                const Weights& low = weightsAt(x, y, z);
                const Weights& high = weightsAt(x + 1, y, z);
                Weights around;
                for (int m = 0; m < 24; ++m) around[m] = static_cast<uint16_t>(low[m] + high[m]);
                for (int m = 0; m < 24; ++m) totals[m] += around[m];
                vertexAround.push_back(around);
                int heaviest = 0;
                for (int c = 1; c < 8; ++c) {
                    if (d[c] > d[heaviest]) heaviest = c;
                }
                if (anyBits &&
                    voxelOf(x + (heaviest & 1), y + (heaviest >> 1 & 1), z + (heaviest >> 2)).meshGenerateType ==
                        kRegularMesh) {
                    const auto dominant = std::max_element(around.begin(), around.end()) - around.begin();
                    if (input.materialBits[dominant] & 1) at = {0.5f, 0.5f, 0.5f};
                }

                // The gradient points into the ground, so the outward normal is its opposite.
                const Vec3 gradient{(d[1] - d[0]) + (d[3] - d[2]) + (d[5] - d[4]) + (d[7] - d[6]),
                                    (d[2] - d[0]) + (d[3] - d[1]) + (d[6] - d[4]) + (d[7] - d[5]),
                                    (d[4] - d[0]) + (d[5] - d[1]) + (d[6] - d[2]) + (d[7] - d[3])};
                TerrainVertex vertex{};
                vertex.x = ToFixed(static_cast<float>(x) + at.x, input.step);
                vertex.y = ToFixed(static_cast<float>(y) + at.y, input.step);
                vertex.z = ToFixed(static_cast<float>(z) + at.z, input.step);
                vertex.normal = EncodeNormal({-gradient.x, -gradient.y, -gradient.z});
                cellVertex[cell(x, y, z)] = static_cast<int32_t>(mesh.vertices.size());
                mesh.vertices.push_back(vertex);

                // The quads around the three edges that leave this cell's lowest corner, when the node owns that
                // corner: their other cells come earlier in this walk, so they have their vertices already. Each
                // faces the empty side, turning from axis b to axis c with (a, b, c) cyclic.
                if (x == 0 || y == 0 || z == 0) continue;
                for (int axis = 0; axis < 3; ++axis) {
                    const bool inside = mask & 1;
                    if (inside == static_cast<bool>((mask >> (1 << axis)) & 1)) continue;
                    int32_t q[4];
                    if (axis == 0) {
                        q[0] = cellVertex[cell(x, y - 1, z - 1)], q[1] = cellVertex[cell(x, y, z - 1)];
                        q[3] = cellVertex[cell(x, y - 1, z)];
                    } else if (axis == 1) {
                        q[0] = cellVertex[cell(x - 1, y, z - 1)], q[1] = cellVertex[cell(x - 1, y, z)];
                        q[3] = cellVertex[cell(x, y, z - 1)];
                    } else {
                        q[0] = cellVertex[cell(x - 1, y - 1, z)], q[1] = cellVertex[cell(x, y - 1, z)];
                        q[3] = cellVertex[cell(x - 1, y, z)];
                    }
                    q[2] = cellVertex[cell(x, y, z)];
                    if (!inside) std::swap(q[1], q[3]);
                    const int32_t triangles[6] = {q[0], q[1], q[2], q[0], q[2], q[3]};
                    for (int32_t index : triangles) mesh.indices.push_back(static_cast<uint16_t>(index));
                }
            }
        }
    }

    // The four slots most used around the surface, the rest by index so that all four are real slots.
    std::array<int, 24> order;
    for (int m = 0; m < 24; ++m) order[m] = m;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return totals[a] > totals[b]; });
    for (int i = 0; i < 4; ++i) mesh.materials[i] = order[i];
    for (size_t v = 0; v < mesh.vertices.size(); ++v) {
        uint32_t part[4];
        uint32_t sum = 0;
        for (int i = 0; i < 4; ++i) {
            part[i] = vertexAround[v][mesh.materials[i]];
            sum += part[i];
        }
        uint8_t* out = &mesh.vertices[v].m0;
        if (sum == 0) {
            out[0] = 255;
            continue;
        }
        uint32_t given = 0;
        for (int i = 1; i < 4; ++i) given += out[i] = static_cast<uint8_t>(part[i] * 255 / sum);
        out[0] = static_cast<uint8_t>(255 - given);
    }
    // A mesh is kept until it is uploaded, so it gives back what was reserved for it.
    mesh.vertices.shrink_to_fit();
    mesh.indices.shrink_to_fit();
    return mesh;
}

}  // namespace

TerrainMesh MeshTerrain(const MeshInput& input) {
    std::vector<uint8_t> density(input.samples.size());
    for (size_t i = 0; i < density.size(); ++i) density[i] = DensityOf(input.samples[i]);
    const int32_t side = input.Side();
    return MeshDensities(input.cells, input.step, input.materialBits, density,
                         [&](int32_t x, int32_t y, int32_t z) -> const MaterialSet& {
                             return input.samples[(z * side + y) * side + x];
                         });
}

TerrainMesh MeshTerrain(const ChunkSamples& input) {
    const int32_t side = input.cells + 2;
    const Region& region = input.region;
    const auto slotOf = [&](Int3 p) {
        const Int3 key = ChunkOf(p);
        return ((key.z - input.firstChunk.z) * input.chunkCount.y + (key.y - input.firstChunk.y)) * input.chunkCount.x +
               (key.x - input.firstChunk.x);
    };
    // The densities, a run of samples per chunk along each row.
    std::vector<uint8_t> density(static_cast<size_t>(side) * side * side);
    uint8_t* out = density.data();
    for (int32_t z = 0; z < side; ++z) {
        for (int32_t y = 0; y < side; ++y, out += side) {
            const int32_t py = input.lower.y + y * input.step, pz = input.lower.z + z * input.step;
            if (py < region.lower.y || py > region.upper.y || pz < region.lower.z || pz > region.upper.z) continue;
            for (int32_t x = 0; x < side;) {
                const int32_t px = input.lower.x + x * input.step;
                if (px < region.lower.x || px > region.upper.x) {
                    ++x;
                    continue;
                }
                const Int3 p{px, py, pz};
                const Chunk::Densities& chunk = *input.densities[slotOf(p)];
                const int32_t first = IndexInChunk(p);
                const int32_t inChunk = kChunkEdge - first % kChunkEdge;
                const int32_t run = std::min(
                    {(inChunk + input.step - 1) / input.step, side - x, (region.upper.x - px) / input.step + 1});
                if (chunk.size() == 1) {
                    std::fill_n(out + x, run, chunk.front());
                } else if (input.step == 1) {
                    std::copy_n(chunk.data() + first, run, out + x);
                } else {
                    for (int32_t i = 0; i < run; ++i) out[x + i] = chunk[first + i * input.step];
                }
                x += run;
            }
        }
    }
    // Per axis: whether a sample coordinate lies in the region, and its share of the chunk slot and of the index
    // within the chunk, so that finding a sample's voxel is three lookups.
    struct Axis {
        std::vector<uint8_t> inside;
        std::vector<int32_t> slot, index;
    };
    const auto axis = [&](int32_t lower, int32_t low, int32_t high, int32_t firstChunk, int32_t slotScale,
                          int32_t indexScale) {
        Axis result;
        for (int32_t i = 0; i < side; ++i) {
            const int32_t v = lower + i * input.step;
            const bool in = v >= low && v <= high;
            result.inside.push_back(in ? 1 : 0);
            const Int3 key = ChunkOf({v, 0, 0});
            result.slot.push_back(in ? (key.x - firstChunk) * slotScale : 0);
            result.index.push_back(in ? IndexInChunk({v, 0, 0}) * indexScale : 0);
        }
        return result;
    };
    const Axis ax = axis(input.lower.x, region.lower.x, region.upper.x, input.firstChunk.x, 1, 1);
    const Axis ay =
        axis(input.lower.y, region.lower.y, region.upper.y, input.firstChunk.y, input.chunkCount.x, kChunkEdge);
    const Axis az = axis(input.lower.z, region.lower.z, region.upper.z, input.firstChunk.z,
                         input.chunkCount.x * input.chunkCount.y, kChunkEdge * kChunkEdge);
    static const MaterialSet kAir{};
    return MeshDensities(input.cells, input.step, input.materialBits, density,
                         [&](int32_t x, int32_t y, int32_t z) -> const MaterialSet& {
                             if (!(ax.inside[x] & ay.inside[y] & az.inside[z])) return kAir;
                             const Chunk::Voxels& chunk = *input.voxels[ax.slot[x] + ay.slot[y] + az.slot[z]];
                             return chunk.size() == 1 ? chunk.front() : chunk[ax.index[x] + ay.index[y] + az.index[z]];
                         });
}

}  // namespace qv::voxel
