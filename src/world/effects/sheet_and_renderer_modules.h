#pragma once

#include "core/scene_format/records/effect_values.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/render/asset.h"
#include "world/effects/particle_module_component.h"

namespace qv {

/// Steps each particle through the tiles of its texture.
class QVParticleTextureSheetAnimationModuleComponent final : public QVParticleModuleComponent {
public:
    explicit QVParticleTextureSheetAnimationModuleComponent(QVEntity& entity);
    static void Describe(Schema<QVParticleTextureSheetAnimationModuleComponent>& s);

    Property<ParticleModuleProperty> TextureSheetAnimationModule{this};
    /// Scripts read it but cannot write it.
    Property<ParticleSheetMode> TextureMode{this};
    /// Tiles across and down, truncated; a count below 1 counts as 1.
    Property<Vector2> Tiles{this};
    Property<ParticleSheetAnimation> Animation{this};
    /// Constants count frames; curves give the share of the sheet.
    Property<ParticleFourValueSwitch> FrameoverTime{this};
    Property<ParticleAnimationTimeMode> TimeMode{this};

    void Awake();
    const ParticleFourValueSwitch& GetFrameoverTime() const { return FrameoverTime(); }

private:
    void SetTiles(Vector2 tiles);
    void OnTextureSheetAnimationModule();
    void OnTextureMode();
    void OnTiles();
    void OnAnimation();
    void OnFrameoverTime();
    void OnTimeMode();
};

/// How particles are drawn, and the material made from the shader kind and the effect's texture.
class QVParticleRendererModuleComponent final : public QVParticleModuleComponent {
public:
    explicit QVParticleRendererModuleComponent(QVEntity& entity);
    static void Describe(Schema<QVParticleRendererModuleComponent>& s);

    Property<ParticleModuleProperty> RendererModule{this, {true, true}};
    Property<ParticleRenderMode> RenderMode{this};
    /// Added to the distance by which transparent objects are sorted.
    Property<float> SortingFudge{this};
    Property<ParticleAlignment> RenderAlignment{this};
    /// In particle sizes.
    Property<Vector3> Pivot{this};
    Property<int32_t> OrderInLayer{this};
    Property<float> CameraVelocityScale{this};
    Property<float> VelocityScale{this};
    Property<float> LengthScale{this, 2.0f};
    /// Kept; a billboard may always cover the whole picture.
    Property<float> MaxParticleSize{this, 0.5f};
    /// Kept; particles are always drawn instanced.
    Property<bool> EnableGpuInstancing{this};
    Property<ParticleShader> ShaderName{this};
    /// Kept, never applied.
    Property<float> SpeedScale{this};

    void Awake();
    /// The effect's texture has arrived; dropped unless Executable.
    void SetTexture(const render::TexturePtr& texture);
    /// The effect's mesh has arrived; dropped unless Executable.
    void SetMesh(const render::MeshPtr& mesh);

private:
    bool IsOn() const;
    void OnRendererModule();
    void OnRenderMode();
    void OnSortingFudge();
    void OnRenderAlignment();
    void OnPivot();
    void OnOrderInLayer();
    void OnCameraVelocityScale();
    void OnVelocityScale();
    void OnLengthScale();
    void OnMaxParticleSize();
    /// A new material of the shader kind, with the effect's texture or the default one.
    void ApplyMaterial();
};

}  // namespace qv
