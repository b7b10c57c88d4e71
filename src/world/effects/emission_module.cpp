/*
 * Carries the emission settings from the component's properties into the engine's particle system:
 * two rates and at most one burst. The rate and burst handlers copy a value only while an engine
 * system exists and the module is on, and the burst's members also need Bursts on. A value set
 * meanwhile stays in its property, and OnEmissionModule, which Awake calls too, sends everything
 * again. The burst members go through ChangeBurst, which tests those conditions in one place.
 * Three of them write the same burst count, so their order matters.
 */
#include "world/effects/emission_module.h"

#include "core/object_model/schema.h"
#include "core/scene_format/legacy/particle_module_records.h"
#include "engine/effects/particle_system.h"
#include "world/effects/particle_util.h"
#include "world/effects/sub_field_entries.h"

namespace qv {

QVParticleEmissionModuleComponent::QVParticleEmissionModuleComponent(QVEntity& entity)
    : QVParticleModuleComponent(entity, SchemaOf<QVParticleEmissionModuleComponent>()) {}

void QVParticleEmissionModuleComponent::Describe(Schema<QVParticleEmissionModuleComponent>& s) {
    using Self = QVParticleEmissionModuleComponent;
    using Old = legacy::ParticleEmissionModuleComponent;
    s.Component("ParticleEmissionModule", ParticleEmissionModuleComponentIndex);
    s.Field("EmissionModule", Key{0}, &Self::EmissionModule)
        .Always()
        .Apply(&Self::OnEmissionModule)
        .Legacy(&Old::EmissionModule);
    s.Field("RateOverTime", Key{1}, &Self::RateOverTime)
        .Always()
        .Apply(&Self::OnRateOverTime)
        .Legacy(&Old::RateOverTime);
    s.Field("RateOverDistance", Key{2}, &Self::RateOverDistance)
        .Always()
        .Apply(&Self::OnRateOverDistance)
        .Legacy(&Old::RateOverDistance);
    s.Field("Bursts", Key{3}, &Self::Bursts).Always().Apply(&Self::OnBursts).Legacy(&Old::Bursts);
    s.Field("BurstTime", Key{4}, &Self::BurstTime).Min(0).Apply(&Self::OnBurstTime).Legacy(&Old::BurstTime);
    s.Field("BurstCount", Key{5}, &Self::BurstCount).Always().Apply(&Self::OnBurstCount).Legacy(&Old::BurstCount);
    s.Field("BurstCycles", Key{6}, &Self::BurstCycles).Min(0).Apply(&Self::OnBurstCycles).Legacy(&Old::BurstCycles);
    s.Field("BurstInterval", Key{7}, &Self::BurstInterval)
        .Min(0.01)
        .Apply(&Self::OnBurstInterval)
        .Legacy(&Old::BurstInterval);
    s.Field("BurstProbability", Key{8}, &Self::BurstProbability)
        .Range(0, 1)
        .Apply(&Self::OnBurstProbability)
        .Legacy(&Old::BurstProbability);
    s.Field("BurstMinCount", Key{9}, &Self::BurstMinCount).Apply(&Self::OnBurstMinCount).Legacy(&Old::BurstMinCount);
    s.Field("BurstMaxCount", Key{10}, &Self::BurstMaxCount).Apply(&Self::OnBurstMaxCount).Legacy(&Old::BurstMaxCount);

    // The number is the Key of the field named beside it, so BurstCount takes 5 and not 4; the two
    // have to change together.
    SubFieldEntries::Add(s, "EmissionModule", 0, &Self::EmissionModule);
    SubFieldEntries::Add(s, "RateOverTime", 1, &Self::RateOverTime);
    SubFieldEntries::Add(s, "RateOverDistance", 2, &Self::RateOverDistance);
    SubFieldEntries::Add(s, "Bursts", 3, &Self::Bursts);
    SubFieldEntries::Add(s, "BurstCount", 5, &Self::BurstCount);
}

void QVParticleEmissionModuleComponent::Awake() {
    OnEmissionModule();
}

void QVParticleEmissionModuleComponent::OnEmissionModule() {
    if (!Engine()) return;
    // Switching off changes only this flag in the engine: the calls below then return at once, and
    // the rates and the burst stay as they were.
    Engine()->emission.enabled = EmissionModule().Enable;
    // Whatever was set while the module was off reaches it now, so that every peer shows the same effect.
    OnRateOverTime();
    OnRateOverDistance();
    OnBursts();
}

void QVParticleEmissionModuleComponent::OnRateOverTime() {
    if (Engine() && EmissionModule().Enable) {
        Engine()->emission.rateOverTime = ParticleUtil::GetMinMaxCurveForParticleFourValueSwitch(RateOverTime(), false);
    }
}

void QVParticleEmissionModuleComponent::OnRateOverDistance() {
    if (Engine() && EmissionModule().Enable) {
        Engine()->emission.rateOverDistance =
            ParticleUtil::GetMinMaxCurveForParticleFourValueSwitch(RateOverDistance(), false);
    }
}

void QVParticleEmissionModuleComponent::OnBursts() {
    if (!Engine() || !EmissionModule().Enable) return;
    // Turning Bursts off empties the list, and the handlers in ApplyBurst then do nothing. Turning
    // it on keeps a burst already there or adds one, which ApplyBurst fills.
    Engine()->emission.bursts.resize(Bursts().Enable ? 1 : 0);
    ApplyBurst();
}

void QVParticleEmissionModuleComponent::ApplyBurst() {
    OnBurstTime();
    OnBurstCycles();
    OnBurstInterval();
    OnBurstProbability();
    // With the default properties, these two set the minimum to 0 and the maximum and constant to
    // 30; OnBurstCount then replaces the whole count with the curve made from BurstCount.
    OnBurstMinCount();
    OnBurstMaxCount();
    // The count last: on waking, it decides what the burst covers.
    OnBurstCount();
}

template <class Change>
void QVParticleEmissionModuleComponent::ChangeBurst(Change change) {
    if (!Engine() || !EmissionModule().Enable || !Bursts().Enable) return;
    std::vector<effects::Burst>& bursts = Engine()->emission.bursts;
    // front() needs an element. A burst made here holds the engine's defaults in its other members
    // until their handlers run.
    if (bursts.empty()) bursts.emplace_back();
    change(bursts.front());
}

void QVParticleEmissionModuleComponent::OnBurstTime() {
    ChangeBurst([&](effects::Burst& burst) { burst.time = BurstTime(); });
}

void QVParticleEmissionModuleComponent::OnBurstCount() {
    ChangeBurst([&](effects::Burst& burst) {
        // Assigns the whole count, minimum and maximum included, so among the three count
        // properties the one applied last wins.
        burst.count = ParticleUtil::GetMinMaxCurveForParticleFourValueSwitch(BurstCount(), false);
    });
}

void QVParticleEmissionModuleComponent::OnBurstCycles() {
    ChangeBurst([&](effects::Burst& burst) { burst.cycles = BurstCycles(); });
}

void QVParticleEmissionModuleComponent::OnBurstInterval() {
    ChangeBurst([&](effects::Burst& burst) { burst.interval = BurstInterval(); });
}

void QVParticleEmissionModuleComponent::OnBurstProbability() {
    ChangeBurst([&](effects::Burst& burst) { burst.probability = BurstProbability(); });
}

void QVParticleEmissionModuleComponent::OnBurstMinCount() {
    // Values beyond 16 bits wrap: 40000 arrives as 40000 - 65536 = -25536.
    ChangeBurst([&](effects::Burst& burst) { burst.count.minimum = static_cast<int16_t>(BurstMinCount()); });
}

void QVParticleEmissionModuleComponent::OnBurstMaxCount() {
    ChangeBurst([&](effects::Burst& burst) {
        // A constant count is its upper end too.
        burst.count.maximum = burst.count.constant = static_cast<int16_t>(BurstMaxCount());
    });
}

}  // namespace qv
