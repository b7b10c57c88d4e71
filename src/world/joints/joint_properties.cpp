/*
 * An anchor is stored in one form, in units of its part's scale, and the forms in metres and in
 * the world are worked out from it at each read. Setting one of those converts back and writes
 * Anchor or ConnectedAnchor, whose change handler wakes the connected body, lets the kind of joint
 * react and tells the editor. The spaces are built anew for each call from the ends' current
 * transforms, so a moved or resized part needs no update here.
 */
#include "world/joints/joint_properties.h"

#include "world/joints/joint.h"
#include "world/parts/scene_primitive.h"

// QVJointComponent: the schema and the spaces of the anchors. The engine joint is in joint_component.cpp.

namespace qv {
namespace {

constexpr ScriptIndex kAnchor{101};
constexpr ScriptIndex kConnectedAnchor{102};
constexpr ScriptIndex kSelfAnchorPosition{107};
constexpr ScriptIndex kSelfAnchorWorldPosition{108};
constexpr ScriptIndex kTargetAnchorPosition{109};
constexpr ScriptIndex kTargetAnchorWorldPosition{110};

/// The space of the object that an anchor lies on. Without such an object, every conversion changes nothing.
class AnchorSpace {
public:
    explicit AnchorSpace(const QVEntity* entity) {
        if (const auto* object = dynamic_cast<const QVBasePrimitive*>(entity)) {
            position_ = object->Transform.WorldPosition();
            rotation_ = object->Transform.WorldRotation();
            scale_ = object->Transform.GetUGOScale();
        }
    }

    Vector3 ToMetres(Vector3 anchor) const { return Vector3::Scale(scale_, anchor); }
    // Undoes ToMetres axis by axis, so no axis of the scale may be 0. With a scale of (2, 1, 4),
    // the point (1, 0, 2) gives the anchor (0.5, 0, 0.5).
    Vector3 FromMetres(Vector3 point) const { return {point.x / scale_.x, point.y / scale_.y, point.z / scale_.z}; }
    // Scales, then rotates, then shifts; FromWorld undoes these in reverse order. The anchor (0.5,
    // 0, 0.5) on an unrotated part at (10, 0, 0) with a scale of (2, 1, 4) lies at (11, 0, 2).
    Vector3 ToWorld(Vector3 anchor) const { return position_ + rotation_ * ToMetres(anchor); }
    Vector3 FromWorld(Vector3 point) const { return FromMetres(rotation_.Inverse() * (point - position_)); }

private:
    Vector3 position_;
    Quaternion rotation_;
    Vector3 scale_ = Vector3::One();
};

AnchorSpace ParentSpace(const QVJointComponent& joint) {
    return AnchorSpace(joint.Entity().GetParent());
}

AnchorSpace TargetSpace(const QVJointComponent& joint) {
    // While the target's GUID finds no such object, the space is the neutral one: a target anchor
    // set in metres or in the world is then stored just as given.
    return AnchorSpace(joint.Entity().Resolve(joint.ConnectedTarget()));
}

void TellEditor(QVComponent& component, std::initializer_list<ScriptIndex> indices) {
    for (const ScriptIndex index : indices) component.ReplaceStudioProperty(index.value);
}

}  // namespace

void QVJointComponent::Describe(Schema<QVJointComponent>& s) {
    using Self = QVJointComponent;
    using Old = legacy::JointBaseComponent;
    s.Field("ConnectedTarget", {Key{0}, ScriptIndex{100}}, &Self::ConnectedTarget)
        .Setter(&Self::SetGoTreeId)
        .Reference()
        .Legacy(&Old::GoTreeId);
    // There is no storage key here. A kind that saves its anchors adds one through
    // InheritWithAnchors: 1 for this row, 2 for ConnectedAnchor.
    s.Field("Anchor", kAnchor, &Self::Anchor).OnChange([](Self& self) {
        self.WakeConnectedBody();
        self.OnAnchor();
        // The two derived rows have no change handler of their own, so they are announced together
        // with the stored one.
        TellEditor(self, {kAnchor, kSelfAnchorPosition, kSelfAnchorWorldPosition});
    });
    s.Field("ConnectedAnchor", kConnectedAnchor, &Self::ConnectedAnchor).OnChange([](Self& self) {
        self.WakeConnectedBody();
        self.OnConnectedAnchor();
        TellEditor(self, {kConnectedAnchor, kTargetAnchorPosition, kTargetAnchorWorldPosition});
    });
    // Keys 3 and 4 are taken, though no property stands behind them; another row must not use
    // them.
    s.Dropped<float>("BreakForce", Key{3});
    s.Dropped<float>("BreakTorque", Key{4});
    s.Field("EnableCollision", {Key{5}, ScriptIndex{105}}, &Self::EnableCollision)
        .OnChange([](Self& self) {
            // Without an engine joint nothing is lost: Connect passes the property on when it
            // makes or reuses one.
            if (self.engineJoint_) self.engineJoint_->SetBodiesCollide(self.EnableCollision());
        })
        .Legacy(&Old::EnableCollision);
    s.Field("Visualize", ScriptIndex{106}, &Self::Visualize).OnChange(&Self::OnVisualize).Legacy(&Old::Visualize);

    s.Accessor("SelfAnchorPosition", kSelfAnchorPosition, &Self::SelfAnchorPosition, &Self::SetSelfAnchorPosition);
    s.Accessor("SelfAnchorWorldPosition", kSelfAnchorWorldPosition, &Self::SelfAnchorWorldPosition,
               &Self::SetSelfAnchorWorldPosition);
    s.Accessor("TargetAnchorPosition", kTargetAnchorPosition, &Self::TargetAnchorPosition,
               &Self::SetTargetAnchorPosition);
    s.Accessor("TargetAnchorWorldPosition", kTargetAnchorWorldPosition, &Self::TargetAnchorWorldPosition,
               &Self::SetTargetAnchorWorldPosition);

    // These four results belong to one engine joint, so a copied joint has to get its own. A kind
    // that stores them gives them keys in its own schema.
    s.Field("JointConnectAnchor", &Self::JointConnectAnchor).NoClone().OnChange(&Self::OnJointConnectedAnchor);
    s.Field("JointAxis", &Self::JointAxis).NoClone().OnChange(&Self::OnJointAxis);
    s.Field("PositionDirection", &Self::PositionDirection).NoClone();
    s.Field("RotationEuler", &Self::RotationEuler).NoClone();
}

Vector3 QVJointComponent::SelfAnchorPosition() const {
    return ParentSpace(*this).ToMetres(Anchor());
}

void QVJointComponent::SetSelfAnchorPosition(Vector3 position) {
    Anchor.Set(ParentSpace(*this).FromMetres(position));
}

Vector3 QVJointComponent::SelfAnchorWorldPosition() const {
    return ParentSpace(*this).ToWorld(Anchor());
}

void QVJointComponent::SetSelfAnchorWorldPosition(Vector3 position) {
    Anchor.Set(ParentSpace(*this).FromWorld(position));
}

Vector3 QVJointComponent::TargetAnchorPosition() const {
    return TargetSpace(*this).ToMetres(ConnectedAnchor());
}

void QVJointComponent::SetTargetAnchorPosition(Vector3 position) {
    ConnectedAnchor.Set(TargetSpace(*this).FromMetres(position));
}

Vector3 QVJointComponent::TargetAnchorWorldPosition() const {
    return TargetSpace(*this).ToWorld(ConnectedAnchor());
}

void QVJointComponent::SetTargetAnchorWorldPosition(Vector3 position) {
    ConnectedAnchor.Set(TargetSpace(*this).FromWorld(position));
}

float QVJointComponent::GetAnchorsDistance() const {
    // Measured in the world, since the two ends can differ in scale and rotation. Without a
    // target, ConnectedAnchor itself is taken as the world point.
    return Vector3::Distance(SelfAnchorWorldPosition(), TargetAnchorWorldPosition());
}

}  // namespace qv
