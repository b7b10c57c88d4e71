#pragma once

#include "engine/navigation/internal/tile.h"
#include "engine/navigation/nav_mesh.h"

class dtNavMesh;
class dtNavMeshQuery;

namespace qv::nav::internal {

/// The result of one bake. Its tiles never change, so the next bake may read them while this one answers queries.
class Surface {
public:
    /// Bakes, which takes long. Unchanged tiles are copied from `previous`, if there is one.
    Surface(const BakeSettings& settings, std::span<const Source> sources, const Bounds& region,
            const Surface* previous);
    ~Surface();

    std::optional<Vector3> NearestPoint(Vector3 point, Vector3 reach) const;
    std::optional<Path> FindPath(Vector3 from, Vector3 to, Vector3 reach) const;

    size_t TileCount() const { return tiles_.size(); }
    size_t FreshTileCount() const { return freshTiles_; }

private:
    struct Place {
        uint32_t polygon = 0;
        Vector3 point;
    };

    const Tile* FindTile(TileKey key, const Tile& like) const;
    void BakeTiles(const Surface* previous);
    void LinkTiles();
    std::optional<Place> Locate(Vector3 point, Vector3 reach) const;

    BakeSettings settings_;
    Bounds region_;
    Tiles tiles_;
    size_t freshTiles_ = 0;
    /// Detour writes its links into the tiles, so it gets copies.
    std::vector<std::vector<uint8_t>> linkedTiles_;
    std::unique_ptr<dtNavMesh> mesh_;
    std::unique_ptr<dtNavMeshQuery> query_;
};

}  // namespace qv::nav::internal
