/*
 * Measures a node tree in two ways. The mesh, collider and child-box sums grow a box of size 0 at
 * the origin of the node's own space, so that origin stays inside the result. The thumbnail sums
 * work in world space and also list the nodes concerned. The recursive mesh walk carries along a
 * matrix that leads from the current node's space to the top node's.
 */
#include "core/object_model/placed/node_bounds.h"

#include "core/object_model/placed/engine_object_factory.h"
#include "core/object_model/placed/scene_info.h"
#include "engine/effects/decal.h"
#include "engine/effects/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/canvas.h"

namespace qv::GameObjectExtensions {
namespace {

constexpr std::string_view kDecalMeshName = "DealMesh";

std::optional<Bounds> OwnMeshBounds(const Node& node) {
    const auto* renderer = node.GetComponent<render::MeshRenderer>();
    return renderer && renderer->mesh ? std::optional(renderer->mesh->GetBounds()) : std::nullopt;
}

// Looks at the node's own flag only. AddSubtree does not go below a skipped child, so what hangs
// under an inactive node is left out with it.
bool IsSkipped(const Node& node, Inactive inactive) {
    return !node.IsActiveSelf() && inactive == Inactive::Skip;
}

bool BelongsTo(const Node& node, int16_t kind) {
    const QVEntity* entity = GetQVEntity(&node);
    return entity && entity->IsKindOf(kind);
}

/// A special mesh counts as the box of the part whose look it replaces.
void AddReplacedPart(const Node& specialMesh, Bounds& bounds) {
    const auto* part = dynamic_cast<QVSceneInfo*>(GetQVEntity(specialMesh.Parent()));
    // The box is the inverse of the size factor: a factor of (1, 0.5, 1), as ForShape gives a
    // capsule, yields a box of size (1, 2, 1). A part without a size rule adds nothing.
    if (const std::optional<SizeRule> rule = part ? part->GetSizeRule() : std::nullopt) {
        bounds.Encapsulate(Bounds({}, DivideAxes(Vector3::One(), rule->scaleFact)));
    }
}

void AddSubtree(const Node& node, const Matrix4x4& toSpace, Inactive inactive, Bounds& bounds) {
    if (const std::optional<Bounds> mesh = OwnMeshBounds(node)) bounds.Encapsulate(mesh->Transformed(toSpace));
    for (const Node* child : node.Children()) {
        if (IsSkipped(*child, inactive)) continue;
        if (BelongsTo(*child, QVSpecialMeshIndex)) {
            AddReplacedPart(*child, bounds);
            continue;
        }
        // The child's matrix goes on the right: a point is taken into its parent's space first,
        // then on to the top node's. The top node's own transform does not enter, as the walk
        // starts with the identity.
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

Bounds CalculateOnlyMeshBounds(const Node& node) {
    Bounds bounds;
    if (const std::optional<Bounds> mesh = OwnMeshBounds(node)) {
        bounds.Encapsulate(*mesh);
        return bounds;
    }
    for (const auto* collider : node.GetComponents<physics::MeshCollider>()) {
        bounds.Encapsulate(collider->Mesh().GetBounds());
    }
    return bounds;
}

DrawnNodes CalculateBounds(Node& node, EAssetType assetType) {
    DrawnNodes drawn{.bounds = {node.Position(), {}}};
    for (const auto* drawable : node.GetComponentsInChildren<render::Drawable>(Inactive::Include)) {
        // A canvas is the object's UI, which CalculateUIBounds takes along without framing it.
        if (dynamic_cast<const ui::Canvas*>(drawable)) continue;
        Node& holder = drawable->GetNode();
        const auto* renderer = dynamic_cast<const render::MeshRenderer*>(drawable);
        // A mesh renderer counts even when it is disabled; any other drawable has to be enabled.
        if ((!renderer && !drawable->IsEnabled()) || BelongsTo(holder, QVSpecialMeshIndex)) continue;
        // Only a picture of a particle effect shows particles, whichever object the system lies on.
        auto* system = holder.GetComponent<effects::ParticleSystem>();
        if (assetType != EAssetType::Particle && system) continue;
        if (system) {
            // A system that has shown nothing yet starts again, spread at random over its arc, to give bounds.
            const bool empty = Approximately(drawable->WorldBounds().Size(), {});
            if (empty && system->Settings().shape.arcMode != effects::SpawnMode::Random) {
                system->EditSettings().shape.arcMode = effects::SpawnMode::Random;
                system->Stop();
                system->Play();
            }
        }

        const Bounds own = drawable->WorldBounds();
        // While the box has no size it is replaced, not grown; otherwise the node's position,
        // where it starts, would be framed even when the drawn things lie far from it.
        if (Approximately(drawn.bounds.Size(), {})) drawn.bounds = own;
        if (renderer && renderer->mesh && renderer->mesh->name == kDecalMeshName) continue;
        if (dynamic_cast<const effects::Decal*>(drawable)) continue;
        drawn.nodes.push_back(&holder);
        drawn.bounds.Encapsulate(own);
    }
    return drawn;
}

DrawnNodes CalculateUIBounds(Node& node) {
    DrawnNodes drawn{.bounds = {node.Position(), {}}};
    for (const ui::Canvas* canvas : node.GetComponentsInChildren<ui::Canvas>(Inactive::Skip)) {
        if (canvas->GetRenderMode() == ui::RenderMode::World) drawn.nodes.push_back(&canvas->GetNode());
    }
    return drawn;
}

Bounds CalculateGameObjectBounds(const Node& node) {
    Bounds bounds;
    // The child's rotation and what lies below it do not count. A child at (2, 0, 0) with scale
    // (1, 1, 1) spans 1.5 to 2.5 on x, and with the origin the result spans 0 to 2.5.
    for (const Node* child : node.Children()) bounds.Encapsulate(Bounds(child->LocalPosition(), child->LocalScale()));
    return bounds;
}

}  // namespace qv::GameObjectExtensions
