/*
 * Shows a child's mesh on the part above it. Awake binds the two, hangs the node under the part's
 * and lets OnUseType pick a built-in shape or the file mesh; both ways lead to SetMesh, which
 * resets the size rule and places the node again. Asleep undoes the binding. The link to the part,
 * part_, decides whether placement, material refreshes and lookups of the part's material have any
 * effect. Changes to the shape, position or scale fields run the same methods as waking does.
 */
#include "world/parts/meshes/special_mesh.h"

#include "core/object_model/schema.h"
#include "core/runtime/app_service.h"
#include "core/runtime/log_service.h"
#include "core/scene_format/legacy/mesh_records.h"
#include "core/scene_format/legacy/transform_records.h"
#include "resources/store/asset_ids.h"
#include "world/materials/texture_requests.h"
#include "world/parts/meshes/mesh_system.h"
#include "world/parts/part_hooks.h"
#include "world/parts/scene_primitive.h"

namespace qv {
namespace {

/// What older files store for a file mesh.
constexpr SpecialMeshType kOldFileMeshType{6};

// The unchecked cast holds because both components that use it can be constructed only with a
// QVSpecialMesh.
QVSpecialMesh& OwnerOf(const QVComponent& component) {
    return static_cast<QVSpecialMesh&>(component.Entity());
}

}  // namespace

QVSpecialMeshComponent::QVSpecialMeshComponent(QVSpecialMesh& specialMesh)
    : QVComponent(specialMesh, SchemaOf<QVSpecialMeshComponent>()) {}

void QVSpecialMeshComponent::Describe(Schema<QVSpecialMeshComponent>& s) {
    s.Component("SpecialMesh", SpecialMeshComponentIndex);
    s.Field("UseType", Key{0}, &QVSpecialMeshComponent::UseType)
        .Apply([](const QVComponent& self) { OwnerOf(self).OnUseType(); })
        .Legacy(&legacy::SpecialMeshComponent::UseType);
}

QVSpecialMeshTransformComponent::QVSpecialMeshTransformComponent(QVSpecialMesh& specialMesh)
    : QVComponent(specialMesh, SchemaOf<QVSpecialMeshTransformComponent>()) {}

void QVSpecialMeshTransformComponent::Describe(Schema<QVSpecialMeshTransformComponent>& s) {
    using Self = QVSpecialMeshTransformComponent;
    using Old = legacy::LocalTransformNoScaleComponent;
    const auto place = [](const Self& self) { OwnerOf(self).OnUpdateTransform(); };
    s.Component("SpecialMeshTransform", SpecialMeshTransformIndex);
    s.Field("Position", Key{0}, &Self::Position).Range(-4096, 4096).Apply(place).Legacy(&Old::Position);
    s.Field("Scale", Key{1}, &Self::Scale).Range(0.02, 1024).Apply(place).Legacy(&Old::Scale);
}

bool QVSpecialMesh::CheckAwake(FrameWorkType, FrameWorkType) {
    const auto* part = dynamic_cast<QVScenePrimitive*>(GetParent());
    // The part must be awake already and have no special mesh yet, which is what turns a second
    // sibling away.
    return !IsActive && part && part->IsActive && !part->GetSpecialMesh();
}

bool QVSpecialMesh::CheckAsleep(FrameWorkType, FrameWorkType newType) {
    // A change of parent forces sleep even within the workspace, because part_ is looked up only
    // in Awake and would go on naming the old part.
    return IsActive && (GoTree.OldParentId() != GoTree.Parent() || newType != FrameWorkType::WorkSpace);
}

QVSpecialMesh::QVSpecialMesh() {
    CreateGridComponentInStudio();
}

void QVSpecialMesh::Awake() {
    QVSceneInfo::Awake();
    part_ = dynamic_cast<QVScenePrimitive*>(GetParent());
    if (!part_) return;
    part_->AddSpecialMesh(*this);
    MeshRender.Awake();
    part_->Material.Awake();
    FollowPart();
    OnUseType();
}

void QVSpecialMesh::Asleep() {
    // part_ is emptied before the part is told, so whatever that call sets off already finds this
    // mesh detached.
    if (const Handle<QVScenePrimitive> part = std::exchange(part_, nullptr)) part->RemoveSpecialMesh();
    MeshRender.Asleep();
    QVSceneInfo::Asleep();
}

void QVSpecialMesh::PreLoad() {
    FileMesh.PreLoad();
    Texture.PreLoad();
}

BoundProperty QVSpecialMesh::FindProperty(int32_t componentIndex, int32_t propertyIndex) const {
    if (part_ && componentIndex == MaterialComponentIndex) return part_->FindProperty(componentIndex, propertyIndex);
    return QVSceneInfo::FindProperty(componentIndex, propertyIndex);
}

BoundProperty QVSpecialMesh::FindProperty(std::string_view name) const {
    const BoundProperty own = QVSceneInfo::FindProperty(name);
    // Its own properties win over material properties of the same name.
    if (own || !part_) return own;
    return {&part_->Material, part_->Material.GetSchema().FindByName(name)};
}

void QVSpecialMesh::OnUseType() {
    // Setting it comes back here.
    if (SpecialMesh.UseType() == kOldFileMeshType) return SpecialMesh.UseType.Set(SpecialMeshType::FileMesh);
    // Either mesh may arrive later, but the node is placed below at once, since the two kinds
    // treat the scale differently.
    IsFileMesh() ? FileMesh.Awake() : LoadShape();
    Texture.Awake();
    OnUpdateTransform();
}

void QVSpecialMesh::LoadShape() {
    const SpecialMeshType type = SpecialMesh.UseType();
    std::string assetId = GetSpecialMeshAssetId(type);
    if (assetId.empty()) assetId = GetDefaultMeshAssetId(MeshTypes::Cube);
    MeshSystem::RequestMesh(*this, assetId, [this, type, assetId](const MeshData* data) {
        // UseType may have changed while the shape was loading. A late capsule must not replace
        // the file mesh chosen since.
        if (type != SpecialMesh.UseType()) return;
        data ? SetMesh(data->mesh) : LogService::LogWarning("LoadQVAsset is null : {0}", assetId);
    });
}

void QVSpecialMesh::OnFileMeshLoaded(const MeshData& data) {
    if (IsFileMesh()) SetMesh(data.mesh);
}

void QVSpecialMesh::SetMesh(const render::MeshPtr& mesh) {
    if (!IsActive) return;
    MeshRender.SetMesh(mesh);
    UpdateSize();
    OnUpdateTransform();
}

void QVSpecialMesh::UpdateSize() {
    const bool isCapsule = SpecialMesh.UseType() == SpecialMeshType::Capsule;
    Size.ConstraintsType.Set(ScaleConstraintsType::None);
    // Only the capsule has a rule of its own here; the other shapes and file meshes take that of
    // the cube.
    Size.ScaleFact.Set(SizeRule::ForShape(isCapsule ? MeshTypes::Capsule : MeshTypes::Cube).scaleFact);
}

void QVSpecialMesh::FollowPart() {
    Node* node = GetGameObject();
    Node* partNode = part_ ? part_->GetGameObject() : nullptr;
    // The node is reparented only if it hangs elsewhere, but it is placed in either case.
    if (node && partNode && node->Parent() != partNode) node->SetParent(partNode, Keep::Local);
    OnUpdateTransform();
}

void QVSpecialMesh::OnUpdateTransform() {
    Node* node = GetGameObject();
    const Node* partNode = part_ ? part_->GetGameObject() : nullptr;
    if (!node || !partNode) return;
    const Vector3 scale = SpecialMeshTransform.Scale();
    // The part's scale is divided out for a file mesh. Under a part node scaled by 2, a Scale of 1
    // gives a local 0.5 and so its own size, while a shape keeps 1 and grows with the part.
    node->SetLocalScale(IsFileMesh() ? DivideAxes(scale, partNode->LocalScale()) : scale);
    // The offset is turned with the part but not scaled by it, so a Position of 1 stays one metre
    // on a part of whatever size.
    node->SetPosition(partNode->Position() + partNode->Rotation() * SpecialMeshTransform.Position());
    node->SetLocalRotation({});
    PartHooks::Get().surfacesChanged.Emit(*part_);
}

void QVSpecialMesh::OnTextureLoaded(const render::TexturePtr& texture) {
    if (CoreFunction::IsServerAppType()) return;
    if (!texture && IsFileMesh() && FileMesh.MeshId().empty()) {
        RequestTexture(*this, std::string(kPlaceholderTextureId), [this](render::TexturePtr placeholder) {
            // The type is tested again, as it may have become a built-in shape while the
            // placeholder was loading.
            if (placeholder && IsFileMesh()) Texture.OnTextureLoad({}, std::move(placeholder));
        });
    }
    // This does not wait for the placeholder; the part's material is refreshed straight away.
    if (part_) part_->Material.Awake();
}

}  // namespace qv
