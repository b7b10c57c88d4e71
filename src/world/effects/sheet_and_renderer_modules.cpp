/*
 * Carries the stored texture sheet and renderer settings of a particle effect into the engine's
 * particle system. In both components Awake applies the module switch, which writes the enabled
 * flag and then the settings that depend on it. The other apply methods do nothing while their
 * module is off, except ApplyMaterial, which needs only a particle system. The sheet component
 * turns frame counts into shares of the sheet, so the engine must have the tiles before the frame
 * over time. The renderer component also takes in the effect's texture and mesh and keeps them on
 * the particle component for later use.
 */
#include "world/effects/sheet_and_renderer_modules.h"

#include "core/object_model/schema.h"
#include "core/scene_format/legacy/particle_module_records.h"
#include "engine/effects/particle_system.h"
#include "resources/store/game_resource_manager.h"
#include "world/effects/particle.h"
#include "world/effects/particle_util.h"
#include "world/effects/sub_field_entries.h"
#include "world/materials/material_service.h"

namespace qv {
namespace {

/// The frames of a sheet as stored, fractions included; a count below 1 counts as 1 so that no sheet has no frames.
float FrameCount(Vector2 tiles) {
    // Tiles of 2.5 by 0 give 2.5 x 1 = 2.5 frames here, whereas OnFrameoverTime works from the
    // truncated counts and gets 2 x 1 = 2.
    return std::max(1.0f, tiles.x) * std::max(1.0f, tiles.y);
}

}  // namespace

QVParticleTextureSheetAnimationModuleComponent::QVParticleTextureSheetAnimationModuleComponent(QVEntity& entity)
    : QVParticleModuleComponent(entity, SchemaOf<QVParticleTextureSheetAnimationModuleComponent>()) {}

void QVParticleTextureSheetAnimationModuleComponent::Describe(
    Schema<QVParticleTextureSheetAnimationModuleComponent>& s) {
    using Self = QVParticleTextureSheetAnimationModuleComponent;
    using Old = legacy::ParticleTextureSheetAnimationModuleComponent;
    s.Component("ParticleTextureSheetAnimationModule", ParticleTextureSheetAnimationModuleComponentIndex);
    s.Field("TextureSheetAnimationModule", Key{0}, &Self::TextureSheetAnimationModule)
        .Always()
        .Apply(&Self::OnTextureSheetAnimationModule)
        .Legacy(&Old::TextureSheetAnimationModule);
    s.Field("TextureMode", Key{1}, &Self::TextureMode).ReadOnly().Apply(&Self::OnTextureMode).Legacy(&Old::TextureMode);
    s.Field("Tiles", Key{2}, &Self::Tiles).Setter(&Self::SetTiles).Apply(&Self::OnTiles).Legacy(&Old::Tiles);
    s.Field("Animation", Key{3}, &Self::Animation).Apply(&Self::OnAnimation).Legacy(&Old::Animation);
    s.Field("FrameoverTime", Key{4}, &Self::FrameoverTime)
        .Always()
        .Apply(&Self::OnFrameoverTime)
        .Legacy(&Old::FrameoverTime);
    s.Field("TimeMode", Key{5}, &Self::TimeMode).Apply(&Self::OnTimeMode).Legacy(&Old::TimeMode);
    SubFieldEntries::Add(s, "TextureSheetAnimationModule", 0, &Self::TextureSheetAnimationModule);
    // With key 4 the six fields take the script indexes 5000 for PaticleFullType to 5005 for
    // CurveMultiplier.
    SubFieldEntries::Add(s, "FrameoverTime", 4, &Self::FrameoverTime);
}

void QVParticleTextureSheetAnimationModuleComponent::Awake() {
    OnTextureSheetAnimationModule();
}

void QVParticleTextureSheetAnimationModuleComponent::SetTiles(Vector2 tiles) {
    // Writing the same tiles again must not reach the code below, which would overwrite the
    // constants a script has chosen for the frame over time.
    if (Approximately(tiles, Tiles())) return;
    // The constants of the frame over time count the frames of the old sheet from now on.
    const float frames = FrameCount(Tiles());
    // Works on a copy, so the mode and the curves are kept and only the two constants and the
    // multiplier change.
    ParticleFourValueSwitch frameOverTime = FrameoverTime();
    frameOverTime.OneValue = frameOverTime.TwoValue = frameOverTime.CurveMultiplier = frames;
    // Set before the tiles change, while the engine still has the counts of the old sheet.
    FrameoverTime.Set(frameOverTime);
    // This method is the field's setter, so it has to store the new value itself.
    Tiles.Assign(tiles);
}

void QVParticleTextureSheetAnimationModuleComponent::OnTextureSheetAnimationModule() {
    if (!Engine()) return;
    // Comes first because the methods below test this flag; when it is off they all return at once
    // and the engine keeps its former sheet settings.
    Engine()->textureSheetAnimation.enabled = TextureSheetAnimationModule().Enable;
    OnTextureMode();
    OnTiles();
    OnAnimation();
    OnTimeMode();
    // Must follow OnTiles, since it divides by the tile counts that the engine holds.
    OnFrameoverTime();
}

void QVParticleTextureSheetAnimationModuleComponent::OnTextureMode() {
    if (Engine() && Engine()->textureSheetAnimation.enabled) {
        Engine()->textureSheetAnimation.mode = static_cast<effects::SheetMode>(TextureMode());
    }
}

void QVParticleTextureSheetAnimationModuleComponent::OnTiles() {
    if (!Engine() || !Engine()->textureSheetAnimation.enabled) return;
    // Saturating, because scripts may give counts that no int32_t can hold. A count of 0 passes
    // through here and is raised to 1 only where OnFrameoverTime divides.
    Engine()->textureSheetAnimation.tilesX = SaturatingCast<int32_t>(Tiles().x);
    Engine()->textureSheetAnimation.tilesY = SaturatingCast<int32_t>(Tiles().y);
}

void QVParticleTextureSheetAnimationModuleComponent::OnAnimation() {
    if (Engine() && Engine()->textureSheetAnimation.enabled) {
        Engine()->textureSheetAnimation.animation = static_cast<effects::SheetAnimation>(Animation());
    }
}

void QVParticleTextureSheetAnimationModuleComponent::OnFrameoverTime() {
    if (!Engine() || !Engine()->textureSheetAnimation.enabled) return;
    effects::TextureSheetAnimationModule& sheet = Engine()->textureSheetAnimation;
    // Converted afresh from the stored value on each call, so applying it twice does not divide
    // twice.
    effects::MinMaxCurve frame = ParticleUtil::GetMinMaxCurveForParticleFourValueSwitch(FrameoverTime(), false);
    // Constants count frames, while the engine takes the share of the sheet. Tile counts come from scripts unbounded,
    // so their product is taken in 64 bits.
    const float frames = static_cast<float>(int64_t{std::max(1, sheet.tilesX)} * std::max(1, sheet.tilesY));
    // On a sheet of 4 by 2 a constant of 6 becomes 6 / 8 = 0.75. Each count is raised to at least
    // 1, so the divisor is never 0. Curves already give shares and pass unchanged.
    if (frame.mode == effects::CurveMode::Constant) {
        frame.constant /= frames;
    } else if (frame.mode == effects::CurveMode::TwoConstants) {
        frame.minimum /= frames;
        frame.maximum /= frames;
    }
    sheet.frameOverTime = frame;
}

void QVParticleTextureSheetAnimationModuleComponent::OnTimeMode() {
    if (Engine() && Engine()->textureSheetAnimation.enabled) {
        Engine()->textureSheetAnimation.timeMode = static_cast<effects::SheetTimeMode>(TimeMode());
    }
}

QVParticleRendererModuleComponent::QVParticleRendererModuleComponent(QVEntity& entity)
    : QVParticleModuleComponent(entity, SchemaOf<QVParticleRendererModuleComponent>()) {}

void QVParticleRendererModuleComponent::Describe(Schema<QVParticleRendererModuleComponent>& s) {
    using Self = QVParticleRendererModuleComponent;
    using Old = legacy::ParticleRendererModuleComponent;
    s.Component("ParticleRendererModule", ParticleRendererModuleComponentIndex);
    s.Field("RendererModule", Key{0}, &Self::RendererModule)
        .Always()
        .Apply(&Self::OnRendererModule)
        .Legacy(&Old::RendererModule);
    s.Field("RenderMode", Key{1}, &Self::RenderMode).Apply(&Self::OnRenderMode).Legacy(&Old::RenderMode);
    s.Field("SortingFudge", Key{2}, &Self::SortingFudge).Apply(&Self::OnSortingFudge).Legacy(&Old::SortingFudge);
    s.Field("RenderAlignment", Key{3}, &Self::RenderAlignment)
        .Apply(&Self::OnRenderAlignment)
        .Legacy(&Old::RenderAlignment);
    s.Field("Pivot", Key{4}, &Self::Pivot).Apply(&Self::OnPivot).Legacy(&Old::Pivot);
    s.Field("OrderInLayer", Key{5}, &Self::OrderInLayer)
        .Range(-32767, 32767)
        .Apply(&Self::OnOrderInLayer)
        .Legacy(&Old::OrderInLayer);
    s.Field("CameraVelocityScale", Key{6}, &Self::CameraVelocityScale)
        .Apply(&Self::OnCameraVelocityScale)
        .Legacy(&Old::CameraVelocityScale);
    s.Field("VelocityScale", Key{7}, &Self::VelocityScale).Apply(&Self::OnVelocityScale).Legacy(&Old::VelocityScale);
    s.Field("LengthScale", Key{8}, &Self::LengthScale).Apply(&Self::OnLengthScale).Legacy(&Old::LengthScale);
    // Unbounded on purpose: the value is only stored, the engine always draws with a maximum of 1.
    s.Field("MaxParticleSize", Key{9}, &Self::MaxParticleSize)
        .Apply(&Self::OnMaxParticleSize)
        .Legacy(&Old::MaxParticleSize);
    s.Field("EnableGpuInstancing", Key{10}, &Self::EnableGpuInstancing).Legacy(&Old::EnableGpuInstancing);
    // Applied by ApplyMaterial itself, which does not ask for the module switch, so a new shader
    // kind takes effect even while the renderer is off.
    s.Field("ShaderName", Key{11}, &Self::ShaderName).Apply(&Self::ApplyMaterial).Legacy(&Old::ShaderName);
    s.Field("SpeedScale", Key{12}, &Self::SpeedScale).Legacy(&Old::SpeedScale);
    SubFieldEntries::Add(s, "RendererModule", 0, &Self::RendererModule);
}

void QVParticleRendererModuleComponent::Awake() {
    OnRendererModule();
}

bool QVParticleRendererModuleComponent::IsOn() const {
    // Asks the stored switch, not the engine's flag, and is false without an engine, so a caller
    // that has tested it may use Engine().
    return Engine() && RendererModule().Enable;
}

void QVParticleRendererModuleComponent::SetTexture(const render::TexturePtr& texture) {
    if (!Executable()) return;
    // Stored on the effect first, because ApplyMaterial reads the texture from there. A null
    // texture brings back the default one.
    Particle()->PsTexture = texture;
    ApplyMaterial();
}

void QVParticleRendererModuleComponent::SetMesh(const render::MeshPtr& mesh) {
    if (!Executable()) return;
    // Kept even while the renderer is off; OnRendererModule hands it to the engine when it is
    // switched on.
    Particle()->Psmesh = mesh;
    if (IsOn()) Engine()->renderer.mesh = mesh;
}

void QVParticleRendererModuleComponent::OnRendererModule() {
    effects::ParticleSystem* system = System();
    if (!system) return;
    // Written for both states, so that switching off reaches the engine too; the return below then
    // leaves its other renderer settings as they are.
    Engine()->renderer.enabled = RendererModule().Enable;
    if (!RendererModule().Enable) return;
    Engine()->renderer.mesh = Particle()->Psmesh;
    // Whatever was set while the renderer was off reaches it now.
    OnSortingFudge();
    // Also builds the material, which is why ApplyMaterial is not called separately here.
    OnRenderMode();
    OnCameraVelocityScale();
    OnVelocityScale();
    OnLengthScale();
    OnRenderAlignment();
    OnPivot();
    OnOrderInLayer();
    OnMaxParticleSize();
}

void QVParticleRendererModuleComponent::OnRenderMode() {
    if (!IsOn()) return;
    Engine()->renderer.mode = static_cast<effects::RenderMode>(RenderMode());
    ApplyMaterial();
}

void QVParticleRendererModuleComponent::OnSortingFudge() {
    // The bias, like the order in the layer, belongs to the system itself and not to its renderer
    // settings.
    if (IsOn()) System()->sortingBias = SortingFudge();
}

void QVParticleRendererModuleComponent::OnRenderAlignment() {
    if (IsOn()) Engine()->renderer.alignment = static_cast<effects::RenderAlignment>(RenderAlignment());
}

void QVParticleRendererModuleComponent::OnPivot() {
    if (IsOn()) Engine()->renderer.pivot = Pivot();
}

void QVParticleRendererModuleComponent::OnOrderInLayer() {
    if (IsOn()) System()->sortingOrder = OrderInLayer();
}

void QVParticleRendererModuleComponent::OnCameraVelocityScale() {
    if (IsOn()) Engine()->renderer.cameraVelocityScale = CameraVelocityScale();
}

void QVParticleRendererModuleComponent::OnVelocityScale() {
    if (IsOn()) Engine()->renderer.velocityScale = VelocityScale();
}

void QVParticleRendererModuleComponent::OnLengthScale() {
    if (IsOn()) Engine()->renderer.lengthScale = LengthScale();
}

void QVParticleRendererModuleComponent::OnMaxParticleSize() {
    // The stored size never applies: every effect may fill the picture.
    if (IsOn()) Engine()->renderer.maxParticleSize = 1;
}

void QVParticleRendererModuleComponent::ApplyMaterial() {
    // Tests for a system but not for IsOn, so a texture or shader set while the renderer is off is
    // already in the material when it comes on.
    effects::ParticleSystem* system = System();
    if (!system) return;
    render::TexturePtr texture = Particle()->PsTexture;
    // Only the local pointer takes the default, so PsTexture still shows that the effect has no
    // texture, and a later SetTexture replaces the material.
    if (!texture) texture = GameResourceManager::Instance().DefaultParticleTexture();
    system->SetMaterial(MaterialService::GetParticleMaterial(ShaderName(), texture));
}

}  // namespace qv
