#pragma once

#include <optional>
#include <variant>
#include <vector>

#include "engine/math/bounds.h"
#include "engine/navigation/bake_input.h"
#include "engine/scene/handle.h"
#include "engine/tasks/future.h"

namespace qv::nav {

namespace internal {
class Surface;
}

struct Path {
    std::vector<Vector3> corners;  ///< From the start to the end, both on the mesh.
    bool complete = false;         ///< Otherwise it ends as near to the destination as one can get.
};

/// Where a walker can go. Main thread only; it answers from the last bake while the next one runs.
class NavMesh final : public Tracked {
public:
    /// How far from the mesh, along each axis, the ends of a path may lie.
    static constexpr Vector3 kDefaultReach{2, 4, 2};

    /// Replaces the mesh, in the background, by one of the sources within `region`. Only tiles that hold geometry are
    /// baked, and of those only the ones that have changed. Of overlapping bakes the one started last stays.
    Future<std::monostate> BakeAsync(const BakeSettings& settings, std::vector<Source> sources, const Bounds& region);

    /// The nearest point of the mesh within `reach`.
    std::optional<Vector3> NearestPoint(Vector3 point, Vector3 reach = kDefaultReach) const;

    /// Nothing if either end is out of reach of the mesh.
    std::optional<Path> FindPath(Vector3 from, Vector3 to, Vector3 reach = kDefaultReach) const;

    /// The tiles with geometry in the last bake, and how many of them it could not take from the bake before.
    size_t TileCount() const;
    size_t FreshTileCount() const;

private:
    std::shared_ptr<internal::Surface> surface_;
    uint64_t startedBakes_ = 0;
    uint64_t shownBake_ = 0;
};

}  // namespace qv::nav
