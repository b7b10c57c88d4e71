/*
 * Turns a drawn mesh into a collision mesh once and serves later requests from a table keyed by
 * mesh id, until the mesh's revision changes.
 */
#include "world/parts/bodies/collision_meshes.h"

#include <unordered_map>

#include "engine/render/mesh.h"

namespace qv {
namespace {

struct Prepared {
    std::weak_ptr<render::Mesh> source;
    uint64_t revision = 0;
    physics::CollisionMesh mesh;
};

}  // namespace

physics::CollisionMesh CollisionMeshOf(const render::MeshPtr& mesh) {
    static std::unordered_map<uint64_t, Prepared> byMeshId;
    if (const auto found = byMeshId.find(mesh->Id());
        found != byMeshId.end() && found->second.revision == mesh->Revision()) {
        return found->second.mesh;
    }
    // Only a miss pays for this sweep, which drops meshes that have died; the weak pointer keeps
    // none alive.
    std::erase_if(byMeshId, [](const auto& entry) { return entry.second.source.expired(); });
    const render::Geometry& geometry = mesh->GetGeometry();
    const physics::CollisionMesh prepared(geometry.positions, geometry.Triangles());
    byMeshId[mesh->Id()] = {mesh, mesh->Revision(), prepared};
    return prepared;
}

}  // namespace qv
