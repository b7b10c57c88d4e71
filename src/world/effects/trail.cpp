/*
 * Shows a ribbon by copying an entity's properties onto an engine trail that sits on the entity's
 * node. On waking, the entity finds or makes that engine trail and keeps a handle to it, and then
 * its component pushes all its properties through the handle. The schema ties the same small
 * handlers to the single fields. Each handler looks the engine trail up again and does nothing
 * without one, so the code also runs on the room server, where the handle stays empty.
 */
#include "world/effects/trail.h"

#include "core/object_model/entity_manager.h"
#include "core/object_model/schema.h"
#include "core/runtime/app_service.h"
#include "engine/effects/trail_renderer.h"
#include "engine/render/renderer.h"
#include "world/effects/particle_util.h"
#include "world/effects/ribbon_width.h"
#include "world/effects/sub_field_entries.h"
#include "world/effects/wake_rules.h"
#include "world/materials/material_service.h"

namespace qv {
namespace {

// The keys at 0 and 1 are equal, so the gradient is constant over the whole trail: cyan with an
// alpha of 150 / 255, about 0.59.
ColorGradient DefaultTrailColor() {
    const Color cyan(0, 1, 1);
    constexpr float alpha = 150.0f / 255.0f;
    return {.colorKeys = std::vector<GradientColorItem>{{cyan, 0}, {cyan, 1}},
            .alphaKeys = std::vector<GradientAlphaItem>{{alpha, 0}, {alpha, 1}}};
}

/// Trails draw both sides, whichever way they face.
render::MaterialPtr TrailMaterial(const render::TexturePtr& texture) {
    return MaterialService::GetParticleBeamMaterial(texture, false);
}

}  // namespace

QVTrailRendererComponent::QVTrailRendererComponent(QVEntity& entity)
    : QVEffectComponent(entity, SchemaOf<QVTrailRendererComponent>()),
      Color(this, DefaultTrailColor()),
      Width(this, DefaultTrailWidth()) {}

void QVTrailRendererComponent::Describe(Schema<QVTrailRendererComponent>& s) {
    using Self = QVTrailRendererComponent;
    s.Component("TrailRenderer", TrailRendererComponentIndex);
    s.Field("Enable", Key{0}, &Self::Enable).Apply(&Self::OnEnable);
    s.Field("FaceCamera", Key{1}, &Self::FaceCamera).Apply(&Self::OnFaceCamera);
    s.Field("StartLifetime", Key{2}, &Self::StartLifetime).Range(0, 100000).Apply(&Self::OnStartLifetime);
    s.Field("MinVertexDistance", Key{3}, &Self::MinVertexDistance).Range(0, 100000).Apply(&Self::OnMinVertexDistance);
    s.Field("Color", Key{4}, &Self::Color).Always().Apply(&Self::OnColor);
    s.Field("TextureMode", Key{5}, &Self::TextureMode).Apply(&Self::OnTextureMode);
    s.Field("Width", Key{6}, &Self::Width).Always().Apply(&Self::OnWidth);
    // The 4 and the 6 are the keys that Color and Width have above, so a change to either has to
    // be made in both places.
    SubFieldEntries::Add(s, "Color", 4, &Self::Color);
    SubFieldEntries::Add(s, "Width", 6, &Self::Width);
}

bool QVTrailRendererComponent::Executable() const {
    return Entity().IsActive && Engine();
}

// Gives null if the entity is no QVTrailRenderer or its handle is empty. The handlers below rely
// on that null to skip their work.
effects::TrailRenderer* QVTrailRendererComponent::Engine() const {
    const auto* trail = Entity().As<QVTrailRenderer>();
    return trail ? trail->TrailRendererC() : nullptr;
}

// Needs the entity to have run CheckAndAddComponent first. Before that each handler would find no
// engine trail, and its value would be dropped without any error.
void QVTrailRendererComponent::Awake() {
    OnEnable();
    OnWidth();
    OnStartLifetime();
    OnMinVertexDistance();
    OnColor();
    OnTextureMode();
    OnFaceCamera();
}

void QVTrailRendererComponent::OnEnable() {
    if (Engine()) Engine()->emitting = Enable();
}

void QVTrailRendererComponent::OnFaceCamera() {
    if (Engine()) Engine()->alignment = FaceCamera() ? render::LineAlignment::View : render::LineAlignment::LocalZ;
}

void QVTrailRendererComponent::OnStartLifetime() {
    if (Engine()) Engine()->lifetime = StartLifetime();
}

void QVTrailRendererComponent::OnMinVertexDistance() {
    if (Engine()) Engine()->minVertexDistance = MinVertexDistance();
}

void QVTrailRendererComponent::OnColor() {
    if (Engine()) Engine()->colors = ParticleUtil::ToGradient(Color());
}

void QVTrailRendererComponent::OnTextureMode() {
    // Checked as a number, because the property may hold one that names no mode: 0 to 2 pass,
    // while -1 or 3 leaves the engine trail in the mode it had. The cast needs both enums to
    // number their modes alike.
    const auto mode = static_cast<int32_t>(TextureMode());
    if (Engine() && mode >= 0 && mode <= 2) Engine()->textureMode = static_cast<render::LineTextureMode>(mode);
}

void QVTrailRendererComponent::OnWidth() {
    if (Engine()) ApplyWidth(Width(), *Engine(), true);
}

QVTrailRenderer::QVTrailRenderer() {
    EntityVersion = CurEntityVersion = kEntityVersion;
}

void QVTrailRenderer::Awake() {
    QVBasePrimitive::Awake();
    AddEventRegist(EventTypeQVEntitySceneChanged, [this] { OnStudioSceneChanged(); });
    // Comes before the texture and the component wake, since OnTextureLoaded and the property
    // handlers drop what they are given while trail_ is empty.
    CheckAndAddComponent();
    // The room server loads no texture, so it need not make the component to wake it.
    if (!CoreFunction::IsServerAppType()) Texture->Awake();
    TrailRenderer.Awake();
    // The event above only tells of later changes, so the scene that is shown now is applied by
    // hand.
    if (CoreFunction::IsStudioAppType()) OnStudioSceneChanged();
    // The room server draws no trail: until a script or a child asks for it, the node would only repeat the pose.
    if (CoreFunction::IsServerAppType()) PutNodeAwayUntilUsed();
}

void QVTrailRenderer::CheckAndAddComponent() {
    Node* node = GetGameObject();
    const render::Renderer* renderer = render::Renderer::Current();
    // Emptied first, so that an early return leaves null and not a trail from an earlier waking.
    trail_ = {};
    if (CoreFunction::IsServerAppType() || !node || !renderer) return;
    auto* trail = node->GetComponent<effects::TrailRenderer>();
    // A trail that is already on the node is used again with the material it has. Only a new one
    // gets the untextured material, which stays until a texture arrives.
    if (!trail) {
        trail = &node->AddComponent<effects::TrailRenderer>(*renderer);
        trail->SetMaterial(TrailMaterial(nullptr));
    }
    trail_ = *trail;
}

void QVTrailRenderer::OnStudioSceneChanged() {
    Node* node = GetGameObject();
    // The node is on only while the scene on view is the one that owns this entity.
    const bool shown = owner == QVEntityManager::CurSceneType();
    if (node && node->IsActiveSelf() != shown) node->SetActive(shown);
}

bool QVTrailRenderer::CheckAwake(FrameWorkType, FrameWorkType) {
    return EffectWakeRules::UnderAwakePartOrEffect(*this);
}

bool QVTrailRenderer::CheckAsleep(FrameWorkType oldType, FrameWorkType newType) {
    return EffectWakeRules::LeftWorkspaceOrParent(*this, oldType, newType);
}

void QVTrailRenderer::PreLoad() {
    if (!CoreFunction::IsServerAppType()) Texture->PreLoad();
}

void QVTrailRenderer::OnTextureLoaded(const render::TexturePtr& texture) {
    // Replaces the whole material. A texture that comes while there is no engine trail is not
    // remembered here.
    if (trail_) trail_->SetMaterial(TrailMaterial(texture));
}

}  // namespace qv
