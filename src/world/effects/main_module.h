#pragma once

#include "core/scene_format/records/effect_values.h"
#include "world/effects/particle_module_component.h"

namespace qv {

/// The effect as a whole: its cycle, what each particle starts with, and whether it plays at all.
class QVParticleMainModuleComponent final : public QVParticleModuleComponent {
public:
    explicit QVParticleMainModuleComponent(QVEntity& entity);
    static void Describe(Schema<QVParticleMainModuleComponent>& s);

    /// Seconds of one cycle.
    Property<float> Duration{this, 5.0f};
    Property<bool> Looping{this, true};
    /// Only while looping.
    Property<bool> Prewarm{this};
    /// Seconds; refused while prewarming.
    Property<ParticleTwoValueSwitch> StartDelay{this};
    /// Seconds.
    Property<ParticleFourValueSwitch> StartLifetime{this, {.OneValue = 5}};
    /// Units a second.
    Property<ParticleFourValueSwitch> StartSpeed{this, {.OneValue = 5}};
    Property<float> FlipRotation{this};
    /// Passed on unscaled: full white is 255. White by default, made in the constructor.
    Property<ParticleFiveColorSwitch> StartColor;
    Property<ParticleFourValueSwitch> GravityModifier{this};
    Property<ParticleCoordinate> SimulationSpace{this};
    Property<float> SimulationSpeed{this, 1.0f};
    /// Kept, never applied.
    Property<ParticleScaled> DeltaTime{this};
    /// Kept; the engine always scales the shape.
    Property<ParticleScalingMode> ScalingMode{this};
    Property<bool> PlayOnAwake{this, true};
    Property<ParticleVelocitySource> EmitterVelocity{this};
    Property<int32_t> MaxParticles{this, 1000};
    Property<bool> AutoRandomSeed{this, true};
    Property<ParticleStopAction> StopAction{this};
    /// Kept, never applied: start sizes are always per axis.
    Property<ParticleSizeModeType> SizeModeType{this};
    Property<ParticleFourValueSwitch> SingleStartSize{this};
    Property<ParticleFourVector3Switch> VecStartSize{this, {.Vector3One = Vector3::One()}};
    /// Kept, never applied: start rotations are always per axis.
    Property<ParticleRotationModeType> RotationModeType{this};
    Property<ParticleFourValueSwitch> SingleStartRotation{this};
    /// Degrees.
    Property<ParticleFourVector3Switch> VecStartRotation{this};
    /// Plays and shows the effect, or stops and hides it.
    Property<bool> Enable{this, true};

    /// Pushes every stored value into the engine, ending with Enable.
    void Awake();
    void Clone(QVComponent& target) const override;
    /// Shows the node exactly while its world is the one shown and the effect is enabled.
    void ShowInShownWorld();

private:
    void SetPrewarm(bool value);
    void SetStartDelay(const ParticleTwoValueSwitch& value);

    void OnDuration();
    void OnLooping();
    void OnPrewarm();
    void OnStartDelay();
    void OnStartLifetime();
    void OnStartSpeed();
    void OnFlipRotation();
    void OnStartColor();
    void OnGravityModifier();
    void OnSimulationSpace();
    void OnSimulationSpeed();
    void OnPlayOnAwake();
    void OnEmitterVelocity();
    void OnMaxParticles();
    void OnAutoRandomSeed();
    void OnStopAction();
    void OnVecStartSize();
    void OnVecStartRotation();
    void OnEnable();

    /// Plays when enabled; what several steps end with.
    void PlayIfEnabled();
    /// Stops and clears a playing system: some changes only take effect from the start.
    void ClearIfPlaying();
};

}  // namespace qv
