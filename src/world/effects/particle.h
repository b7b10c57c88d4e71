#pragma once

#include "core/object_model/deferred_component.h"
#include "core/object_model/placed/base_primitive.h"
#include "engine/render/asset.h"
#include "engine/scene/handle.h"
#include "resources/store/asset_counters.h"
#include "world/effects/emission_module.h"
#include "world/effects/lifetime_modules.h"
#include "world/effects/main_module.h"
#include "world/effects/shape_module.h"
#include "world/effects/sheet_and_renderer_modules.h"
#include "world/materials/texture_component.h"
#include "world/parts/meshes/file_mesh_component.h"

namespace qv::effects {
class ParticleSystem;
}

namespace qv {

/// A particle effect under a part or another effect. Its settings live in one component for each module of the
/// engine's particle system; it makes that system only where something is drawn, never on the room server.
class QVParticle final : public QVBasePrimitive,
                         public QVTextureComponentListener,
                         public QVFileMeshComponentListener,
                         public QVPreLoadAssetListener {
public:
    /// The version of the stored form that this kind writes.
    static constexpr int16_t kEntityVersion = 4;

    static void Describe(ClassSchema& s) { s.Class("Particle", QVParticleIndex); }

    QVParticle();

    // Member order is the order in files and messages. The components are made on first use: most effects on the room
    // server leave most of them at their defaults, and a client makes them all when the effect wakes.
    DeferredComponent<QVFileMeshComponent> FileMesh{*this};
    DeferredComponent<QVParticleColorOverLifetimeModuleComponent> ParticleColorOverLifetimeModule{*this};
    DeferredComponent<QVParticleEmissionModuleComponent> ParticleEmissionModule{*this};
    DeferredComponent<QVParticleLimitOverLifetimeModuleComponent> ParticleLimitOverLifetimeModule{*this};
    DeferredComponent<QVParticleMainModuleComponent> ParticleMainModule{*this};
    DeferredComponent<QVParticleRendererModuleComponent> ParticleRendererModule{*this};
    DeferredComponent<QVParticleRotationOverLifetimeModuleComponent> ParticleRotationOverLifetimeModule{*this};
    DeferredComponent<QVParticleShapeModuleComponent> ParticleShapeModule{*this};
    DeferredComponent<QVParticleSizeOverLifetimeModuleComponent> ParticleSizeOverLifetimeModule{*this};
    DeferredComponent<QVParticleTextureSheetAnimationModuleComponent> ParticleTextureSheetAnimationModule{*this};
    DeferredComponent<QVParticleVelocityOverLifetimeModuleComponent> ParticleVelocityOverLifetimeModule{*this};
    DeferredComponent<QVTextureComponent> Texture{*this};

    /// The mesh that mesh particles are drawn with, once it has arrived.
    render::MeshPtr Psmesh;
    /// The particle texture, once it has arrived.
    render::TexturePtr PsTexture;

    /// The engine system on the node; null until the effect has woken where something is drawn.
    effects::ParticleSystem* ParticleS() const { return particle_.Get(); }

    void Awake() override;
    bool CheckAwake(FrameWorkType oldType, FrameWorkType newType) override;
    bool CheckAsleep(FrameWorkType oldType, FrameWorkType newType) override;

    void OnTextureLoaded(const render::TexturePtr& texture) override;
    QVTextureComponent& GetTexture() override { return *Texture; }
    void OnFileMeshLoaded(const MeshData& data) override;
    QVFileMeshComponent& GetFileMeshComponent() override { return *FileMesh; }
    void PreLoad() override;

private:
    /// Finds or adds the engine system, and stops and clears it.
    void CheckAndAddComponent();

    Handle<effects::ParticleSystem> particle_;
};

}  // namespace qv
