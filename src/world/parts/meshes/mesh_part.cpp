/*
 * Gives a part its geometry in two stages. Awake first fits a collider to the built-in cube and
 * then wakes the file mesh; when that mesh arrives, OnFileMeshLoaded redoes volumes, renderer,
 * collider and size rule from it. Body parts have a box collider in both stages, while other parts
 * swap their box for a mesh collider. Texture results end in a material refresh, which is skipped
 * while the part is inactive.
 */
#include "world/parts/meshes/mesh_part.h"

#include "core/runtime/app_service.h"
#include "core/runtime/tables/body_part_names.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh.h"
#include "resources/store/asset_ids.h"
#include "resources/store/local_resources.h"
#include "world/materials/texture_requests.h"
#include "world/parts/bodies/collision_meshes.h"
#include "world/parts/body_part_holder.h"
#include "world/parts/meshes/mesh_system.h"
#include "world/parts/part_hooks.h"

namespace qv {
namespace {

/// Added to the length of a living avatar's feet.
constexpr float kToeRoom = 0.03f;

/// Leaves the part with one collider, which is a T.
template <class T>
T& OnlyCollider(const QVScenePrimitive& part, Node& node) {
    // The first collider that already is a T stays and the others go at once, further Ts included.
    // A new one is added only when none matched.
    T* kept = nullptr;
    for (physics::Collider* collider : part.PhysicsProperty.GetColliders()) {
        if (T* match = kept ? nullptr : dynamic_cast<T*>(collider)) {
            kept = match;
        } else {
            collider->DestroyImmediate();
        }
    }
    return kept ? *kept : node.AddComponent<T>();
}

void FitBox(physics::BoxCollider& box, const Bounds& bounds) {
    box.SetCenter(bounds.center);
    box.SetSize(bounds.Size());
}

}  // namespace

void QVMeshPart::Awake() {
    QVScenePrimitive::Awake();
    if (Node* node = GetGameObject()) AddStandInCollider(*node);
    FileMesh.Awake();
}

bool QVMeshPart::IsDisplayMeshOfWornClothing() const {
    const QVEntity* parent = Name() == "DisplayMesh" ? GetParent() : nullptr;
    return parent && PartHooks::Ask(PartHooks::Get().isWornClothing, *parent);
}

bool QVMeshPart::CheckAwake(FrameWorkType oldType, FrameWorkType newType) {
    return QVScenePrimitive::CheckAwake(oldType, newType) && !IsDisplayMeshOfWornClothing();
}

// The mirror of CheckAwake: the condition that forbids waking there is a reason to sleep here, so
// the two have to change together.
bool QVMeshPart::CheckAsleep(FrameWorkType oldType, FrameWorkType newType) {
    return QVScenePrimitive::CheckAsleep(oldType, newType) || IsDisplayMeshOfWornClothing();
}

void QVMeshPart::PreLoad() {
    Texture.PreLoad();
    FileMesh.PreLoad();
}

void QVMeshPart::AddStandInCollider(Node& node) {
    const MeshDataPtr cube = QVLocalResourceService::MeshPartDefaultMesh();
    if (!cube) return;
    Volumes = cube->volumes;
    if (IsBodyPart()) {
        AddCollider(node, cube->mesh);
    } else {
        // The node's scale multiplies the box, so it is divided out beforehand: a size of 4 on a
        // node scaled by 2 needs a box of 2.
        FitBox(OnlyCollider<physics::BoxCollider>(*this, node),
               {cube->mesh->GetBounds().center, DivideAxes(Transform.Size(), node.LocalScale())});
    }
    PhysicsProperty.OnCanCollide();
}

void QVMeshPart::AddCollider(Node& node, const render::MeshPtr& mesh) {
    if (!IsBodyPart()) return OnlyCollider<physics::MeshCollider>(*this, node).SetMesh(CollisionMeshOf(mesh));

    Vector3 size = mesh->GetBounds().Size();
    const std::string_view role = ConfigService::GetBodyPartName(Name());
    // The centre stays put, so the extra length is split between toe and heel: 0.25 becomes 0.28,
    // with 0.015 more at each end.
    if (IsBodyPartAlive() && (role == "LeftFoot" || role == "RightFoot")) size.z += kToeRoom;
    FitBox(OnlyCollider<physics::BoxCollider>(*this, node), {mesh->GetBounds().center, size});
}

void QVMeshPart::OnFileMeshLoaded(const MeshData& data) {
    Volumes = data.volumes;
    MeshRender.SetMesh(data.mesh);
    if (!CoreFunction::IsServerAppType()) OnFileMeshChanged();
    LoadTextures();
    Node* node = GetGameObject();
    // Without a node the mesh and textures are still set, but there is nothing to collide or to
    // scale.
    if (!node) return;

    AddCollider(*node, data.mesh);
    // Read before the size rule changes and set again under the new one, so that the part keeps
    // its size whatever the extent of the mesh.
    const Vector3 size = Transform.Size();
    MeshSystem::SetMeshSize(*this, data.mesh->GetBounds().Size());
    Transform.SetSize(size);
    SetOffset(*node);
    FinishColliders();
    GoTreeBounds.IsBoundsDirty = true;
}

void QVMeshPart::SetOffset(Node& node) {
    if (!IsBodyPart() || !MeshSystem::BindPoseOffset(MeshRender.Mesh())) return;
    node.SetLocalPosition(MeshSystem::GetHumanOffset(*this));
    if (!IsMeshColliderFinish) GetAvatar()->OnFirstSkinnedMesh();
}

void QVMeshPart::LoadTextures() {
    Texture.Awake();
    if (!Texture.ReplaceTextureId().empty()) Texture.OnReplaceTextureId();
    if (!Texture.SecondaryTextureId().empty()) Texture.OnSecondaryTextureId();
}

void QVMeshPart::OnTextureLoaded(const render::TexturePtr& texture) {
    if (CoreFunction::IsServerAppType() || !Texture.ReplaceTextureId().empty()) return;
    if (Texture.TextureId().empty() && !FileMesh.MeshId().empty()) {
        // The placeholder goes as soon as there is a mesh.
        Texture.EngineTexture = nullptr;
        Material.isResetMaterial = true;
    } else if (Texture.TextureId().empty() && !texture) {
        // The early return leaves the refresh to this callback, which still refreshes the material
        // when even the placeholder fails to load.
        RequestTexture(*this, std::string(kPlaceholderTextureId), [this](render::TexturePtr placeholder) {
            placeholder ? Texture.OnTextureLoad({}, std::move(placeholder)) : RefreshAwakeMaterial();
        });
        return;
    }
    RefreshAwakeMaterial();
}

void QVMeshPart::RefreshAwakeMaterial() {
    if (IsActive) RefreshMaterial();
}

void QVMeshPart::PlatReplaceTexture(render::TexturePtr texture) {
    Texture.ReplaceTexture = std::move(texture);
    RefreshAwakeMaterial();
}

void QVMeshPart::PlatSecondTexture(render::TexturePtr texture) {
    Texture.SecondaryTexture = std::move(texture);
    RefreshAwakeMaterial();
}

}  // namespace qv
