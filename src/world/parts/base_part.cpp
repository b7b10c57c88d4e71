#include "world/parts/base_part.h"

#include "engine/physics/collider.h"
#include "engine/render/mesh.h"
#include "world/physics/collision_meshes.h"

namespace qv {

void QVBasePart::Awake() {
    QVScenePrimitive::Awake();
    Mesh.Awake();
}

void QVBasePart::SetMesh(const render::MeshPtr& mesh) {
    MeshRender.SetMesh(mesh);
    Node* node = GetGameObject();
    if (!node) return;
    Transform.SyncFromUTransform();
    Transform.SetPartSize(Mesh.Shape());
    AddMeshCollider(*node, mesh);
    FinishColliders();
}

void QVBasePart::AddMeshCollider(Node& node, const render::MeshPtr& mesh) {
    for (physics::Collider* old : PhysicsProperty.GetColliders()) old->DestroyImmediate();

    // The default sizes of the three simple colliders are those of the unit meshes.
    const MeshTypes shape = Mesh.Shape();
    if (shape == MeshTypes::Cube) {
        node.AddComponent<physics::BoxCollider>();
    } else if (shape == MeshTypes::Sphere) {
        node.AddComponent<physics::SphereCollider>();
    } else if (shape == MeshTypes::Capsule) {
        node.AddComponent<physics::CapsuleCollider>();
    } else if (IsBodyPart()) {
        node.AddComponent<physics::BoxCollider>(mesh->GetBounds().Size()).SetCenter(mesh->GetBounds().center);
    } else {
        node.AddComponent<physics::MeshCollider>(CollisionMeshOf(mesh));
    }
}

}  // namespace qv
