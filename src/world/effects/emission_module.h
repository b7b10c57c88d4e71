#pragma once

#include "core/scene_format/records/effect_values.h"
#include "world/effects/particle_module_component.h"

namespace qv::effects {
struct Burst;
}

namespace qv {

/// How many particles the effect emits: a rate over time, a rate over distance and one burst.
class QVParticleEmissionModuleComponent final : public QVParticleModuleComponent {
public:
    explicit QVParticleEmissionModuleComponent(QVEntity& entity);
    static void Describe(Schema<QVParticleEmissionModuleComponent>& s);

    Property<ParticleModuleProperty> EmissionModule{this, {true, true}};
    /// Particles a second.
    Property<ParticleFourValueSwitch> RateOverTime{this, {.OneValue = 10}};
    /// Particles a unit of distance that the emitter travels.
    Property<ParticleFourValueSwitch> RateOverDistance{this};
    /// Whether the one burst is given.
    Property<ParticleModuleProperty> Bursts{this};
    /// Seconds into the cycle.
    Property<float> BurstTime{this};
    Property<ParticleFourValueSwitch> BurstCount{this};
    Property<int32_t> BurstCycles{this, 1};
    /// Seconds between cycles.
    Property<float> BurstInterval{this, 0.01f};
    Property<float> BurstProbability{this, 1.0f};
    /// Narrowed to 16 bits, as the lower end of the count.
    Property<int32_t> BurstMinCount{this};
    /// Narrowed to 16 bits, as the upper end of the count.
    Property<int32_t> BurstMaxCount{this, 30};

    void Awake();

private:
    void OnEmissionModule();
    void OnRateOverTime();
    void OnRateOverDistance();
    void OnBursts();
    /// Runs `change` on the one burst, made first where the engine has none, while the emission and bursts are on.
    template <class Change>
    void ChangeBurst(Change change);
    void OnBurstTime();
    void OnBurstCount();
    void OnBurstCycles();
    void OnBurstInterval();
    void OnBurstProbability();
    void OnBurstMinCount();
    void OnBurstMaxCount();
    /// Everything that the burst holds, in the order of waking.
    void ApplyBurst();
};

}  // namespace qv
