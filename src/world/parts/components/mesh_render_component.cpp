/*
 * Connects a part or special mesh with the renderer on its node and decides when that is enabled.
 * Awake gets the renderer, SetMesh and Show give it mesh and material, and each ends in
 * UpdateVisibility, which weighs all conditions anew. Calls may come in any order, but Show does
 * nothing until there is a renderer. On a server the renderer stays null, and the methods that
 * need it return early.
 */
#include "world/parts/components/mesh_render_component.h"

#include "core/object_model/entity_manager.h"
#include "core/object_model/placed/bounds_utils.h"
#include "core/object_model/schema.h"
#include "core/runtime/app_service.h"
#include "core/runtime/log_service.h"
#include "engine/render/mesh_renderer.h"
#include "world/parts/meshes/mesh_system.h"
#include "world/parts/meshes/special_mesh.h"
#include "world/parts/part_hooks.h"
#include "world/parts/scene_primitive.h"

namespace qv {

QVMeshRenderComponent::QVMeshRenderComponent(QVScenePrimitive& part)
    : QVComponent(part, SchemaOf<QVMeshRenderComponent>()) {}

// Passes no schema, unlike the part's constructor, so the fields in Describe are tied to parts.
QVMeshRenderComponent::QVMeshRenderComponent(QVSpecialMesh& specialMesh) : QVComponent(specialMesh) {}

void QVMeshRenderComponent::Describe(Schema<QVMeshRenderComponent>& s) {
    using Self = QVMeshRenderComponent;
    s.Component("MeshRender", MeshRenderComponentIndex);
    // Older files hold the whole bind pose, of which only the position matters.
    const auto get = [](const Self&) { return Matrix4x4::Zero(); };
    const auto load = [](Self& self, const Matrix4x4& pose) {
        self.BindPossPositionOffsetRecord.Store(pose.Position());
    };
    s.Accessor("BindPossRecord", Key{0}, get, load).LoadOnly().NoScript();
    s.Field("BindPossPositionOffsetRecord", Key{1}, &Self::BindPossPositionOffsetRecord).Always().NoScript();
}

void QVMeshRenderComponent::Awake() {
    Node* node = static_cast<QVSceneInfo&>(Entity()).GetGameObject();
    if (!node || CoreFunction::IsServerAppType()) return;
    renderer_ = node->GetOrAddComponent<render::MeshRenderer>();
    UpdateVisibility();
    BoundsUtils::SetGameEntityBoundCacheDirty(&Entity());
    // Visibility depends on the scene that owns the entity, so it is worked out again when that
    // changes.
    Entity().AddEventRegist(EventTypeQVEntitySceneChanged, [this] { UpdateVisibility(); });
}

// Only lets go of the pointer; the renderer on the node is neither removed nor disabled here.
void QVMeshRenderComponent::Asleep() {
    renderer_ = nullptr;
    // The decals and surface GUIs on the part let go of the faces that it drew.
    if (Entity().IsKindOf(QVScenePrimitiveIndex))
        PartHooks::Get().surfacesChanged.Emit(static_cast<QVScenePrimitive&>(Entity()));
}

void QVMeshRenderComponent::SetMesh(render::MeshPtr mesh) {
    mesh_ = std::move(mesh);
    auto* part = Entity().IsKindOf(QVScenePrimitiveIndex) ? static_cast<QVScenePrimitive*>(&Entity()) : nullptr;
    // Comes before the server check, so listeners hear of the mesh on a server too, where nothing
    // is drawn.
    if (part && part->IsActive) PartHooks::Get().meshSet.Emit(*part, mesh_);
    if (CoreFunction::IsServerAppType() || !Executable()) return;
    // Covers a mesh that arrives while no renderer is held; one already on the node is used, but
    // none is made.
    if (!renderer_) {
        const Node* node = static_cast<QVSceneInfo&>(Entity()).GetGameObject();
        renderer_ = node ? node->GetComponent<render::MeshRenderer>() : nullptr;
        if (!renderer_) return LogService::LogError("Not find meshFilter");
    }

    // Only a body part records the offset, and a mesh that yields none leaves the recorded one as
    // it was.
    if (const auto offset = part && part->IsBodyPart() ? MeshSystem::BindPoseOffset(mesh_) : std::nullopt) {
        BindPossPositionOffsetRecord.Set(*offset);
    }
    renderer_->mesh = mesh_;
    // Must follow the assignment of the mesh, which HasSomethingToShow looks at.
    UpdateVisibility();
    BoundsUtils::SetGameEntityBoundCacheDirty(&Entity());
    if (part) PartHooks::Get().surfacesChanged.Emit(*part);
}

void QVMeshRenderComponent::Show(const QVMaterialComponent& material) {
    if (!renderer_) return;
    renderer_->SetMaterial(material.EngineMaterial);
    // Transparency counts as opacity here: 0 hides the renderer, while 0.1 still shows it.
    hasVisibleMaterial_ = material.EngineMaterial && material.Transparency() > 0;
    UpdateVisibility();
}

void QVMeshRenderComponent::SetReplaced(bool replaced) {
    isReplaced_ = replaced;
    UpdateVisibility();
}

bool QVMeshRenderComponent::HasSomethingToShow() const {
    return renderer_ && renderer_->mesh && renderer_->GetMaterial() && hasVisibleMaterial_;
}

// The instancing hook is called even when nothing is to be shown, so it learns of that too. When
// it returns true, the renderer is disabled, or the part would be drawn twice.
void QVMeshRenderComponent::UpdateVisibility() {
    if (!renderer_) return;
    const bool shown = !isReplaced_ && HasSomethingToShow() && Owner() == QVEntityManager::CurSceneType();
    auto* part = Entity().IsKindOf(QVScenePrimitiveIndex) ? static_cast<QVScenePrimitive*>(&Entity()) : nullptr;
    const auto& drawInstanced = PartHooks::Get().drawInstanced;
    if (part && drawInstanced && drawInstanced(*part, *renderer_, shown)) {
        renderer_->SetEnabled(false);
        return;
    }
    renderer_->SetEnabled(shown);
}

}  // namespace qv
