/*
 * Holds the settings that particles start with and copies them into the main block of the engine's
 * particle system. Describe ties stored fields to the apply methods, which do nothing while there
 * is no engine system, and Awake runs them all once one may exist. Some of them empty a playing
 * system before the write and start it again afterwards if the effect is enabled. Looping, Prewarm
 * and StartDelay depend on each other: prewarm can be set only while looping, and it forces a
 * constant or random constant delay to zero. Visibility is kept apart, by switching the node on or
 * off.
 */
#include "world/effects/main_module.h"

#include "core/object_model/entity_manager.h"
#include "core/object_model/schema.h"
#include "core/runtime/layer_define.h"
#include "core/scene_format/legacy/particle_module_records.h"
#include "engine/effects/particle_system.h"
#include "world/effects/particle.h"
#include "world/effects/particle_util.h"
#include "world/effects/sub_field_entries.h"

namespace qv {
namespace {

using effects::MinMaxCurve;
using effects::MinMaxGradient;

}  // namespace

// The gradients of the default start colour are the shared empty one, so that every effect that keeps its start
// colour shares one default; a script that reaches one of them gets a gradient of this effect's own first.
QVParticleMainModuleComponent::QVParticleMainModuleComponent(QVEntity& entity)
    : QVParticleModuleComponent(entity, SchemaOf<QVParticleMainModuleComponent>()),
      StartColor(this, {.ColorMin = {255, 255, 255, 1},
                        .colorOne = SharedEmptyGradient(),
                        .ColorMax = {255, 255, 255, 1},
                        .colorTwo = SharedEmptyGradient(),
                        .randomColor = SharedEmptyGradient()}) {}

void QVParticleMainModuleComponent::Describe(Schema<QVParticleMainModuleComponent>& s) {
    using Self = QVParticleMainModuleComponent;
    using Old = legacy::ParticleMainModuleComponent;
    s.Component("ParticleMainModule", ParticleMainModuleComponentIndex);
    s.Field("Duration", Key{0}, &Self::Duration).Range(0.05, 100000).Apply(&Self::OnDuration).Legacy(&Old::Duration);
    s.Field("Looping", Key{1}, &Self::Looping).Apply(&Self::OnLooping).Legacy(&Old::Looping);
    // Prewarm and StartDelay have setters that may refuse a value, depending on Looping and on
    // Prewarm.
    s.Field("Prewarm", Key{2}, &Self::Prewarm).Setter(&Self::SetPrewarm).Apply(&Self::OnPrewarm).Legacy(&Old::Prewarm);
    s.Field("StartDelay", Key{3}, &Self::StartDelay)
        .Always()
        .Setter(&Self::SetStartDelay)
        .Apply(&Self::OnStartDelay)
        .Legacy(&Old::StartDelay);
    s.Field("StartLifetime", Key{4}, &Self::StartLifetime)
        .Always()
        .Apply(&Self::OnStartLifetime)
        .Legacy(&Old::StartLifetime);
    s.Field("StartSpeed", Key{5}, &Self::StartSpeed).Always().Apply(&Self::OnStartSpeed).Legacy(&Old::StartSpeed);
    s.Field("FlipRotation", Key{6}, &Self::FlipRotation)
        .Range(0, 1)
        .Apply(&Self::OnFlipRotation)
        .Legacy(&Old::FlipRotation);
    s.Field("StartColor", Key{7}, &Self::StartColor).Always().Apply(&Self::OnStartColor).Legacy(&Old::StartColor);
    s.Field("GravityModifier", Key{8}, &Self::GravityModifier)
        .Always()
        .Apply(&Self::OnGravityModifier)
        .Legacy(&Old::GravityModifier);
    s.Field("SimulationSpace", Key{9}, &Self::SimulationSpace)
        .Apply(&Self::OnSimulationSpace)
        .Legacy(&Old::SimulationSpace);
    s.Field("SimulationSpeed", Key{10}, &Self::SimulationSpeed)
        .Range(0, 100)
        .Apply(&Self::OnSimulationSpeed)
        .Legacy(&Old::SimulationSpeed);
    // DeltaTime and ScalingMode have no apply method: they are stored and cloned, but nothing here
    // hands them to the engine.
    s.Field("DeltaTime", Key{11}, &Self::DeltaTime).Legacy(&Old::DeltaTime);
    s.Field("ScalingMode", Key{12}, &Self::ScalingMode).Legacy(&Old::ScalingMode);
    s.Field("PlayOnAwake", Key{13}, &Self::PlayOnAwake).Apply(&Self::OnPlayOnAwake).Legacy(&Old::PlayOnAwake);
    s.Field("EmitterVelocity", Key{14}, &Self::EmitterVelocity)
        .Apply(&Self::OnEmitterVelocity)
        .Legacy(&Old::EmitterVelocity);
    s.Field("MaxParticles", Key{15}, &Self::MaxParticles)
        .Range(0, 1000)
        .Apply(&Self::OnMaxParticles)
        .Legacy(&Old::MaxParticles);
    s.Field("AutoRandomSeed", Key{16}, &Self::AutoRandomSeed)
        .Apply(&Self::OnAutoRandomSeed)
        .Legacy(&Old::AutoRandomSeed);
    s.Field("StopAction", Key{17}, &Self::StopAction).Apply(&Self::OnStopAction).Legacy(&Old::StopAction);
    // The mode and the single size are only stored. The start size that reaches the engine comes
    // from VecStartSize, whatever the mode says, and the start rotation works the same way with
    // VecStartRotation.
    s.Field("SizeModeType", Key{18}, &Self::SizeModeType).Legacy(&Old::SizeModeType);
    s.Field("SingleStartSize", Key{19}, &Self::SingleStartSize).Always().Legacy(&Old::SingleStartSize);
    s.Field("VecStartSize", Key{20}, &Self::VecStartSize)
        .Always()
        .Apply(&Self::OnVecStartSize)
        .Legacy(&Old::VecStartSize);
    s.Field("RotationModeType", Key{21}, &Self::RotationModeType).Legacy(&Old::RotationModeType);
    s.Field("SingleStartRotation", Key{22}, &Self::SingleStartRotation).Always().Legacy(&Old::SingleStartRotation);
    s.Field("VecStartRotation", Key{23}, &Self::VecStartRotation)
        .Always()
        .Apply(&Self::OnVecStartRotation)
        .Legacy(&Old::VecStartRotation);
    s.Field("Enable", Key{24}, &Self::Enable).Always().Apply(&Self::OnEnable).Legacy(&Old::Enable);

    // The numbers repeat the keys given to the same fields above; a key changed there has to
    // change here too.
    SubFieldEntries::Add(s, "StartDelay", 3, &Self::StartDelay);
    SubFieldEntries::Add(s, "StartLifetime", 4, &Self::StartLifetime);
    SubFieldEntries::Add(s, "StartSpeed", 5, &Self::StartSpeed);
    SubFieldEntries::Add(s, "StartColor", 7, &Self::StartColor);
    SubFieldEntries::Add(s, "GravityModifier", 8, &Self::GravityModifier);
    SubFieldEntries::Add(s, "SingleStartSize", 19, &Self::SingleStartSize);
    SubFieldEntries::Add(s, "VecStartSize", 20, &Self::VecStartSize);
    SubFieldEntries::Add(s, "SingleStartRotation", 22, &Self::SingleStartRotation);
    SubFieldEntries::Add(s, "VecStartRotation", 23, &Self::VecStartRotation);
}

// Several of these steps can already start the system, so it may be playing before the later ones
// run. That does no lasting harm to the result, since OnEnable at the end clears it and decides
// afresh.
void QVParticleMainModuleComponent::Awake() {
    OnAutoRandomSeed();
    OnPlayOnAwake();
    OnDuration();
    OnFlipRotation();
    OnSimulationSpace();
    OnSimulationSpeed();
    OnEmitterVelocity();
    OnMaxParticles();
    OnStopAction();
    OnStartLifetime();
    OnStartSpeed();
    OnVecStartSize();
    OnVecStartRotation();
    OnGravityModifier();
    OnStartColor();
    OnLooping();
    // Runs before OnStartDelay, which then reads the delay that prewarm has zeroed. With prewarm
    // on, a stored constant delay of 2 becomes 0 here and is not sent to the engine as 2 first.
    OnPrewarm();
    OnStartDelay();
    // Has to stay last: it starts the system with all the settings above in place, or stops what
    // they started.
    OnEnable();
}

// The target must be a QVParticleMainModuleComponent, as the cast is unchecked. Looping is copied
// before Prewarm and Prewarm before StartDelay, which is the order in which the two setters depend
// on them. A new property has to be added here by hand, or copies will lack it.
void QVParticleMainModuleComponent::Clone(QVComponent& target) const {
    auto& copy = static_cast<QVParticleMainModuleComponent&>(target);
    copy.Duration.Set(Duration());
    copy.Looping.Set(Looping());
    copy.Prewarm.Set(Prewarm());
    copy.StartDelay.Set(StartDelay());
    copy.StartLifetime.Set(StartLifetime());
    copy.StartSpeed.Set(StartSpeed());
    copy.FlipRotation.Set(FlipRotation());
    copy.StartColor.Set(ParticleUtil::Clone(StartColor()));
    copy.GravityModifier.Set(GravityModifier());
    copy.SimulationSpace.Set(SimulationSpace());
    copy.SimulationSpeed.Set(SimulationSpeed());
    copy.DeltaTime.Set(DeltaTime());
    copy.ScalingMode.Set(ScalingMode());
    copy.PlayOnAwake.Set(PlayOnAwake());
    copy.EmitterVelocity.Set(EmitterVelocity());
    copy.MaxParticles.Set(MaxParticles());
    copy.AutoRandomSeed.Set(AutoRandomSeed());
    copy.StopAction.Set(StopAction());
    copy.SizeModeType.Set(SizeModeType());
    copy.SingleStartSize.Set(SingleStartSize());
    copy.VecStartSize.Set(ParticleUtil::Clone(VecStartSize()));
    copy.RotationModeType.Set(RotationModeType());
    copy.SingleStartRotation.Set(SingleStartRotation());
    copy.VecStartRotation.Set(ParticleUtil::Clone(VecStartRotation()));
    copy.Enable.Set(Enable());
}

// While looping is off the call changes nothing, whichever value it brings. Turning looping off
// later does not touch a prewarm that is already stored.
void QVParticleMainModuleComponent::SetPrewarm(bool value) {
    if (Looping()) Prewarm.Assign(value);
}

// Keeps a script from bringing back a delay that OnPrewarm has zeroed; prewarm has to be turned
// off first.
void QVParticleMainModuleComponent::SetStartDelay(const ParticleTwoValueSwitch& value) {
    if (!Prewarm()) StartDelay.Assign(value);
}

// Goes by Enable, not by whether the system was playing before, so a setting changed on an effect
// that had stopped starts it again. Callers check Engine() first, as System() is not tested here.
void QVParticleMainModuleComponent::PlayIfEnabled() {
    if (Enable()) System()->Play();
}

// Also removes the particles already out, where a plain Stop is used by OnPrewarm. System() must
// not be null.
void QVParticleMainModuleComponent::ClearIfPlaying() {
    if (System()->IsPlaying()) System()->StopAndClear();
}

void QVParticleMainModuleComponent::OnDuration() {
    if (!Engine()) return;
    // The system is emptied before the write, so a playing effect begins its new duration from the
    // start and not partway through the old one.
    ClearIfPlaying();
    Engine()->main.duration = Duration();
    PlayIfEnabled();
}

void QVParticleMainModuleComponent::OnLooping() {
    if (!Engine()) return;
    // No clearing here: the particles already out stay while the flag changes.
    Engine()->main.looping = Looping();
    PlayIfEnabled();
}

void QVParticleMainModuleComponent::OnPrewarm() {
    effects::ParticleSystem* system = System();
    if (!system) return;
    // Noted before the stop, because afterwards the system could no longer tell. Unlike the
    // methods that end in PlayIfEnabled, this one restarts only what was playing.
    const bool wasPlaying = system->IsPlaying();
    if (wasPlaying) system->Stop();
    Engine()->main.prewarm = Prewarm();
    if (Prewarm()) {
        // A prewarmed effect starts at once; the stored delay follows without being marked.
        ParticleTwoValueSwitch& delay = StartDelay.Edit();
        // Both the stored delay and the engine's are zeroed: a random delay between 1 and 3
        // becomes one between 0 and 0. The old numbers are overwritten, so turning prewarm off
        // does not bring them back. A delay of another type is left alone.
        if (delay.PaticleSimpleType == ParticleValueSimpleType::Constant) {
            delay.OneValue = 0;
            Engine()->main.startDelay = MinMaxCurve::Constant(0);
        } else if (delay.PaticleSimpleType == ParticleValueSimpleType::RandomBetweenTwoConstants) {
            delay.OneValue = delay.TwoValue = 0;
            Engine()->main.startDelay = MinMaxCurve::Between(0, 0);
        }
    }
    if (wasPlaying) system->Play();
}

void QVParticleMainModuleComponent::OnStartDelay() {
    if (!Engine()) return;
    const ParticleTwoValueSwitch& delay = StartDelay();
    // Only these two types are passed on; with another one the engine keeps the delay it had. A
    // random delay with OneValue 1 and TwoValue 3 becomes Between(1, 3).
    if (delay.PaticleSimpleType == ParticleValueSimpleType::Constant) {
        Engine()->main.startDelay = MinMaxCurve::Constant(delay.OneValue);
    } else if (delay.PaticleSimpleType == ParticleValueSimpleType::RandomBetweenTwoConstants) {
        Engine()->main.startDelay = MinMaxCurve::Between(delay.OneValue, delay.TwoValue);
    }
    PlayIfEnabled();
}

void QVParticleMainModuleComponent::OnStartLifetime() {
    if (Engine())
        Engine()->main.startLifetime = ParticleUtil::GetMinMaxCurveForParticleFourValueSwitch(StartLifetime(), false);
}

void QVParticleMainModuleComponent::OnStartSpeed() {
    if (Engine())
        Engine()->main.startSpeed = ParticleUtil::GetMinMaxCurveForParticleFourValueSwitch(StartSpeed(), false);
}

void QVParticleMainModuleComponent::OnFlipRotation() {
    if (Engine()) Engine()->main.flipRotation = FlipRotation();
}

void QVParticleMainModuleComponent::OnStartColor() {
    if (!Engine()) return;
    const ParticleFiveColorSwitch& color = StartColor();
    // Each case assigns a whole new gradient through this reference, so nothing of an earlier mode
    // lingers: going from two gradients to two colours also resets both gradients. A type outside
    // the cases leaves the engine's colour as it is.
    MinMaxGradient& engine = Engine()->main.startColor;
    switch (color.ColorType) {
        // A single colour is stored in ColorMin; ColorMax counts only for the random choice
        // between two.
        case ParticleAllColorType::Color: engine = MinMaxGradient::Constant(color.ColorMin); break;
        case ParticleAllColorType::Gradient:
            engine = MinMaxGradient::Of(ParticleUtil::ToGradient(color.colorOne));
            break;
        case ParticleAllColorType::RandomBetweenTwoColors:
            engine = {.mode = effects::ColorMode::TwoColors, .color = color.ColorMin, .maxColor = color.ColorMax};
            break;
        case ParticleAllColorType::RandomBetweenTwoGradients:
            engine = {.mode = effects::ColorMode::TwoGradients,
                      .gradient = ParticleUtil::ToGradient(color.colorOne),
                      .maxGradient = ParticleUtil::ToGradient(color.colorTwo)};
            break;
        case ParticleAllColorType::RandomColor:
            // Uses a gradient of its own, so switching to this type and back keeps colorOne as it
            // was stored.
            engine = {.mode = effects::ColorMode::RandomColor, .gradient = ParticleUtil::ToGradient(color.randomColor)};
            break;
    }
}

void QVParticleMainModuleComponent::OnGravityModifier() {
    if (!Engine()) return;
    const MinMaxCurve gravity = ParticleUtil::GetMinMaxCurveForParticleFourValueSwitch(GravityModifier(), false);
    Engine()->main.gravityModifier = gravity;
    // Falling particles get a layer of their own, which they keep once given.
    if (gravity.mode == effects::CurveMode::Constant && gravity.constant != 0) {
        // Constants such as 0.5 and -0.5 get here, while a curve does not, even where its values
        // differ from 0. Setting the constant back to 0 skips this line and so leaves the layer as
        // it is.
        Particle()->GetGameObject()->SetLayer(LayerDefine::GravityParticleLayer);
    }
}

void QVParticleMainModuleComponent::OnSimulationSpace() {
    if (!Engine()) return;
    // Particles already out were simulated in the old space, so they are cleared before the switch
    // instead of being carried into the new one.
    ClearIfPlaying();
    // The stored number is taken over unchanged, so both enums have to number their values alike.
    // The same goes for the casts of EmitterVelocity and StopAction.
    Engine()->main.simulationSpace = static_cast<effects::SimulationSpace>(SimulationSpace());
    PlayIfEnabled();
}

void QVParticleMainModuleComponent::OnSimulationSpeed() {
    if (Engine()) Engine()->main.simulationSpeed = SimulationSpeed();
}

void QVParticleMainModuleComponent::OnPlayOnAwake() {
    if (Engine()) Engine()->main.playOnAwake = PlayOnAwake();
}

void QVParticleMainModuleComponent::OnEmitterVelocity() {
    if (Engine()) Engine()->main.emitterVelocity = static_cast<effects::EmitterVelocity>(EmitterVelocity());
}

void QVParticleMainModuleComponent::OnMaxParticles() {
    if (Engine()) Engine()->main.maxParticles = MaxParticles();
}

void QVParticleMainModuleComponent::OnAutoRandomSeed() {
    if (!Engine()) return;
    // The seed setting is written while the system is stopped, so a run does not change its way of
    // seeding halfway.
    ClearIfPlaying();
    Engine()->main.autoRandomSeed = AutoRandomSeed();
    PlayIfEnabled();
}

void QVParticleMainModuleComponent::OnStopAction() {
    if (Engine()) Engine()->main.stopAction = static_cast<effects::StopAction>(StopAction());
}

void QVParticleMainModuleComponent::OnVecStartSize() {
    if (!Engine()) return;
    // When the conversion yields no axes, the engine keeps the size it had. The copy does not
    // check lengths, so startSize must have room for all the axes returned. Start rotation follows
    // the same pattern.
    if (const auto axes = ParticleUtil::GetMinMaxCurvesForParticleFourVector3Switch(VecStartSize(), false, true)) {
        std::ranges::copy(*axes, Engine()->main.startSize);
    }
}

void QVParticleMainModuleComponent::OnVecStartRotation() {
    if (!Engine()) return;
    if (const auto axes = ParticleUtil::GetMinMaxCurvesForParticleFourVector3Switch(VecStartRotation(), true, true)) {
        std::ranges::copy(*axes, Engine()->main.startRotation);
    }
}

// The node is active only if the effect is enabled and its world is the one shown; an enabled
// effect in another world stays hidden. Without a particle, a node or an engine system there is
// nothing to switch.
void QVParticleMainModuleComponent::ShowInShownWorld() {
    Node* node = Particle() ? Particle()->GetGameObject() : nullptr;
    if (!node || !Particle()->ParticleS()) return;
    const bool shown = Owner() == QVEntityManager::CurSceneType() && Enable();
    // The node is touched only on a real change, so repeated calls with the same answer do not
    // activate it again.
    if (node->IsActiveSelf() != shown) node->SetActive(shown);
}

void QVParticleMainModuleComponent::OnEnable() {
    // The node is switched before the system, so that an effect about to play does so on a node
    // that is already active.
    ShowInShownWorld();
    effects::ParticleSystem* system = System();
    if (!system) return;
    // Clearing first makes the particles of a playing effect vanish at once when it is disabled,
    // and lets an enabled one begin empty.
    ClearIfPlaying();
    // Follows Enable alone: in a world that is not shown the system is still told to play, and the
    // inactive node does the hiding.
    Enable() ? system->Play() : system->Stop();
}

}  // namespace qv
