/*
 * Runs each bake as a background task and swaps in its surface when it is done. Until the first
 * one arrives, queries find nothing and the counts are zero.
 */
#include "engine/navigation/nav_mesh.h"

#include "engine/navigation/internal/surface.h"
#include "engine/tasks/background.h"

namespace qv::nav {

Future<std::monostate> NavMesh::BakeAsync(const BakeSettings& settings, std::vector<Source> sources,
                                          const Bounds& region) {
    const Future<std::monostate> done;
    // The shared pointer keeps the old tiles alive for this bake, even if another surface replaces
    // them meanwhile.
    auto bake = [settings, sources = std::move(sources), region, previous = surface_] {
        return std::make_shared<internal::Surface>(settings, sources, region, previous.get());
    };
    RunInBackground(std::move(bake))
        .Then(
            [self = Handle<NavMesh>(this), number = ++startedBakes_, done](std::shared_ptr<internal::Surface>& baked) {
                // If bake 2 arrives first, bake 1 fails 1 > 2 and is dropped. Its future still
                // resolves, as it does when the mesh is gone.
                if (self && number > self->shownBake_) {
                    self->shownBake_ = number;
                    self->surface_ = std::move(baked);
                }
                done.Resolve();
            });
    return done;
}

std::optional<Vector3> NavMesh::NearestPoint(Vector3 point, Vector3 reach) const {
    return surface_ ? surface_->NearestPoint(point, reach) : std::nullopt;
}

std::optional<Path> NavMesh::FindPath(Vector3 from, Vector3 to, Vector3 reach) const {
    return surface_ ? surface_->FindPath(from, to, reach) : std::nullopt;
}

size_t NavMesh::TileCount() const {
    return surface_ ? surface_->TileCount() : 0;
}

size_t NavMesh::FreshTileCount() const {
    return surface_ ? surface_->FreshTileCount() : 0;
}

}  // namespace qv::nav
