/*
 * Sends five over-lifetime settings of a particle effect to the engine: velocity, speed limit,
 * colour, size and rotation. The components follow one pattern: Awake calls the handler of the
 * module's switch, which writes the engine's enabled flag and then calls the handlers of the other
 * values, and those return early while the module is off. A value changed while the module is off
 * therefore waits in its property until the switch turns on. ParticleUtil converts the curves and
 * gradients, and the three-axis results pass through SetAxes.
 */
#include "world/effects/lifetime_modules.h"

#include "core/object_model/schema.h"
#include "core/scene_format/legacy/particle_module_records.h"
#include "engine/effects/particle_system.h"
#include "world/effects/particle_util.h"
#include "world/effects/sub_field_entries.h"

namespace qv {
namespace {

using ParticleUtil::GetMinMaxCurveForParticleFourValueSwitch;
using ParticleUtil::GetMinMaxCurvesForParticleFourVector3Switch;

/// Copies three axes into an engine module; a container that does not cover them leaves the engine as it was.
void SetAxes(const std::optional<std::array<effects::MinMaxCurve, 3>>& axes, effects::MinMaxCurve (&target)[3]) {
    // The target's length is part of its type, so an engine field that is not an array of three
    // curves fails to compile instead of being overrun.
    if (axes) std::ranges::copy(*axes, target);
}

}  // namespace

QVParticleVelocityOverLifetimeModuleComponent::QVParticleVelocityOverLifetimeModuleComponent(QVEntity& entity)
    : QVParticleModuleComponent(entity, SchemaOf<QVParticleVelocityOverLifetimeModuleComponent>()) {}

void QVParticleVelocityOverLifetimeModuleComponent::Describe(Schema<QVParticleVelocityOverLifetimeModuleComponent>& s) {
    using Self = QVParticleVelocityOverLifetimeModuleComponent;
    using Old = legacy::ParticleVelocityOverLifetimeModuleComponent;
    s.Component("ParticleVelocityOverLifetimeModule", ParticleVelocityOverLifetimeModuleComponentIndex);
    s.Field("VelocityOverLifetimeModule", Key{0}, &Self::VelocityOverLifetimeModule)
        .Always()
        .Apply(&Self::OnVelocityOverLifetimeModule)
        .Legacy(&Old::VelocityOverLifetimeModule);
    s.Field("LinearSpeed", Key{1}, &Self::LinearSpeed).Always().Apply(&Self::OnLinearSpeed).Legacy(&Old::LinearSpeed);
    s.Field("Space", Key{2}, &Self::Space).Apply(&Self::OnSpace).Legacy(&Old::Space);
    // The numbers repeat the keys of the two fields above; Space, a plain value, gets no entries.
    SubFieldEntries::Add(s, "VelocityOverLifetimeModule", 0, &Self::VelocityOverLifetimeModule);
    SubFieldEntries::Add(s, "LinearSpeed", 1, &Self::LinearSpeed);
}

void QVParticleVelocityOverLifetimeModuleComponent::Awake() {
    // Starting from the switch reaches the other handlers as well. The engine system has to exist
    // by now, or the null test ends the call and nothing is sent until a handler runs again.
    OnVelocityOverLifetimeModule();
}

void QVParticleVelocityOverLifetimeModuleComponent::OnVelocityOverLifetimeModule() {
    if (!Engine()) return;
    // This must come first, because OnSpace and OnLinearSpeed test the engine's flag and not the
    // property. Called earlier, on a change from off to on, they would still see false and the
    // engine would keep its old space and velocity.
    Engine()->velocityOverLifetime.enabled = VelocityOverLifetimeModule().Enable;
    OnSpace();
    OnLinearSpeed();
}

void QVParticleVelocityOverLifetimeModuleComponent::OnLinearSpeed() {
    if (Engine() && Engine()->velocityOverLifetime.enabled) {
        SetAxes(GetMinMaxCurvesForParticleFourVector3Switch(LinearSpeed(), false, true),
                Engine()->velocityOverLifetime.velocity);
    }
}

void QVParticleVelocityOverLifetimeModuleComponent::OnSpace() {
    if (Engine() && Engine()->velocityOverLifetime.enabled) {
        // The cast carries the bare number across, so the stored enum and the engine's enum must
        // number their spaces alike.
        Engine()->velocityOverLifetime.space = static_cast<effects::SimulationSpace>(Space());
    }
}

QVParticleLimitOverLifetimeModuleComponent::QVParticleLimitOverLifetimeModuleComponent(QVEntity& entity)
    : QVParticleModuleComponent(entity, SchemaOf<QVParticleLimitOverLifetimeModuleComponent>()) {}

void QVParticleLimitOverLifetimeModuleComponent::Describe(Schema<QVParticleLimitOverLifetimeModuleComponent>& s) {
    using Self = QVParticleLimitOverLifetimeModuleComponent;
    using Old = legacy::ParticleLimitOverLifetimeModuleComponent;
    s.Component("ParticleLimitOverLifetimeModule", ParticleLimitOverLifetimeModuleComponentIndex);
    s.Field("LimitVelocityOverLifetimeModule", Key{0}, &Self::LimitVelocityOverLifetimeModule)
        .Always()
        .Apply(&Self::OnLimitVelocityOverLifetimeModule)
        .Legacy(&Old::LimitVelocityOverLifetimeModule);
    // Neither this field nor SingleSpeed has an Apply handler: a change to them stays in the
    // component, and the engine's limit is filled from VecSpeed.
    s.Field("SeparateAxes", Key{1}, &Self::SeparateAxes).Legacy(&Old::SeparateAxes);
    s.Field("SingleSpeed", Key{2}, &Self::SingleSpeed).Always().Legacy(&Old::SingleSpeed);
    s.Field("VecSpeed", Key{3}, &Self::VecSpeed).Always().Apply(&Self::OnVecSpeed).Legacy(&Old::VecSpeed);
    s.Field("Dampen", Key{4}, &Self::Dampen).Apply(&Self::OnDampen).Legacy(&Old::Dampen);
    s.Field("SpaceType", Key{5}, &Self::SpaceType).Apply(&Self::OnSpaceType).Legacy(&Old::SpaceType);
    s.Field("Drag", Key{6}, &Self::Drag).Always().Apply(&Self::OnDrag).Legacy(&Old::Drag);
    SubFieldEntries::Add(s, "LimitVelocityOverLifetimeModule", 0, &Self::LimitVelocityOverLifetimeModule);
    SubFieldEntries::Add(s, "SingleSpeed", 2, &Self::SingleSpeed);
    SubFieldEntries::Add(s, "VecSpeed", 3, &Self::VecSpeed);
    SubFieldEntries::Add(s, "Drag", 6, &Self::Drag);
}

void QVParticleLimitOverLifetimeModuleComponent::Awake() {
    OnLimitVelocityOverLifetimeModule();
}

void QVParticleLimitOverLifetimeModuleComponent::OnLimitVelocityOverLifetimeModule() {
    if (!Engine()) return;
    // Set before the four handlers below, which read it back from the engine to decide whether to
    // act.
    Engine()->limitVelocityOverLifetime.enabled = LimitVelocityOverLifetimeModule().Enable;
    OnDampen();
    OnSpaceType();
    OnVecSpeed();
    OnDrag();
}

void QVParticleLimitOverLifetimeModuleComponent::OnVecSpeed() {
    if (Engine() && Engine()->limitVelocityOverLifetime.enabled) {
        SetAxes(GetMinMaxCurvesForParticleFourVector3Switch(VecSpeed(), false, true),
                Engine()->limitVelocityOverLifetime.limit);
    }
}

void QVParticleLimitOverLifetimeModuleComponent::OnDampen() {
    // If Dampen is set to 0.5 while the module is off, the engine keeps its old value; when the
    // switch turns on, OnLimitVelocityOverLifetimeModule calls this again and 0.5 arrives.
    if (Engine() && Engine()->limitVelocityOverLifetime.enabled) Engine()->limitVelocityOverLifetime.dampen = Dampen();
}

void QVParticleLimitOverLifetimeModuleComponent::OnSpaceType() {
    if (Engine() && Engine()->limitVelocityOverLifetime.enabled) {
        Engine()->limitVelocityOverLifetime.space = static_cast<effects::SimulationSpace>(SpaceType());
    }
}

void QVParticleLimitOverLifetimeModuleComponent::OnDrag() {
    if (Engine() && Engine()->limitVelocityOverLifetime.enabled) {
        // This conversion yields a curve to assign each time, unlike the three-axis one, which may
        // yield nothing and leave the old curves.
        Engine()->limitVelocityOverLifetime.drag = GetMinMaxCurveForParticleFourValueSwitch(Drag(), false);
    }
}

// Both gradient slots start out filled, so OnColor has something to convert in either gradient
// mode before a colour has been set.
QVParticleColorOverLifetimeModuleComponent::QVParticleColorOverLifetimeModuleComponent(QVEntity& entity)
    : QVParticleModuleComponent(entity, SchemaOf<QVParticleColorOverLifetimeModuleComponent>()),
      Color(this, {ParticleGradientType::Gradient, SharedEmptyGradient(), SharedEmptyGradient()}) {}

void QVParticleColorOverLifetimeModuleComponent::Describe(Schema<QVParticleColorOverLifetimeModuleComponent>& s) {
    using Self = QVParticleColorOverLifetimeModuleComponent;
    using Old = legacy::ParticleColorOverLifetimeModuleComponent;
    s.Component("ParticleColorOverLifetimeModule", ParticleColorOverLifetimeModuleComponentIndex);
    s.Field("ColorOverLifetimeModule", Key{0}, &Self::ColorOverLifetimeModule)
        .Always()
        .Apply(&Self::OnColorOverLifetimeModule)
        .Legacy(&Old::ColorOverLifetimeModule);
    s.Field("Color", Key{1}, &Self::Color).Always().Apply(&Self::OnColor).Legacy(&Old::Color);
    SubFieldEntries::Add(s, "ColorOverLifetimeModule", 0, &Self::ColorOverLifetimeModule);
    SubFieldEntries::Add(s, "Color", 1, &Self::Color);
}

void QVParticleColorOverLifetimeModuleComponent::Awake() {
    OnColorOverLifetimeModule();
}

void QVParticleColorOverLifetimeModuleComponent::Clone(QVComponent& target) const {
    // The cast is unchecked, so the target must be of this same class. The properties are listed
    // by hand: one added to the class must be added here too, or the copy will not receive it.
    auto& copy = static_cast<QVParticleColorOverLifetimeModuleComponent&>(target);
    copy.ColorOverLifetimeModule.Set(ColorOverLifetimeModule());
    // The gradients go through ParticleUtil::Clone, while the switch above is set as it is, so
    // that the copy does not lean on this component's gradients.
    copy.Color.Set(ParticleUtil::Clone(Color()));
}

void QVParticleColorOverLifetimeModuleComponent::OnColorOverLifetimeModule() {
    if (!Engine()) return;
    // OnColor tests the property and not this flag, so its result does not hang on the order here,
    // unlike in the other four modules.
    Engine()->colorOverLifetime.enabled = ColorOverLifetimeModule().Enable;
    OnColor();
}

void QVParticleColorOverLifetimeModuleComponent::OnColor() {
    if (!Engine() || !ColorOverLifetimeModule().Enable) return;
    const ParticleTwoGradientSwitch& color = Color();
    effects::MinMaxGradient& engine = Engine()->colorOverLifetime.color;
    // Two gradient types are carried over; with any other, the engine keeps the colour it had. In
    // the single mode colorTwo is not sent but stays in the property, ready for a change of type.
    if (color.GradientType == ParticleGradientType::Gradient) {
        engine = effects::MinMaxGradient::Of(ParticleUtil::ToGradient(color.colorOne));
    } else if (color.GradientType == ParticleGradientType::RandomBetweenTwoGradients) {
        // Mode and gradients are replaced in one assignment, so nothing of an earlier single
        // gradient remains: a member not named here takes its default.
        engine = {.mode = effects::ColorMode::TwoGradients,
                  .gradient = ParticleUtil::ToGradient(color.colorOne),
                  .maxGradient = ParticleUtil::ToGradient(color.colorTwo)};
    }
}

QVParticleSizeOverLifetimeModuleComponent::QVParticleSizeOverLifetimeModuleComponent(QVEntity& entity)
    : QVParticleModuleComponent(entity, SchemaOf<QVParticleSizeOverLifetimeModuleComponent>()) {}

void QVParticleSizeOverLifetimeModuleComponent::Describe(Schema<QVParticleSizeOverLifetimeModuleComponent>& s) {
    using Self = QVParticleSizeOverLifetimeModuleComponent;
    using Old = legacy::ParticleSizeOverLifetimeModuleComponent;
    s.Component("ParticleSizeOverLifetimeModule", ParticleSizeOverLifetimeModuleComponentIndex);
    s.Field("SizeOverLifetimeModule", Key{0}, &Self::SizeOverLifetimeModule)
        .Always()
        .Apply(&Self::OnSizeOverLifetimeModule)
        .Legacy(&Old::SizeOverLifetimeModule);
    s.Field("SizeAxes", Key{1}, &Self::SizeAxes).Legacy(&Old::SizeAxes);
    s.Field("SingleSize", Key{2}, &Self::SingleSize).Always().Legacy(&Old::SingleSize);
    s.Field("VecSize", Key{3}, &Self::VecSize).Always().Apply(&Self::OnVecSize).Legacy(&Old::VecSize);
    SubFieldEntries::Add(s, "SizeOverLifetimeModule", 0, &Self::SizeOverLifetimeModule);
    SubFieldEntries::Add(s, "SingleSize", 2, &Self::SingleSize);
    SubFieldEntries::Add(s, "VecSize", 3, &Self::VecSize);
}

void QVParticleSizeOverLifetimeModuleComponent::Awake() {
    OnSizeOverLifetimeModule();
}

void QVParticleSizeOverLifetimeModuleComponent::Clone(QVComponent& target) const {
    auto& copy = static_cast<QVParticleSizeOverLifetimeModuleComponent&>(target);
    copy.SizeOverLifetimeModule.Set(SizeOverLifetimeModule());
    copy.SizeAxes.Set(SizeAxes());
    copy.SingleSize.Set(SingleSize());
    // VecSize is the one property here that is cloned before it is set; the three above are passed
    // on as they are.
    copy.VecSize.Set(ParticleUtil::Clone(VecSize()));
}

void QVParticleSizeOverLifetimeModuleComponent::OnSizeOverLifetimeModule() {
    if (!Engine()) return;
    // The flag goes first because OnVecSize reads it. Switched on, the sizes are sent at once;
    // switched off, the call returns and the engine keeps its last curves.
    Engine()->sizeOverLifetime.enabled = SizeOverLifetimeModule().Enable;
    OnVecSize();
}

void QVParticleSizeOverLifetimeModuleComponent::OnVecSize() {
    if (Engine() && Engine()->sizeOverLifetime.enabled) {
        // The size container has its own converter, without the two flags that the vector
        // containers take. It too may yield no axes, and the engine's sizes then stay unchanged.
        SetAxes(ParticleUtil::GetMinMaxCurvesForMinoritySwitch(VecSize()), Engine()->sizeOverLifetime.size);
    }
}

QVParticleRotationOverLifetimeModuleComponent::QVParticleRotationOverLifetimeModuleComponent(QVEntity& entity)
    : QVParticleModuleComponent(entity, SchemaOf<QVParticleRotationOverLifetimeModuleComponent>()) {}

void QVParticleRotationOverLifetimeModuleComponent::Describe(Schema<QVParticleRotationOverLifetimeModuleComponent>& s) {
    using Self = QVParticleRotationOverLifetimeModuleComponent;
    using Old = legacy::ParticleRotationOverLifetimeModuleComponent;
    s.Component("ParticleRotationOverLifetimeModule", ParticleRotationOverLifetimeModuleComponentIndex);
    s.Field("RotationOverLifetimeModule", Key{0}, &Self::RotationOverLifetimeModule)
        .Always()
        .Apply(&Self::OnRotationOverLifetimeModule)
        .Legacy(&Old::RotationOverLifetimeModule);
    s.Field("RotationAxes", Key{1}, &Self::RotationAxes).Legacy(&Old::RotationAxes);
    s.Field("SingleAngularVelocity", Key{2}, &Self::SingleAngularVelocity).Always().Legacy(&Old::SingleAngularVelocity);
    s.Field("VecAngularVelocity", Key{3}, &Self::VecAngularVelocity)
        .Always()
        .Apply(&Self::OnVecAngularVelocity)
        .Legacy(&Old::VecAngularVelocity);
    SubFieldEntries::Add(s, "RotationOverLifetimeModule", 0, &Self::RotationOverLifetimeModule);
    SubFieldEntries::Add(s, "SingleAngularVelocity", 2, &Self::SingleAngularVelocity);
    SubFieldEntries::Add(s, "VecAngularVelocity", 3, &Self::VecAngularVelocity);
}

void QVParticleRotationOverLifetimeModuleComponent::Awake() {
    OnRotationOverLifetimeModule();
}

void QVParticleRotationOverLifetimeModuleComponent::OnRotationOverLifetimeModule() {
    if (!Engine()) return;
    // OnVecAngularVelocity reads this flag back, so writing it afterwards would drop the
    // velocities at the moment the module is turned on.
    Engine()->rotationOverLifetime.enabled = RotationOverLifetimeModule().Enable;
    OnVecAngularVelocity();
}

void QVParticleRotationOverLifetimeModuleComponent::OnVecAngularVelocity() {
    if (Engine() && Engine()->rotationOverLifetime.enabled) {
        // The first flag is true here but false for LinearSpeed and VecSpeed, so angular velocity
        // is converted differently from them; keep the difference when copying one of these calls.
        SetAxes(GetMinMaxCurvesForParticleFourVector3Switch(VecAngularVelocity(), true, true),
                Engine()->rotationOverLifetime.angularVelocity);
    }
}

}  // namespace qv
