/*
 * Sorts the world's triangles into square tiles and turns each tile into Detour mesh data by way
 * of Recast. SortIntoTiles places the sources in the world and files each usable triangle under
 * the tiles it can influence. BakeTile then works from one tile's corners alone: Configure picks
 * the cells, FindOpenSpace finds the standing room, Recast traces that into polygons and Encode
 * packs them. Bakes share no state, so tiles can be baked in any order. A stage that fails gives
 * an empty result, just as a tile without ground does.
 */
#include "engine/navigation/internal/tile.h"

#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>

#include <algorithm>
#include <array>
#include <numeric>

namespace qv::nav::internal {
namespace {

// Must stay a multiple of kLevelCoarseness, as Configure divides the two as integers: 256 / 4
// gives 64 cells, each four times as wide, which cover the same square.
constexpr int kTileCells = 256;
/// A tile with nothing but level ground, as most are, is baked with cells this many times as wide.
constexpr int kLevelCoarseness = 4;
/// Cells that Recast needs around a tile, beyond the agent's radius.
constexpr int kBorderCells = 3;
// Recast drops separate patches of fewer cells, unless they reach the tile's border, where they
// may go on in the next tile.
constexpr int kMinRegionCells = 8;
constexpr float kMaxEdgeErrorCells = 1.3f;
// In world units, unlike the limits above, which count cells.
constexpr float kDetailSpacing = 1;
// Also bounds the tile keys: the smallest tile is 256 * 0.02 = 5.12 wide, so there are fewer than
// 20,000 columns on either side of the origin.
constexpr float kMaxCoordinate = 1e5f;

// Recast reads the corners as one flat array of floats, so a vector may have no padding.
static_assert(sizeof(Vector3) == 3 * sizeof(float));

template <class T>
using Owned = std::unique_ptr<T, void (*)(T*)>;

float Within(float value, float low, float high) {
    return std::isnan(value) ? low : Clamp(value, low, high);
}

bool IsLevel(std::span<const Vector3> corners) {
    constexpr float kTolerance = 1e-3f;
    for (size_t i = 0; i < corners.size(); ++i) {
        // Compares with the first corner of the same triangle, 3 for corner 4. Flat floors at
        // different heights therefore count as level, while a single ramp or wall does not.
        if (std::abs(corners[i].y - corners[i - i % 3].y) > kTolerance) {
            return false;
        }
    }
    return true;
}

void AddTriangle(Tiles& tiles, const std::array<Vector3, 3>& triangle, const BakeSettings& settings,
                 const Bounds& region) {
    // The widest border Configure can ask for, since rounding the radius up adds at most one cell.
    // With voxels of 0.25 and a radius of 0.5 this is 0.5 + 4 * 4 * 0.25 = 4.5, while a level tile
    // uses 4 cells of 1. Were it less, a tile would miss ground or walls just past its edge.
    const float border = settings.agentRadius + (kBorderCells + 1) * kLevelCoarseness * settings.voxelSize;
    const Vector3 margin{border, 0, border};
    const Vector3 limit = Vector3::One() * kMaxCoordinate;
    const auto& [a, b, c] = triangle;
    const Vector3 low = Vector3::Max(Vector3::Min(a, Vector3::Min(b, c)) - margin, Vector3::Max(region.Min(), -limit));
    const Vector3 high = Vector3::Min(Vector3::Max(a, Vector3::Max(b, c)) + margin, Vector3::Min(region.Max(), limit));
    // Written as a negation so that a NaN counts as a miss too.
    if (!(low.x <= high.x && low.y <= high.y && low.z <= high.z)) {
        return;
    }
    const float size = TileSize(settings);
    for (int x = FloorToInt(low.x / size); x <= FloorToInt(high.x / size); ++x) {
        for (int z = FloorToInt(low.z / size); z <= FloorToInt(high.z / size); ++z) {
            std::vector<Vector3>& corners = tiles[{x, z}].corners;
            corners.insert(corners.end(), triangle.begin(), triangle.end());
        }
    }
}

rcConfig Configure(const BakeSettings& settings, const Bounds& region, TileKey key, std::span<const Vector3> corners) {
    // Needs at least one corner. SortIntoTiles creates a tile only when it has a triangle to put
    // in it.
    const auto [lowest, highest] = std::ranges::minmax(corners, {}, &Vector3::y);
    const int coarseness = IsLevel(corners) ? kLevelCoarseness : 1;
    rcConfig config{};
    config.cs = settings.voxelSize * static_cast<float>(coarseness);
    config.walkableRadius = CeilToInt(settings.agentRadius / config.cs);
    config.borderSize = config.walkableRadius + kBorderCells;
    config.width = config.height = kTileCells / coarseness + 2 * config.borderSize;

    const float size = TileSize(settings);
    const float border = static_cast<float>(config.borderSize) * config.cs;
    config.bmin[0] = static_cast<float>(key.first) * size - border;
    // AddTriangle has dropped triangles wholly above or below the region, so the clamped bottom is
    // never above the top. The extra voxel at each end gives perfectly flat ground a volume.
    config.bmin[1] = std::max(lowest.y, region.Min().y) - settings.voxelSize;
    config.bmin[2] = static_cast<float>(key.second) * size - border;
    config.bmax[0] = static_cast<float>(key.first + 1) * size + border;
    config.bmax[1] = std::min(highest.y, region.Max().y) + settings.voxelSize;
    config.bmax[2] = static_cast<float>(key.second + 1) * size + border;

    // A span's height has few bits, so a very tall tile gets taller cells.
    config.ch = std::max(settings.voxelSize, (config.bmax[1] - config.bmin[1]) / (RC_SPAN_MAX_HEIGHT - 1));
    config.walkableHeight = std::max(3, CeilToInt(settings.agentHeight / config.ch));
    // At least one cell, because rounding alone can put neighbouring bits of ground one cell
    // apart.
    config.walkableClimb = std::max(1, RoundToInt(settings.stepHeight / config.ch));
    config.walkableSlopeAngle = settings.maxSlope;
    return config;
}

/// Fills `open` with the room above the ground in which the agent can stand.
bool FindOpenSpace(rcContext& context, const rcConfig& config, std::span<const Vector3> corners,
                   rcCompactHeightfield& open) {
    const auto cornerCount = static_cast<int>(corners.size());
    const int triangleCount = cornerCount / 3;
    const float* coordinates = &corners.front().x;
    std::vector<int> indices(corners.size());
    std::iota(indices.begin(), indices.end(), 0);
    // Triangles too steep to walk on keep this area but are still rasterised, so they block the
    // way as walls.
    std::vector<uint8_t> areas(corners.size() / 3, RC_NULL_AREA);
    rcMarkWalkableTriangles(&context, config.walkableSlopeAngle, coordinates, cornerCount, indices.data(),
                            triangleCount, areas.data());

    const Owned<rcHeightfield> solid(rcAllocHeightfield(), rcFreeHeightField);
    if (!rcCreateHeightfield(&context, *solid, config.width, config.height, config.bmin, config.bmax, config.cs,
                             config.ch) ||
        !rcRasterizeTriangles(&context, coordinates, areas.data(), triangleCount, *solid, config.walkableClimb)) {
        return false;
    }
    // This filter makes low obstacles such as kerbs walkable, and the next two only take ground
    // away. Run last, they can still rule out a kerb at a drop or under a low ceiling.
    rcFilterLowHangingWalkableObstacles(&context, config.walkableClimb, *solid);
    rcFilterLedgeSpans(&context, config.walkableHeight, config.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&context, config.walkableHeight, *solid);
    return rcBuildCompactHeightfield(&context, config.walkableHeight, config.walkableClimb, *solid, open) &&
           rcErodeWalkableArea(&context, config.walkableRadius, open);
}

std::vector<uint8_t> Encode(const BakeSettings& settings, TileKey key, const rcPolyMesh& mesh,
                            const rcPolyMeshDetail& detail) {
    // Detour's query filter passes over polygons that have no flag set.
    const std::vector<uint16_t> walkable(static_cast<size_t>(mesh.npolys), 1);
    dtNavMeshCreateParams params{};
    params.verts = mesh.verts;
    params.vertCount = mesh.nverts;
    params.polys = mesh.polys;
    params.polyFlags = walkable.data();
    params.polyAreas = mesh.areas;
    params.polyCount = mesh.npolys;
    params.nvp = mesh.nvp;
    params.detailMeshes = detail.meshes;
    params.detailVerts = detail.verts;
    params.detailVertsCount = detail.nverts;
    params.detailTris = detail.tris;
    params.detailTriCount = detail.ntris;
    params.tileX = key.first;
    params.tileY = key.second;
    rcVcopy(params.bmin, mesh.bmin);
    rcVcopy(params.bmax, mesh.bmax);
    params.walkableHeight = settings.agentHeight;
    params.walkableRadius = settings.agentRadius;
    // Configure lets the agent climb at least one cell, so the tile has to allow as much when
    // Detour links it to its neighbours.
    params.walkableClimb = std::max(settings.stepHeight, mesh.ch);
    params.cs = mesh.cs;
    params.ch = mesh.ch;

    uint8_t* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) {
        return {};
    }
    const Owned<void> owner(data, dtFree);
    return {data, data + size};
}

}  // namespace

BakeSettings Sanitised(const BakeSettings& settings) {
    constexpr float kMaxRadiusCells = 120;  // Recast keeps twice the radius in a byte.
    // Recast caps the clear height above ground at 255 cells, so a taller agent would fit nowhere.
    constexpr float kMaxHeightCells = 250;
    // Comes first because the other limits scale with it: a voxel of 0.1 allows a radius of up to
    // 12.
    const float voxel = Within(settings.voxelSize, 0.02f, 2);
    return {.agentRadius = Within(settings.agentRadius, 0, kMaxRadiusCells * voxel),
            .agentHeight = Within(settings.agentHeight, voxel, kMaxHeightCells * voxel),
            .maxSlope = Within(settings.maxSlope, 0.1f, 89),
            .stepHeight = Within(settings.stepHeight, 0, kMaxHeightCells * voxel),
            .voxelSize = voxel};
}

float TileSize(const BakeSettings& settings) {
    return kTileCells * settings.voxelSize;
}

Tiles SortIntoTiles(const BakeSettings& settings, std::span<const Source> sources, const Bounds& region) {
    Tiles tiles;
    std::vector<Vector3> placed;
    for (const Source& source : sources) {
        const Matrix4x4& matrix = source.localToWorld;
        placed.clear();
        for (const Vector3& vertex : source.vertices) {
            placed.push_back(matrix.MultiplyPoint(vertex));
        }
        const auto isUsable = [&](uint32_t index) {
            // The index is checked before it is used. A NaN or infinite position fails the
            // comparison, which drops the whole triangle.
            return index < placed.size() && placed[index].SqrMagnitude() < kMaxCoordinate * kMaxCoordinate;
        };
        // Recast tells ground from ceiling by the winding. A scale of (-1, 1, 1) has determinant
        // -1 and turns floors upside down, so corners 0, 1, 2 are passed as 0, 2, 1.
        const bool mirrored = matrix.Determinant() < 0;
        for (size_t i = 0; i + 3 <= source.indices.size(); i += 3) {
            const auto at = source.indices.subspan(i, 3);
            if (std::ranges::all_of(at, isUsable)) {
                AddTriangle(tiles, {placed[at[0]], placed[at[mirrored ? 2 : 1]], placed[at[mirrored ? 1 : 2]]},
                            settings, region);
            }
        }
    }
    return tiles;
}

std::vector<uint8_t> BakeTile(const BakeSettings& settings, const Bounds& region, TileKey key,
                              std::span<const Vector3> corners) {
    const rcConfig config = Configure(settings, region, key, corners);
    rcContext context(false);
    const Owned<rcCompactHeightfield> open(rcAllocCompactHeightfield(), rcFreeCompactHeightfield);
    const Owned<rcContourSet> contours(rcAllocContourSet(), rcFreeContourSet);
    const Owned<rcPolyMesh> mesh(rcAllocPolyMesh(), rcFreePolyMesh);
    const Owned<rcPolyMeshDetail> detail(rcAllocPolyMeshDetail(), rcFreePolyMeshDetail);
    // Each stage reads what the one before it filled in, so the first failure skips the rest.
    const bool built = FindOpenSpace(context, config, corners, *open) && rcBuildDistanceField(&context, *open) &&
                       rcBuildRegions(&context, *open, config.borderSize, kMinRegionCells, kTileCells * kTileCells) &&
                       rcBuildContours(&context, *open, kMaxEdgeErrorCells, 0, *contours) && contours->nconts > 0 &&
                       rcBuildPolyMesh(&context, *contours, DT_VERTS_PER_POLYGON, *mesh) &&
                       rcBuildPolyMeshDetail(&context, *mesh, *open, kDetailSpacing, 2 * config.ch, *detail);
    return built ? Encode(settings, key, *mesh, *detail) : std::vector<uint8_t>{};
}

}  // namespace qv::nav::internal
