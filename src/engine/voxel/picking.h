#pragma once

#include <functional>
#include <optional>

#include "engine/voxel/edits.h"

namespace qv::voxel {

/// Where a ray from `start` along `direction` (whose length is the distance searched) first meets the surface that
/// the meshes show, in volume space. The C interface has made sure that the numbers are finite.
std::optional<Point> PickSurface(Volume& volume, Point start, Point direction);

/// The first solid voxel on the ray, and the empty one just before it (none when the ray starts in rock).
struct VoxelPick {
    std::optional<Int3> firstSolid;
    std::optional<Int3> lastEmpty;
};
VoxelPick PickVoxels(Volume& volume, Point start, Point direction);
/// The same by a test of which voxels are solid, for volumes of other kinds.
VoxelPick PickVoxels(const std::function<bool(Int3)>& solid, Point start, Point direction);

}  // namespace qv::voxel
