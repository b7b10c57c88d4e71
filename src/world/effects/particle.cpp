/*
 * Gives a waking particle effect its engine system, then lets its components copy their stored
 * settings into it. The modules reach that system through the handle kept here, so it has to be in
 * place before they wake. Loaded textures and meshes take a similar path: the listener callbacks
 * hand them to the renderer module.
 */
#include "world/effects/particle.h"

#include "core/object_model/entity_manager.h"
#include "core/runtime/app_service.h"
#include "core/runtime/layer_define.h"
#include "engine/effects/particle_system.h"
#include "engine/render/renderer.h"
#include "resources/formats/mesh_data.h"
#include "world/effects/wake_rules.h"

namespace qv {

QVParticle::QVParticle() {
    EntityVersion = CurEntityVersion = kEntityVersion;
}

void QVParticle::Awake() {
    QVBasePrimitive::Awake();
    CheckAndAddComponent();
    ParticleMainModule->Awake();
    ParticleEmissionModule->Awake();
    ParticleShapeModule->Awake();
    ParticleVelocityOverLifetimeModule->Awake();
    ParticleLimitOverLifetimeModule->Awake();
    ParticleColorOverLifetimeModule->Awake();
    ParticleSizeOverLifetimeModule->Awake();
    ParticleRotationOverLifetimeModule->Awake();
    ParticleTextureSheetAnimationModule->Awake();
    ParticleRendererModule->Awake();
    Texture->Awake();
    FileMesh->Awake();
    AddEventRegist(EventTypeQVEntitySceneChanged, [this] { ParticleMainModule->ShowInShownWorld(); });
    // In the studio the visibility is settled at once as well, without waiting for a scene change.
    if (CoreFunction::IsStudioAppType()) ParticleMainModule->ShowInShownWorld();
}

void QVParticle::CheckAndAddComponent() {
    Node* node = GetGameObject();
    const render::Renderer* renderer = render::Renderer::Current();
    // On a first wake, leaving here keeps the handle unset, so ParticleS() stays null and the
    // modules remain plain data.
    if (CoreFunction::IsServerAppType() || !node || !renderer) return;
    effects::ParticleSystem* system = node->GetComponent<effects::ParticleSystem>();
    // A system already on the node is reused, so waking again does not add a second one.
    if (!system) system = &node->AddComponent<effects::ParticleSystem>(*renderer);
    particle_ = *system;
    node->SetLayer(LayerDefine::TransparentFXLayer);
    system->StopAndClear();
}

bool QVParticle::CheckAwake(FrameWorkType, FrameWorkType) {
    // Ownership or the studio alone is not enough: the wake rule must accept the effect as well.
    return (owner == CLIENT_OWNER || CoreFunction::IsStudioAppType()) && EffectWakeRules::UnderAwakePartOrEffect(*this);
}

bool QVParticle::CheckAsleep(FrameWorkType oldType, FrameWorkType newType) {
    return EffectWakeRules::LeftWorkspaceOrParent(*this, oldType, newType);
}

void QVParticle::OnTextureLoaded(const render::TexturePtr& texture) {
    ParticleRendererModule->SetTexture(texture);
}

void QVParticle::OnFileMeshLoaded(const MeshData& data) {
    ParticleRendererModule->SetMesh(data.mesh);
}

void QVParticle::PreLoad() {
    FileMesh->PreLoad();
    Texture->PreLoad();
}

}  // namespace qv
