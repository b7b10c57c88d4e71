#include "world/parts/base_part.h"

#include <utility>

#include "engine/physics/collider.h"
#include "engine/render/mesh.h"
#include "world/parts/bodies/collision_meshes.h"

namespace qv {

/// A ladder collides as its two rails and four rungs apiece, the boxes that its built-in mesh is made of, so that
/// the climbing probes tell the rungs and the gaps between them apart, as they do a ladder built of separate parts.
auto QVBasePart::AddLadderColliders(Node& node) -> ShapeColliders {
    constexpr int kRungs = 4;
    constexpr float kRail = 0.125f;
    constexpr float kRungThickness = 1.0f / 16;
    constexpr float kRungDepth = 0.75f;
    ShapeColliders built;
    for (const float side : {-1.0f, 1.0f}) {
        auto& rail = node.AddComponent<physics::BoxCollider>(Vector3{kRail, 1, 1});
        rail.SetCenter({side * (0.5f - kRail / 2), 0, 0});
        built.Add(rail);
    }
    for (int rung = 0; rung < kRungs; ++rung) {
        const float height = (static_cast<float>(rung) + 0.5f) / kRungs - 0.5f;
        auto& step = node.AddComponent<physics::BoxCollider>(Vector3{1 - 2 * kRail, kRungThickness, kRungDepth});
        step.SetCenter({0, height, 0});
        built.Add(step);
    }
    return built;
}

void QVBasePart::Awake() {
    QVScenePrimitive::Awake();
    const bool outerWake = std::exchange(isWaking_, true);
    Mesh.Awake();
    isWaking_ = outerWake;
}

void QVBasePart::SetMesh(const render::MeshPtr& mesh) {
    MeshRender.SetMesh(mesh);
    Node* node = GetGameObject();
    if (!node) return;
    Transform.SyncFromUTransform();
    // A mesh in memory is answered within the wake, whose node needs only the size that fits the shape.
    Transform.SetPartSize(Mesh.Shape(), isWaking_);
    const ShapeColliders built = AddMeshCollider(*node, mesh);
    FinishColliders(built.All());
}

auto QVBasePart::AddMeshCollider(Node& node, const render::MeshPtr& mesh) -> ShapeColliders {
    for (physics::Collider* old : PhysicsProperty.GetColliders()) old->DestroyImmediate();

    // The default sizes of the three simple colliders are those of the unit meshes.
    const MeshTypes shape = Mesh.Shape();
    if (shape == MeshTypes::Ladder && !IsBodyPart()) return AddLadderColliders(node);
    physics::Collider* built = nullptr;
    if (shape == MeshTypes::Cube) {
        built = &node.AddComponent<physics::BoxCollider>();
    } else if (shape == MeshTypes::Sphere) {
        built = &node.AddComponent<physics::SphereCollider>();
    } else if (shape == MeshTypes::Capsule) {
        built = &node.AddComponent<physics::CapsuleCollider>();
    } else if (IsBodyPart()) {
        auto& box = node.AddComponent<physics::BoxCollider>(mesh->GetBounds().Size());
        box.SetCenter(mesh->GetBounds().center);
        built = &box;
    } else {
        built = &node.AddComponent<physics::MeshCollider>(CollisionMeshOf(mesh));
    }
    ShapeColliders colliders;
    colliders.Add(*built);
    return colliders;
}

}  // namespace qv
