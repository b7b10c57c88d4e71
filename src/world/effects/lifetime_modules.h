#pragma once

#include "core/scene_format/records/effect_values.h"
#include "world/effects/particle_module_component.h"

namespace qv {

/// A velocity added to each particle over its life.
class QVParticleVelocityOverLifetimeModuleComponent final : public QVParticleModuleComponent {
public:
    explicit QVParticleVelocityOverLifetimeModuleComponent(QVEntity& entity);
    static void Describe(Schema<QVParticleVelocityOverLifetimeModuleComponent>& s);

    Property<ParticleModuleProperty> VelocityOverLifetimeModule{this};
    /// Units a second on x, y and z.
    Property<ParticleFourVector3Switch> LinearSpeed{this};
    Property<ParticleCoordinate> Space{this};

    void Awake();

private:
    void OnVelocityOverLifetimeModule();
    void OnLinearSpeed();
    void OnSpace();
};

/// A speed limit and a drag over each particle's life. The engine always limits each axis apart.
class QVParticleLimitOverLifetimeModuleComponent final : public QVParticleModuleComponent {
public:
    explicit QVParticleLimitOverLifetimeModuleComponent(QVEntity& entity);
    static void Describe(Schema<QVParticleLimitOverLifetimeModuleComponent>& s);

    Property<ParticleModuleProperty> LimitVelocityOverLifetimeModule{this};
    /// Kept, never applied.
    Property<ParticleLimitModeType> SeparateAxes{this};
    /// Kept, never applied.
    Property<ParticleFourValueSwitch> SingleSpeed{this};
    Property<ParticleFourVector3Switch> VecSpeed{this};
    /// The share of the speed beyond the limit that goes.
    Property<float> Dampen{this};
    Property<ParticleCoordinate> SpaceType{this};
    Property<ParticleFourValueSwitch> Drag{this};

    void Awake();

private:
    void OnLimitVelocityOverLifetimeModule();
    void OnVecSpeed();
    void OnDampen();
    void OnSpaceType();
    void OnDrag();
};

/// The colour of each particle over its life, which multiplies its start colour.
class QVParticleColorOverLifetimeModuleComponent final : public QVParticleModuleComponent {
public:
    explicit QVParticleColorOverLifetimeModuleComponent(QVEntity& entity);
    static void Describe(Schema<QVParticleColorOverLifetimeModuleComponent>& s);

    Property<ParticleModuleProperty> ColorOverLifetimeModule{this};
    /// Its default is made in the constructor.
    Property<ParticleTwoGradientSwitch> Color;

    void Awake();
    void Clone(QVComponent& target) const override;

private:
    void OnColorOverLifetimeModule();
    void OnColor();
};

/// The size of each particle over its life, always per axis.
class QVParticleSizeOverLifetimeModuleComponent final : public QVParticleModuleComponent {
public:
    explicit QVParticleSizeOverLifetimeModuleComponent(QVEntity& entity);
    static void Describe(Schema<QVParticleSizeOverLifetimeModuleComponent>& s);

    Property<ParticleModuleProperty> SizeOverLifetimeModule{this};
    /// Kept, never applied.
    Property<ParticleSizeModeType> SizeAxes{this};
    /// Kept, never applied.
    Property<ParticleMinorityValueSwitch> SingleSize{this};
    Property<ParticleNoLableMinorityVector3Switch> VecSize{this};

    void Awake();
    void Clone(QVComponent& target) const override;

private:
    void OnSizeOverLifetimeModule();
    void OnVecSize();
};

/// How fast each particle turns over its life, always per axis.
class QVParticleRotationOverLifetimeModuleComponent final : public QVParticleModuleComponent {
public:
    explicit QVParticleRotationOverLifetimeModuleComponent(QVEntity& entity);
    static void Describe(Schema<QVParticleRotationOverLifetimeModuleComponent>& s);

    Property<ParticleModuleProperty> RotationOverLifetimeModule{this};
    /// Kept, never applied.
    Property<ParticleRotationModeType> RotationAxes{this};
    /// Kept, never applied.
    Property<ParticleFourValueSwitch> SingleAngularVelocity{this};
    /// Degrees a second about x, y and z.
    Property<ParticleFourVector3Switch> VecAngularVelocity{this};

    void Awake();

private:
    void OnRotationOverLifetimeModule();
    void OnVecAngularVelocity();
};

}  // namespace qv
