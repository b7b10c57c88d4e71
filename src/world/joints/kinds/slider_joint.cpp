/*
 * Builds an engine slider along the line between the anchors, and turns limits on their distance
 * into limits on the travel from the rest pose. Build and OnAnchor share RefreshSlider, which sets
 * the axis, measures distance_ and applies the limits. That order is needed, as the sign of
 * distance_ depends on the axis and the limits depend on distance_. A changed limit or Restitution
 * runs ApplyLimits alone.
 */
#include "world/joints/kinds/slider_joint.h"

#include "engine/physics/joints.h"
#include "world/joints/joint_properties.h"

namespace qv {
namespace {

/// A smaller turn, in degrees, leaves the axis as it is.
constexpr float kAxisTolerance = 0.01f;
/// The travel that is left between equal limits.
constexpr float kLeastTravel = 0.01f;

}  // namespace

QVSliderJointComponent::QVSliderJointComponent(QVJoint& joint)
    : QVJointComponent(joint, SchemaOf<QVSliderJointComponent>()) {}

void QVSliderJointComponent::Describe(Schema<QVSliderJointComponent>& s) {
    using Self = QVSliderJointComponent;
    using Old = legacy::SliderJointComponent;
    s.Component("SliderJoint", SliderJointComponentIndex);
    InheritWithAnchors(s, Key{14}, Key{15});
    s.Inherited(&Self::JointAxis).StoredAs(Key{16});
    CurrentDistanceRow(s).ReadOnly().Legacy(&Old::CurrentDistance);
    s.Field("CurrentVelocity", Key{7}, &Self::CurrentVelocity).Legacy(&Old::CurrentVelocity);
    // From a file, a peer or an original, the upper limit that goes with a lower one has yet to follow.
    s.Field("DLowerLimit", Key{8}, &Self::DLowerLimit)
        .ScriptSetter([](Self& self, float limit) { self.DLowerLimit.Assign(std::min(limit, self.DUpperLimit())); })
        .OnChange(&Self::ApplyLimits)
        .Legacy(&Old::DLowerLimit);
    s.Field("DUpperLimit", Key{9}, &Self::DUpperLimit)
        .Setter(&Self::SetDUpperLimit)
        .OnChange(&Self::ApplyLimits)
        .Legacy(&Old::DUpperLimit);
    s.Field("Restitution", Key{10}, &Self::Restitution)
        .ReadOnly()
        .OnChange(&Self::ApplyLimits)
        .Legacy(&Old::Restitution);
    s.Field("Damper", Key{11}, &Self::Damper).Legacy(&Old::Damper);
    s.Field("ProjectionDistance", Key{12}, &Self::ProjectionDistance).Legacy(&Old::ProjectionDistance);
    s.Field("ProjectionAngle", Key{13}, &Self::ProjectionAngle).Legacy(&Old::ProjectionAngle);
}

void QVSliderJointComponent::SetDUpperLimit(float limit) {
    // The lower limit gives way first: from -5 and 5, a new upper limit of -8 makes both -8.
    if (limit < DLowerLimit()) DLowerLimit.Assign(limit);
    DUpperLimit.Assign(limit);
}

void QVSliderJointComponent::Build(const Link& link) {
    // Orders a pair that was stored the wrong way round: 6 and 2 become 2 and 2.
    DLowerLimit.Store(std::min(DLowerLimit(), DUpperLimit()));
    Connect<physics::SliderJoint>(link).SetAutoConnectedAnchor(true);
    RefreshSlider(link);
}

void QVSliderJointComponent::OnAnchor() {
    if (const std::optional<Link> link = BuiltLink()) RefreshSlider(*link);
}

void QVSliderJointComponent::RefreshSlider(const Link& link) {
    // Needs the engine joint: Build calls this after Connect, and OnAnchor only with a built link.
    physics::Joint& slider = *ConnectedEngineJoint();
    const Vector3 span = link.own.GetNode().InverseTransformDirection(WorldConnectedAnchor(link) - WorldAnchor(link));
    slider.SetAnchor(BodyAnchor(link));
    if (Vector3::Angle(slider.Axis(), span) > kAxisTolerance) slider.SetAxis(span);
    SyncJointAxis();
    CurrentDistance.Set(span.Magnitude());
    // Positive if the target's anchor lies along the axis from the parent's, negative if against
    // it, and zero if the anchors coincide.
    distance_ = span.Magnitude() * Sign(Vector3::Dot(span, slider.Axis()));
    ApplyLimits();
}

void QVSliderJointComponent::ApplyLimits() {
    auto* slider = EngineJoint<physics::SliderJoint>();
    if (!slider) return;
    // With anchors 3 apart and limits of -5 and 5, the travel runs from -8 to 2.
    const float upper = DUpperLimit() - distance_;
    // Holds even while a lower limit is stored above its upper one, so the engine gets an ordered
    // pair.
    const float lower = std::min(DLowerLimit() - distance_, upper);
    // Equal limits still need some range: 2 and 2 at a distance of 2 become 0 and 0.01.
    slider->SetLimits(physics::Limits{
        .min = lower, .max = lower == upper ? upper + kLeastTravel : upper, .bounceMinVelocity = Restitution()});
}

}  // namespace qv
