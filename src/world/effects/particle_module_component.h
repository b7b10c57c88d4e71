#pragma once

#include "world/effects/effect_component.h"

namespace qv::effects {
class ParticleSystem;
struct ParticleSettings;
}  // namespace qv::effects

namespace qv {

class QVParticle;

/// What the ten module components of a particle effect share. Each keeps the stored values of one module of the
/// engine's particle system and copies them into it while the effect is awake and has one; the room server never makes
/// one, so there they are data alone.
class QVParticleModuleComponent : public QVEffectComponent {
public:
    QVParticleModuleComponent(QVEntity& entity, const ComponentSchema& schema);

    /// The effect is awake and has its engine particle system.
    bool Executable() const override;

protected:
    /// The owner, when it is a particle effect.
    QVParticle* Particle() const;
    /// Null unless Executable.
    effects::ParticleSystem* System() const;
    /// The settings of the engine system, or null unless Executable.
    effects::ParticleSettings* Engine() const;
};

}  // namespace qv
