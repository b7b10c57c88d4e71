/*
 * Runs a part from waking to removal and keeps its mass, its look and its place in an avatar up to
 * date. CheckAwake and CheckAsleep decide when it wakes or sleeps, and also join it to an avatar
 * or take it off. Awake then brings up physics, look, bone, layer and joints in that order, and
 * tells the hooks last. A special mesh, while there is one, is drawn instead of the part's own
 * mesh, so the drawing functions first ask specialMesh_. Mass follows the scale only once the
 * colliders have been built.
 */
#include "world/parts/scene_primitive.h"

#include "core/object_model/entity_pending_linker.h"
#include "core/runtime/app_service.h"
#include "core/runtime/layer_define.h"
#include "engine/base/text.h"
#include "engine/render/mesh_renderer.h"
#include "world/parts/body_part_holder.h"
#include "world/parts/meshes/mesh_system.h"
#include "world/parts/meshes/special_mesh.h"
#include "world/parts/part_hooks.h"
#include "world/parts/welded_assembly.h"

// Life, mass, drawing and the role of a body part. Welds, joints and synchronisation are in scene_primitive_links.cpp.

namespace qv {
namespace {

bool IsViewPort(const QVEntity* entity) {
    return entity && entity->IsKindOf(QVUiViewPortIndex);
}

}  // namespace

QVScenePrimitive::QVScenePrimitive() {
    EntityVersion = 1;
    CreateGridComponentInStudio();
}

void QVScenePrimitive::Awake() {
    QVBasePrimitive::Awake();
    PhysicsProperty.Awake();
    if (CoreFunction::IsServerAppType()) {
        // Nothing is drawn, but the next change of material must still be told from this one.
        Material.PreMaterial = Material.Material();
    } else {
        MeshRender.Awake();
        // A kind that clears isAwakeMaterial_ wakes its material itself, so waking it here would
        // be too early.
        if (isAwakeMaterial_) Material.Awake();
    }
    if (BodyPartHolder* avatar = GetAvatar()) PlaceOnBone(*avatar);

    // The steps below need a node; without one the woke hook is not raised either.
    Node* node = GetGameObject();
    if (!node) return;
    if (specialMesh_) specialMesh_->FollowPart();
    ResetLayer(*node);
    EnableConnectJoint();
    EntityPendingLinker::ExecuteLink(this);
    PartHooks::Get().woke.Emit(*this);
}

// Hangs the node on the avatar's slot for its role: a part named "Head" looks for "head_slot".
// Without such a slot the node is renamed but stays where it is.
void QVScenePrimitive::PlaceOnBone(BodyPartHolder& avatar) {
    if (avatar.CarriesBodyParts()) PhysicsProperty.Active.Set(false);
    const std::string& partName = LinksOrNone().partName;
    if (partName == "Root" && Material.Transparency() != 0) Material.Transparency.Set(0);

    Node* node = GetGameObject();
    if (!node) return;
    node->SetName(partName);
    Node* slot = avatar.GetSoltByName(ToLower(partName) + "_slot");
    if (!slot) return;
    const Vector3 offset = MeshSystem::GetHumanOffset(*this);
    node->SetParent(slot);
    // Local values are relative to the parent, so they are set after SetParent.
    Transform.SetLocalPosition(offset);
    Transform.SetLocalRotation({});
}

void QVScenePrimitive::ResetLayer(Node& node) {
    node.SetLayerRecursively(IsBodyPart() ? LayerDefine::AvatarLayer : LayerDefine::DefaultLayer);
    AdjustCullLayer();
}

void QVScenePrimitive::Asleep() {
    // Listeners hear of it first, before the renderer and the base go to sleep.
    PartHooks::Get().fallingAsleep.Emit(*this);
    MeshRender.Asleep();
    QVBasePrimitive::Asleep();
    DisableConnectJoint();
}

bool QVScenePrimitive::CheckAwake(FrameWorkType, FrameWorkType newType) {
    QVEntity* parent = GetParent();
    if (!parent) return false;
    const bool inWorkspace = newType == FrameWorkType::WorkSpace;
    // avatar_ is set before AddChildBodyPart, so a nested check during that call cannot join the
    // part a second time.
    if (auto* avatar = parent->As<BodyPartHolder>(); avatar && !avatar_ && avatar->CheckCanActiveBodyPart(*this)) {
        avatar_ = avatar;
        avatar->AddChildBodyPart(*this, {});
        if (inWorkspace) return true;
    }
    // Outside an avatar, a sleeping part wakes in the workspace or directly under a viewport.
    return !IsActive && (inWorkspace || IsViewPort(parent));
}

bool QVScenePrimitive::CheckAsleep(FrameWorkType, FrameWorkType newType) {
    // A body part leaves its avatar when its parent or its name changes, and then sleeps if it was
    // awake, even if it is still in the workspace. The name is passed as a copy, so it stays
    // intact if partName is cleared during the call.
    if (avatar_ && (GoTree.OldParentId() != GoTree.Parent() || onNameChanging_)) {
        avatar_->RemoveChildBodyPart(*this, std::string(LinksOrNone().partName));
        avatar_ = nullptr;
        return IsActive;
    }
    return IsActive && newType != FrameWorkType::WorkSpace && !IsViewPort(GetParent());
}

// The name decides which body part it is.
void QVScenePrimitive::OnNameChange() {
    if (!IsDeserialized) return;
    // The parent is the same, so without this flag CheckAsleep would keep the part on its avatar
    // under the old role. Once avatar_ is cleared, CheckAwake can join it again under the new
    // name.
    onNameChanging_ = true;
    AncestryChanged(*this, GetParent());
    onNameChanging_ = false;
}

void QVScenePrimitive::OnRemove() {
    // The avatar has to be told first, because RemoveAvatar only clears this part's side of the
    // tie.
    if (avatar_) avatar_->RemoveChildBodyPart(*this, {});
    RemoveAvatar();
    QVBasePrimitive::OnRemove();
}

int16_t QVScenePrimitive::GetClassNameIndex() const {
    if (IsKindOf(QVPartIndex)) return QVPartIndex;
    return IsKindOf(QVUnionOperationIndex) ? QVUnionOperationIndex : QVScenePrimitiveIndex;
}

void QVScenePrimitive::FinishColliders(std::optional<std::span<physics::Collider* const>> built) {
    // std::exchange passes on the old value, false for the first build and true for later ones,
    // while the flag itself is already true when ColliderFinish runs.
    PhysicsProperty.ColliderFinish(std::exchange(IsMeshColliderFinish, true), built);
}

void QVScenePrimitive::ComputeMeshPhysicVolume() {
    const Node* node = GetGameObject();
    if (!node) return;
    const Vector3 scale = node->WorldScale();
    // With Volumes 2 and a scale of (1, 2, 3), SumVol is 12; at density 0.5 the mass is 12 * 0.5 *
    // 71 = 426.
    MeshPhysic.SumVol = Volumes * scale.x * scale.y * scale.z;
    PhysicsProperty.Mass.Set(MeshPhysic.SumVol * PhysicsProperty.Density() * kMassPerVolume);
}

void QVScenePrimitive::ScaleChange() {
    // Before the first build there is nothing to correct: FinishColliders sees to the mass then.
    if (!IsActive || !IsMeshColliderFinish) return;
    ComputeMeshPhysicVolume();
    if (auto* avatar = dynamic_cast<BodyPartHolder*>(GetParent()); avatar && IsLoadedHumanoidPart()) {
        avatar->MarkNeedCalcMass();
    }
}

float QVScenePrimitive::TwoBitFloat(float value) {
    // 1.239 becomes 123.9, then 123, then 1.23; -1.239 becomes -1.23.
    return std::trunc(value * 100) / 100;
}

void QVScenePrimitive::OnWorldPositionApplied(TransformOptions) {
    UpdatePriorityFrame();
    // While the assembly has isExecuteing set, moves of its members do not enter it for another
    // update.
    if (WeldedAssembly* assembly = SplitParent(); assembly && !assembly->isExecuteing) assembly->AddUpdateEntity();
}

void QVScenePrimitive::OnSizeApplied(TransformOptions) {
    // Mass and special mesh are brought up to date before the hook, so its listeners see the new
    // size in both.
    ScaleChange();
    if (specialMesh_) specialMesh_->OnUpdateTransform();
    PartHooks::Get().surfacesChanged.Emit(*this);
}

void QVScenePrimitive::SetMaterial() {
    if (CoreFunction::IsServerAppType()) return;
    MeshRender.Show(Material);
    if (specialMesh_) specialMesh_->MeshRender.Show(Material);
    // A new look of the material, such as one whose textures have arrived, keeps the editor's grid look on it.
    KeepGridLook();
    if (specialMesh_) specialMesh_->KeepGridLook();
}

bool QVScenePrimitive::GetMeshRenderEnable() const {
    return !specialMesh_ && MeshRender.HasSomethingToShow();
}

void QVScenePrimitive::AddSpecialMesh(QVSpecialMesh& specialMesh) {
    // There is room for one special mesh: a second takes the place of the first, and
    // RemoveSpecialMesh clears whichever is held.
    specialMesh_ = specialMesh;
    MeshRender.SetReplaced(true);
}

void QVScenePrimitive::RemoveSpecialMesh() {
    specialMesh_ = nullptr;
    MeshRender.SetReplaced(false);
    if (!IsActive) return;
    Material.Awake();
    PartHooks::Get().surfacesChanged.Emit(*this);
}

Node* QVScenePrimitive::GetRenderGameObject() const {
    return specialMesh_ ? specialMesh_->GetGameObject() : GetGameObject();
}

render::MeshPtr QVScenePrimitive::GetRenderMesh() const {
    return specialMesh_ ? specialMesh_->MeshRender.Mesh() : MeshRender.Mesh();
}

Node* QVScenePrimitive::GetQuickShotObject() {
    // With a special mesh the part's own renderer is left as it is; the node returned is the
    // part's own either way.
    if (render::MeshRenderer* renderer = MeshRender.Renderer(); renderer && !specialMesh_) renderer->SetEnabled(true);
    return GetGameObject();
}

auto QVScenePrimitive::GetSpecialMeshLook() const -> std::optional<SpecialMeshLook> {
    if (!specialMesh_) return std::nullopt;
    return SpecialMeshLook{&specialMesh_->Texture, specialMesh_->IsFileMesh()};
}

bool QVScenePrimitive::IsBodyPartAlive() const {
    return avatar_ && !avatar_->IsDeath();
}

std::string QVScenePrimitive::GetPartName(const BodyPartHolder& avatar) const {
    return GetAvatar() == &avatar ? LinksOrNone().partName : std::string();
}

void QVScenePrimitive::SetPartName(const BodyPartHolder& avatar, std::string name) {
    if (GetAvatar() == &avatar) EditLinks().partName = std::move(name);
}

void QVScenePrimitive::RemoveAvatar() {
    avatar_ = nullptr;
    // Checks links_ instead of calling EditLinks, so that a part without links does not get them
    // just to clear a name.
    if (links_) links_->partName.clear();
}

void QVScenePrimitive::DoAvatarPart(BodyPartHolder& avatar) {
    avatar.AddChildBodyPart(*this, {});
    // The same service type is given as old and new, which asks whether the part should be awake
    // where it already is.
    if (CheckAwake(GoTree.ServiceType(), GoTree.ServiceType())) Awake();
}

bool QVScenePrimitive::IsLoadedHumanoidPart() const {
    return PartHooks::Ask(PartHooks::Get().isLoadedHumanoidPart, *this);
}

bool QVScenePrimitive::IsAvatarTransparentByPhysics() const {
    return avatar_ && avatar_->IsTransparentByPhysics();
}

}  // namespace qv
