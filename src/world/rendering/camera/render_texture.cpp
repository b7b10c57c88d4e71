/*
 * Ties an entity to a camera and puts that camera's picture on the entity's parent. Waking,
 * sleeping and a new target change the binding through the main camera service; ModifyMaterial and
 * RevertMaterial put the picture up and take it down. A parent is first tried as a widget, and
 * only if that fails is its drawable given another material. The component remembers what it
 * replaced, so Revert has to come before another target is modified.
 */
#include "world/rendering/camera/render_texture.h"

#include "core/object_model/entity_extension.h"
#include "core/object_model/schema.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "world/materials/material_service.h"
#include "world/parts/scene_primitive.h"
#include "world/rendering/camera/camera.h"
#include "world/settings/main_camera_service.h"

namespace qv {
namespace {

constexpr int32_t kNoCamera = QVGameMainCameraService::kNoCamera;

// With kNoCamera as the old camera this only binds, and with it as the new one it only releases.
void Rebind(QVEntity& viewer, int32_t oldCamera, int32_t newCamera) {
    QVGameMainCameraService::Instance().BindRenderTexWithCamera(oldCamera, newCamera, viewer);
}

}  // namespace

QVRenderTextureComponent::QVRenderTextureComponent(QVEntity& entity)
    : QVComponent(entity, SchemaOf<QVRenderTextureComponent>()) {}

void QVRenderTextureComponent::Describe(Schema<QVRenderTextureComponent>& s) {
    using Self = QVRenderTextureComponent;
    s.Component("RenderTexture", RenderTextureComponentIndex);
    s.Field("TargetCamera", Key{0}, &Self::TargetCamera).Setter(&Self::SetTargetCamera);
}

void QVRenderTextureComponent::SetTargetCamera(int32_t guid) {
    // Read before Assign overwrites it, since the service needs the old camera to release the
    // viewer.
    const int32_t previous = TargetCamera();
    if (TargetCamera.Assign(guid) && Executable()) Rebind(Entity(), previous, guid);
}

void QVRenderTextureComponent::ActiveRenderTexture() {
    Rebind(Entity(), kNoCamera, TargetCamera());
}

void QVRenderTextureComponent::UnactiveRenderTexture() {
    Rebind(Entity(), TargetCamera(), kNoCamera);
}

// One set of hooks serves the whole process. Until showPicture is replaced it answers false, so
// every parent takes the material route.
RenderTextureHooks& RenderTextureHooks::Get() {
    static RenderTextureHooks hooks;
    return hooks;
}

bool QVRenderTextureComponent::ShowOnWidget(QVEntity& target, const render::TexturePtr& picture) {
    if (modified_ || !RenderTextureHooks::Get().showPicture(target, picture)) return false;
    widget_ = &target;
    return true;
}

void QVRenderTextureComponent::Modify(QVEntity* target, render::MaterialPtr material) {
    // A second change before Revert would store the replacement as the old material, and the
    // target's own would be lost.
    if (modified_ || !material) return;
    render::Drawable* drawable = nullptr;
    // A null target is fine: both casts give null and nothing changes.
    if (const auto* part = dynamic_cast<QVScenePrimitive*>(target)) {
        drawable = part->MeshRender.Renderer();
    } else if (auto* surface = dynamic_cast<QVPictureSurface*>(target)) {
        drawable = surface->PictureDrawable();
    }
    if (!drawable) return;
    modified_ = *drawable;
    oldMaterial_ = modified_->GetMaterial();
    modified_->SetMaterial(std::move(material));
}

// May be called at any time, also twice, since each half checks whether there is something to
// undo.
void QVRenderTextureComponent::Revert() {
    if (QVEntity* widget = widget_.Get()) RenderTextureHooks::Get().revertPicture(*widget);
    widget_ = nullptr;
    if (modified_) modified_->SetMaterial(oldMaterial_);
    modified_ = nullptr;
    oldMaterial_ = nullptr;
}

void QVRenderTexture::Awake() {
    QVEntity::Awake();
    Texture.ActiveRenderTexture();
}

void QVRenderTexture::Asleep() {
    Texture.UnactiveRenderTexture();
    QVEntity::Asleep();
}

void QVRenderTexture::AfterParentChange(QVEntity* parent, QVEntity*) {
    // The former parent must get its look back first; while it is still modified, both calls below
    // would refuse the new one.
    Texture.Revert();
    if (parent && picture_ && Texture.ShowOnWidget(*parent, picture_)) return;
    Texture.Modify(parent, material_);
}

void QVRenderTexture::ModifyMaterial(CameraEntity& camera) {
    // The cast is unchecked, so the camera handed in must really be a QVCamera.
    const render::TexturePtr picture = static_cast<QVCamera&>(camera).GenRenderTexture();
    if (!picture || !EntityExtension::IsValid(GetParent())) return;
    // A widget shows the picture as its own; each new picture replaces the last.
    picture_ = picture;
    if (Texture.ShowOnWidget(*GetParent(), picture)) return;
    // Made once and reused: a later picture only swaps the texture, and Modify returns at once as
    // the parent is already modified. The clone keeps the loaded material unchanged for its other
    // users; if loading fails, a blank one takes its place.
    if (!material_) {
        const auto base = MaterialService::LoadMaterial("decalLit");
        material_ = base ? base->Clone() : std::make_shared<render::Material>();
    }
    material_->SetTexture(render::kBaseMap, picture);
    Texture.Modify(GetParent(), material_);
}

void QVRenderTexture::RevertMaterial(CameraEntity*) {
    // Both are dropped so that a later change of parent does not show the picture of a camera that
    // is no longer bound.
    material_ = nullptr;
    picture_ = nullptr;
    Texture.Revert();
}

}  // namespace qv
