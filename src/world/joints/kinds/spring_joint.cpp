/*
 * Connects two parts with the engine's spring joint, which rests between MinDistance and
 * MaxDistance, and draws it as a coil. The setters and Build keep the two distances in order, and
 * ApplySettings hands all five physical values over together. Moved anchors are just placed anew,
 * and changes of the look go to Restyle without touching the engine joint.
 */
#include "world/joints/kinds/spring_joint.h"

#include "core/object_model/placed/engine_object_factory.h"
#include "engine/physics/joints.h"
#include "world/joints/joint_properties.h"
#include "world/joints/visuals/spring_behaviour.h"

namespace qv {

QVSpringJointComponent::QVSpringJointComponent(QVJoint& joint)
    : QVDrawnJointComponent(joint, SchemaOf<QVSpringJointComponent>(), 0.5f) {}

void QVSpringJointComponent::Describe(Schema<QVSpringJointComponent>& s) {
    using Self = QVSpringJointComponent;
    using Old = legacy::SpringJointComponent;
    s.Component("SpringJoint", SpringJointComponentIndex);
    InheritWithAnchors(s, Key{15}, Key{16});

    // Rows made here accept nothing below zero, and a change of one sends the whole set to the
    // engine again.
    const auto setting = [&](std::string_view name, Key key, auto field, auto old) {
        return s.Field(name, key, field).Min(0).OnChange(&Self::ApplySettings).Legacy(old);
    };
    setting("Spring", Key{6}, &Self::Spring, &Old::Spring);
    setting("Damper", Key{7}, &Self::Damper, &Old::Damper);
    setting("MinDistance", Key{8}, &Self::MinDistance, &Old::MinDistance).Setter(&Self::SetMinDistance);
    setting("MaxDistance", Key{9}, &Self::MaxDistance, &Old::MaxDistance).Setter(&Self::SetMaxDistance);
    setting("Tolerance", Key{10}, &Self::Tolerance, &Old::Tolerance);
    s.Field("Coils", Key{11}, &Self::Coils).Range(1, 10).OnChange(&Self::Restyle).Legacy(&Old::Coils);
    s.Field("Thickness", Key{12}, &Self::Thickness).Range(0, 5).OnChange(&Self::Restyle);
    s.Field("Radius", Key{13}, &Self::Radius).Range(0, 10).OnChange(&Self::Restyle).Legacy(&Old::Radius);
    s.Field("Color", Key{14}, &Self::Color).Color255().OnChange(&Self::Restyle).Legacy(&Old::Color);
}

void QVSpringJointComponent::SetMinDistance(float distance) {
    // With a maximum of 4, a minimum of 6 is cut to 4 if bounds are ordered at once. Otherwise 6
    // is stored, as its own maximum may not have been set yet.
    MinDistance.Assign(OrdersBoundsAtOnce() ? std::min(distance, MaxDistance()) : distance);
}

void QVSpringJointComponent::SetMaxDistance(float distance) {
    // From 2 and 5, a new maximum of 1 makes both 1. Setting the maximum to the value it has skips
    // this, so a minimum stored above it survives.
    if (distance != MaxDistance() && distance < MinDistance()) MinDistance.Assign(distance);
    MaxDistance.Assign(distance);
}

void QVSpringJointComponent::Build(const Link& link) {
    // Orders what the setters let through before the engine sees it: 6 and 4 become 4 and 4.
    MinDistance.Store(std::min(MinDistance(), MaxDistance()));
    Connect<physics::SpringJoint>(link);
    PlaceBothAnchors(link);
    ApplySettings();
}

void QVSpringJointComponent::OnAnchor() {
    if (const std::optional<Link> link = BuiltLink()) PlaceBothAnchors(*link);
}

void QVSpringJointComponent::ApplySettings() {
    // Changes made before the joint is built are only stored; the call at the end of Build applies
    // them.
    if (auto* spring = EngineJoint<physics::SpringJoint>()) {
        spring->SetSettings({Spring(), Damper(), MinDistance(), MaxDistance(), Tolerance()});
    }
}

JointVisual& QVSpringJointComponent::MakeVisual() {
    return EngineObjectFactory::CreateGameObject("Spring", Owner()).AddComponent<SpringBehaviour>(*this);
}

}  // namespace qv
