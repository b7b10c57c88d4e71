#include "engine/navigation/agent.h"

#include <algorithm>

#include "engine/scene/node.h"

namespace qv::nav {

std::optional<Vector3> Agent::Footing() const {
    // The mesh keeps the baked radius away from walls, so even a thin agent that leans on one must reach that far.
    constexpr float kMinReach = 1;
    const float sideways = std::max(kMinReach, 2 * radius);
    const Vector3 reach{sideways, std::max(kMinReach, height), sideways};
    return mesh_ ? mesh_->NearestPoint(GetNode().Position(), reach) : std::nullopt;
}

bool Agent::IsOnNavMesh() const {
    return Footing().has_value();
}

std::optional<Path> Agent::CalculatePath(Vector3 destination) const {
    const std::optional<Vector3> start = Footing();
    return start ? mesh_->FindPath(*start, destination) : std::nullopt;
}

bool Agent::SetDestination(Vector3 destination) {
    path_ = CalculatePath(destination);
    return path_.has_value();
}

}  // namespace qv::nav
