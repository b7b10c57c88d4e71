#pragma once

#include "core/object_model/component.h"

namespace qv::effects {
class ParticleSystem;
struct ParticleSettings;
}  // namespace qv::effects

namespace qv {

class QVParticle;

/// What the ten module components of a particle effect share. Each keeps the stored values of one module of the
/// engine's particle system and copies them into it while the effect is awake and has one; the room server never makes
/// one, so there they are data alone.
///
/// Curve containers are written in the newest stored form and read in the form of the version their entity was stored
/// with: the record below version 2, raw bytes in versions 2 and 3, consecutive values from version 4.
class QVParticleModuleComponent : public QVComponent {
public:
    QVParticleModuleComponent(QVEntity& entity, const ComponentSchema& schema);

    /// The effect is awake and has its engine particle system.
    bool Executable() const override;
    void OnSerialize(int key, msgpack::Writer& writer) const override;
    void OnDeserialize(msgpack::Reader& reader, int key) override;

protected:
    /// The owner, when it is a particle effect.
    QVParticle* Particle() const;
    /// Null unless Executable.
    effects::ParticleSystem* System() const;
    /// The settings of the engine system, or null unless Executable.
    effects::ParticleSettings* Engine() const;
};

}  // namespace qv
