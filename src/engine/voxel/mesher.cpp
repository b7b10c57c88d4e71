#include "engine/voxel/mesher.h"

#include <algorithm>
#include <cmath>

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
    const auto byte = [](float v) {
        return static_cast<uint16_t>(std::lround((std::clamp(v, -1.0f, 1.0f) + 1) * 127.5f));
    };
    return static_cast<uint16_t>(byte(px) << 8 | byte(py));
}

uint16_t ToFixed(float samples, int32_t step) {
    return static_cast<uint16_t>(std::clamp(std::lround(samples * static_cast<float>(step) * 256), 0l, 65535l));
}

}  // namespace

int32_t MaxMeshableHeight(int32_t baseNodeSize) {
    int32_t height = 0;
    while ((static_cast<int64_t>(baseNodeSize) + 1) * (int64_t{1} << (height + 1)) * 256 <= 65535) ++height;
    return height;
}

TerrainMesh MeshTerrain(const MeshInput& input) {
    const int32_t side = input.Side();
    const int32_t cellSide = input.cells + 1;
    const size_t sampleCount = static_cast<size_t>(side) * side * side;

    std::vector<uint8_t> density(sampleCount);
    std::vector<uint8_t> solid(sampleCount);
    for (size_t i = 0; i < sampleCount; ++i) {
        const uint8_t* weights = &input.samples[i].weight0;
        unsigned sum = 0;
        for (int m = 0; m < 24; ++m) sum += weights[m];
        density[i] = static_cast<uint8_t>(std::min(sum, 255u));
        solid[i] = density[i] > kIso ? 1 : 0;
    }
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
    std::vector<int32_t> cellVertex(static_cast<size_t>(cellSide) * cellSide * cellSide, -1);
    const auto cell = [cellSide](int32_t x, int32_t y, int32_t z) { return (z * cellSide + y) * cellSide + x; };
    std::vector<int32_t> vertexCell;         // The lowest sample of each vertex's cell.
    std::vector<uint8_t> near(sampleCount);  // Corners of cells that the surface crosses.

    for (int32_t z = 0; z < cellSide; ++z) {
        for (int32_t y = 0; y < cellSide; ++y) {
            const uint8_t kind = rowKind[z * side + y];
            if (kind != 0 && rowKind[z * side + y + 1] == kind && rowKind[(z + 1) * side + y] == kind &&
                rowKind[(z + 1) * side + y + 1] == kind) {
                continue;
            }
            // The four corners on the cell's low x side, then those on its high side, as bits of the corner mask.
            const auto column = [&](int32_t at) {
                return solid[at] | solid[at + dy] << 2 | solid[at + dz] << 4 | solid[at + dy + dz] << 6;
            };
            int low = column(sample(0, y, z));
            for (int32_t x = 0; x < cellSide; ++x) {
                const int32_t base = sample(x, y, z);
                const int high = column(base + 1);
                const int mask = low | high << 1;
                low = high;
                if (mask == 0 || mask == 0xFF) continue;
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

                uint8_t meshType = 0;
                float heaviest = 0;
                for (int c = 0; c < 8; ++c) {
                    near[base + cornerOffset[c]] = 1;
                    if (d[c] > kIso && d[c] >= heaviest) {
                        heaviest = d[c];
                        meshType = input.samples[base + cornerOffset[c]].meshGenerateType;
                    }
                }
                if (meshType == kRegularMesh) {
                    std::array<uint16_t, 24> weights{};
                    for (int c = 0; c < 8; ++c) {
                        const uint8_t* w = &input.samples[base + cornerOffset[c]].weight0;
                        for (int m = 0; m < 24; ++m) weights[m] = static_cast<uint16_t>(weights[m] + w[m]);
                    }
                    const auto dominant = std::max_element(weights.begin(), weights.end()) - weights.begin();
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
                vertexCell.push_back(base);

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
    std::array<uint32_t, 24> totals{};
    for (size_t i = 0; i < sampleCount; ++i) {
        if (!near[i]) continue;
        const uint8_t* w = &input.samples[i].weight0;
        for (int m = 0; m < 24; ++m) totals[m] += w[m];
    }
    std::array<int, 24> order;
    for (int m = 0; m < 24; ++m) order[m] = m;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return totals[a] > totals[b]; });
    for (int i = 0; i < 4; ++i) mesh.materials[i] = order[i];
    for (size_t v = 0; v < mesh.vertices.size(); ++v) {
        uint32_t part[4];
        uint32_t sum = 0;
        for (int i = 0; i < 4; ++i) {
            part[i] = 0;
            for (int c = 0; c < 8; ++c)
                part[i] += (&input.samples[vertexCell[v] + cornerOffset[c]].weight0)[mesh.materials[i]];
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
    return mesh;
}

}  // namespace qv::voxel
