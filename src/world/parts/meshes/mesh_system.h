#pragma once

#include <functional>
#include <optional>
#include <string>

#include "resources/formats/mesh_data.h"

namespace qv {

class QVEntity;
class QVScenePrimitive;

/// Fetching meshes, and fitting them to parts.
namespace MeshSystem {

/// Asks the resource store for an entity's mesh. `arrived` gets null for a failed load. It may run before this returns,
/// and never runs once the entity is destroyed.
void RequestMesh(QVEntity& entity, const std::string& assetId, std::function<void(const MeshData*)> arrived);

/// Stores the rule by which a mesh with bounds of that size fills the part. With `luaMerge`, the node's scale
/// becomes 1.
void SetMeshSize(QVScenePrimitive& part, Vector3 meshSize, bool luaMerge = false);

/// Where the first bind pose puts the origin; nothing for a mesh that is absent or not skinned.
std::optional<Vector3> BindPoseOffset(const render::MeshPtr& mesh);
/// Where a body part sits in its bone's frame. Before its mesh has loaded, the stored offset serves.
Vector3 GetHumanOffset(const QVScenePrimitive& part);
/// Moves it there; to the bone itself when it has no skinned mesh.
void SetHumanOffset(QVScenePrimitive& part);

}  // namespace MeshSystem
}  // namespace qv
