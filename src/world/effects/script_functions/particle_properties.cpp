/*
 * Maps the value numbers that scripts use to the properties of an effect's modules, with one
 * lookup for each property type. The four lookups and the four constants for colours and sizes
 * together cover 0 to 31, each number once, so the order in which a caller tries them does not
 * matter. A lookup returns null for a number of another type, and callers have to test for that.
 */
#include "world/effects/script_functions/particle_properties.h"

#include "world/effects/particle.h"

namespace qv::ParticleProperties {

// The result points into the effect's own module, so a caller uses it at once and does not keep
// it.
Property<ParticleTwoValueSwitch>* TwoValue(QVParticle& particle, int32_t number) {
    return number == 0 ? &particle.ParticleMainModule->StartDelay : nullptr;
}

Property<ParticleFourValueSwitch>* FourValue(QVParticle& particle, int32_t number) {
    switch (number) {
        case 1: return &particle.ParticleMainModule->StartLifetime;
        case 2: return &particle.ParticleMainModule->StartSpeed;
        case 3: return &particle.ParticleMainModule->SingleStartSize;
        case 5: return &particle.ParticleMainModule->SingleStartRotation;
        case 8: return &particle.ParticleMainModule->GravityModifier;
        case 10: return &particle.ParticleEmissionModule->RateOverTime;
        case 11: return &particle.ParticleEmissionModule->RateOverDistance;
        case 13: return &particle.ParticleEmissionModule->BurstCount;
        case 18: return &particle.ParticleLimitOverLifetimeModule->SingleSpeed;
        case 20: return &particle.ParticleLimitOverLifetimeModule->Drag;
        case 27: return &particle.ParticleRotationOverLifetimeModule->SingleAngularVelocity;
        case 30: return &particle.ParticleTextureSheetAnimationModule->FrameoverTime;
        // 24 ends here although it is a single value like its neighbours: that size has another
        // type, and callers test kSingleSize themselves.
        default: return nullptr;
    }
}

// Several of these are the per-axis form of the number before: 3 and 4 are the start size, 18 and
// 19 the speed limit.
Property<ParticleFourVector3Switch>* FourVector3(QVParticle& particle, int32_t number) {
    switch (number) {
        case 4: return &particle.ParticleMainModule->VecStartSize;
        case 6: return &particle.ParticleMainModule->VecStartRotation;
        case 16: return &particle.ParticleVelocityOverLifetimeModule->LinearSpeed;
        case 19: return &particle.ParticleLimitOverLifetimeModule->VecSpeed;
        case 28: return &particle.ParticleRotationOverLifetimeModule->VecAngularVelocity;
        // 25, the size per axis, is not found here either; callers handle kVecSize apart.
        default: return nullptr;
    }
}

Property<ParticleModuleProperty>* Module(QVParticle& particle, int32_t number) {
    switch (number) {
        case 9: return &particle.ParticleEmissionModule->EmissionModule;
        // Bursts is a switch like the modules, while the burst count, 13, belongs to FourValue.
        case 12: return &particle.ParticleEmissionModule->Bursts;
        case 14: return &particle.ParticleShapeModule->ShapeModule;
        case 15: return &particle.ParticleVelocityOverLifetimeModule->VelocityOverLifetimeModule;
        case 17: return &particle.ParticleLimitOverLifetimeModule->LimitVelocityOverLifetimeModule;
        case 21: return &particle.ParticleColorOverLifetimeModule->ColorOverLifetimeModule;
        case 23: return &particle.ParticleSizeOverLifetimeModule->SizeOverLifetimeModule;
        case 26: return &particle.ParticleRotationOverLifetimeModule->RotationOverLifetimeModule;
        case 29: return &particle.ParticleTextureSheetAnimationModule->TextureSheetAnimationModule;
        case 31: return &particle.ParticleRendererModule->RendererModule;
        default: return nullptr;
    }
}

}  // namespace qv::ParticleProperties
