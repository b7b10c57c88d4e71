/*
 * Gates the modules' access to the engine: System() and Engine() both go through Executable(), so
 * a module gets null while the effect is inactive or has no particle system.
 */
#include "world/effects/particle_module_component.h"

#include "engine/effects/particle_system.h"
#include "world/effects/particle.h"

namespace qv {

QVParticleModuleComponent::QVParticleModuleComponent(QVEntity& entity, const ComponentSchema& schema)
    : QVEffectComponent(entity, schema) {}

QVParticle* QVParticleModuleComponent::Particle() const {
    return Entity().As<QVParticle>();
}

bool QVParticleModuleComponent::Executable() const {
    const QVParticle* particle = Particle();
    // The cast gives null for an owner of another kind, so it is tested before ParticleS().
    return Entity().IsActive && particle && particle->ParticleS();
}

effects::ParticleSystem* QVParticleModuleComponent::System() const {
    return Executable() ? Particle()->ParticleS() : nullptr;
}

effects::ParticleSettings* QVParticleModuleComponent::Engine() const {
    effects::ParticleSystem* system = System();
    return system ? &system->EditSettings() : nullptr;
}

}  // namespace qv
