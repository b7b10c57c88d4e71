/*
 * Makes a rope out of the engine's spring joint: the anchors move freely between
 * ProjectionDistance and Length, and past that a very high stiffness holds them. Build settles the
 * length, connects the joint and only then applies the settings, since ApplySettings does nothing
 * without an engine joint. Moved anchors are placed anew and their distance is reported, but
 * Length stays.
 */
#include "world/joints/kinds/rope_joint.h"

#include "core/object_model/placed/engine_object_factory.h"
#include "engine/physics/joints.h"
#include "world/joints/joint_properties.h"
#include "world/joints/visuals/rope_behaviour.h"

namespace qv {
namespace {

constexpr float kStiffness = 1e12f;
// In metres, the tolerance at full Restitution: 0.5 gives 0.05, and anything above 1 counts as 1.
constexpr float kGreatestGive = 0.1f;

}  // namespace

QVRopeJointComponent::QVRopeJointComponent(QVJoint& joint)
    : QVDrawnJointComponent(joint, SchemaOf<QVRopeJointComponent>(), 0.5f) {}

void QVRopeJointComponent::Describe(Schema<QVRopeJointComponent>& s) {
    using Self = QVRopeJointComponent;
    using Old = legacy::RopeJointComponent;
    s.Component("RopeJoint", RopeJointComponentIndex);
    InheritWithAnchors(s, Key{15}, Key{17});
    CurrentDistanceRow(s).Legacy(&Old::CurrentDistance);

    const auto setting = [&](std::string_view name, Key key, auto field, auto old) {
        return s.Field(name, key, field).OnChange(&Self::ApplySettings).Legacy(old);
    };
    setting("Length", Key{7}, &Self::Length, &Old::Length).Range(0, RopeBehaviour::kMaxLength).OnChange(&Self::Restyle);
    setting("Restitution", Key{8}, &Self::Restitution, &Old::Restitution).ReadOnly();
    setting("Damper", Key{9}, &Self::Damper, &Old::Damper);
    setting("ProjectionDistance", Key{10}, &Self::ProjectionDistance, &Old::ProjectionDistance);
    s.Field("ProjectionAngle", Key{11}, &Self::ProjectionAngle).Legacy(&Old::ProjectionAngle);
    s.Field("Thickness", Key{12}, &Self::Thickness).Range(0, 5).OnChange(&Self::Restyle).Legacy(&Old::Thickness);
    s.Field("Color", Key{14}, &Self::Color).Color255().OnChange(&Self::Restyle).Legacy(&Old::Color);
    s.Field("StartLength", Key{16}, &Self::StartLength).Legacy(&Old::StartLength);
}

void QVRopeJointComponent::Build(const Link& link) {
    const float distance = GetAnchorsDistance();
    // A StartLength above zero shows that the rope has held before, so its length is left alone.
    // For a new rope with anchors 4 apart, a Length of 0 makes both values 4, while a Length of 1
    // stays and is recorded as StartLength.
    if (!HoldsJointOn(link.own) && StartLength() <= 0) {
        if (Length() <= 0) Length.Set(distance);
        StartLength.Set(Length());
    }
    Connect<physics::SpringJoint>(link);
    PlaceBothAnchors(link);
    ApplySettings();
    // This is the gap between the anchors, not the limit: a slack rope with a Length of 5 may
    // report 3.
    CurrentDistance.Set(distance);
}

void QVRopeJointComponent::OnAnchor() {
    const std::optional<Link> link = BuiltLink();
    if (!link) return;
    PlaceBothAnchors(*link);
    CurrentDistance.Set(GetAnchorsDistance());
}

void QVRopeJointComponent::ApplySettings() {
    if (auto* rope = EngineJoint<physics::SpringJoint>()) {
        // ProjectionDistance takes the place of a spring's minimum distance, and Length that of
        // its maximum.
        rope->SetSettings(
            {kStiffness, Damper(), ProjectionDistance(), Length(), Clamp01(Restitution()) * kGreatestGive});
    }
}

JointVisual& QVRopeJointComponent::MakeVisual() {
    return EngineObjectFactory::CreateGameObject("Rope", Owner()).AddComponent<RopeBehaviour>(*this);
}

}  // namespace qv
