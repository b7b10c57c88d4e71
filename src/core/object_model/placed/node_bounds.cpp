#include "core/object_model/placed/node_bounds.h"

#include "core/object_model/placed/engine_object_factory.h"
#include "core/object_model/placed/scene_info.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"

namespace qv::GameObjectExtensions {
namespace {

std::optional<Bounds> OwnMeshBounds(const Node& node) {
    const auto* renderer = node.GetComponent<render::MeshRenderer>();
    return renderer && renderer->mesh ? std::optional(renderer->mesh->GetBounds()) : std::nullopt;
}

bool IsSkipped(const Node& node, Inactive inactive) {
    return !node.IsActiveSelf() && inactive == Inactive::Skip;
}

bool IsSpecialMesh(const Node& node) {
    const QVEntity* entity = GetQVEntity(&node);
    return entity && entity->IsKindOf(QVSpecialMeshIndex);
}

/// A special mesh counts as the box of the part whose look it replaces.
void AddReplacedPart(const Node& specialMesh, Bounds& bounds) {
    const auto* part = dynamic_cast<QVSceneInfo*>(GetQVEntity(specialMesh.Parent()));
    if (const std::optional<SizeRule> rule = part ? part->GetSizeRule() : std::nullopt) {
        bounds.Encapsulate(Bounds({}, DivideAxes(Vector3::One(), rule->scaleFact)));
    }
}

void AddSubtree(const Node& node, const Matrix4x4& toSpace, Inactive inactive, Bounds& bounds) {
    if (const std::optional<Bounds> mesh = OwnMeshBounds(node)) bounds.Encapsulate(mesh->Transformed(toSpace));
    for (const Node* child : node.Children()) {
        if (IsSkipped(*child, inactive)) continue;
        if (IsSpecialMesh(*child)) {
            AddReplacedPart(*child, bounds);
            continue;
        }
        const Matrix4x4 local = Matrix4x4::TRS(child->LocalPosition(), child->LocalRotation(), child->LocalScale());
        AddSubtree(*child, toSpace * local, inactive, bounds);
    }
}

}  // namespace

Bounds CalculateMeshBounds(const Node& node, Inactive inactive) {
    Bounds bounds;
    if (!IsSkipped(node, inactive)) AddSubtree(node, Matrix4x4::Identity(), inactive, bounds);
    return bounds;
}

Bounds CalculateGameObjectBounds(const Node& node) {
    Bounds bounds;
    for (const Node* child : node.Children()) bounds.Encapsulate(Bounds(child->LocalPosition(), child->LocalScale()));
    return bounds;
}

}  // namespace qv::GameObjectExtensions
