#pragma once

#include "engine/navigation/nav_mesh.h"
#include "engine/scene/component.h"

namespace qv::nav {

/// Plans the way from its node to a destination. It moves nothing: its owner walks along the corners.
class Agent final : public Component {
public:
    explicit Agent(const NavMesh& mesh) : mesh_(&mesh) {}

    /// Its size decides how far from the mesh it may stand. The room that a path leaves is that of the bake.
    float radius = 0.5f;
    float height = 2;

    bool IsOnNavMesh() const;

    /// Nothing if the agent is not on the mesh or the destination is out of its reach.
    std::optional<Path> CalculatePath(Vector3 destination) const;

    /// Calculates a path and keeps it; false, keeping none, if there is none.
    bool SetDestination(Vector3 destination);
    const std::optional<Path>& CurrentPath() const { return path_; }

private:
    std::optional<Vector3> Footing() const;

    Handle<const NavMesh> mesh_;
    std::optional<Path> path_;
};

}  // namespace qv::nav
