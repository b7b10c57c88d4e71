#pragma once

#include <map>
#include <vector>

#include "engine/math/bounds.h"
#include "engine/navigation/bake_input.h"

namespace qv::nav::internal {

/// A tile's column and row in a grid that starts at the world's origin.
using TileKey = std::pair<int, int>;

struct Tile {
    std::vector<Vector3> corners;  ///< Three for each triangle in or near the tile, in world space.
    std::vector<uint8_t> baked;    ///< In Detour's format; empty if there is nowhere to stand.
};

using Tiles = std::map<TileKey, Tile>;

/// The settings within their limits. The other functions take no others.
BakeSettings Sanitised(const BakeSettings& settings);

/// The length of a tile's side, in metres.
float TileSize(const BakeSettings& settings);

/// The tiles of the region that triangles touch, not yet baked.
Tiles SortIntoTiles(const BakeSettings& settings, std::span<const Source> sources, const Bounds& region);

/// Safe on any thread.
std::vector<uint8_t> BakeTile(const BakeSettings& settings, const Bounds& region, TileKey key,
                              std::span<const Vector3> corners);

}  // namespace qv::nav::internal
