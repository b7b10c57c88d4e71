#include "engine/ragdoll/muscle.h"

#include <cstring>
#include <numbers>

#include "engine/base/prefetch_lines.h"

namespace qv::anim {
namespace {

constexpr float kMaxSpin = 40;
constexpr float kAngularDrag = 1;
/// An animated offset must differ from the anchor by this many metres to move it.
constexpr float kAnchorTolerance = 0.005f;

template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

/// The axis of the shortest turn between two rotations, times its angle in radians.
Vector3 TurnBetween(Quaternion from, Quaternion to) {
    float degrees = 0;
    Vector3 axis;
    (to * from.Inverse()).ToAngleAxis(degrees, axis);
    return axis * (DeltaAngle(0, degrees) * std::numbers::pi_v<float> / 180);
}

}  // namespace

Muscle::Muscle(Node& node, Node& target, Muscle* parent, const MuscleSettings& settings)
    : target_(target), settings_(settings), node_(node), parent_(parent) {
    MoveToTarget();
    body_ = &node.AddComponent<physics::Body>();
    body_->SetMass(settings.mass);
    body_->SetMaxAngularVelocity(kMaxSpin);
    body_->SetAngularDrag(kAngularDrag);
    if (parent) {
        joint_ = &node.AddComponent<physics::BallJoint>();
        joint_->SetAxis(settings.twistAxis);
        joint_->SetConnectedBody(&parent->GetBody());
        rest_ = parent->GetNode().Rotation().Inverse() * node.Rotation();
    }
}

void Muscle::SetConnectedAnchor(Vector3 anchor) {
    if (!joint_) {
        return;
    }
    // A joint takes the pose in which it is changed as its rest pose.
    const Quaternion rotation = node_->LocalRotation();
    node_->SetRotation(parent_->GetNode().Rotation() * rest_);
    joint_->SetAutoConnectedAnchor(false);
    joint_->SetConnectedAnchor(anchor);
    node_->SetLocalRotation(rotation);
}

void Muscle::MoveToTarget() {
    if (target_) {
        MoveTo(TargetPose());
    }
}

void Muscle::MoveTo(const Pose& bone) {
    if (physics::Body* body = body_.Get()) {
        body->PlaceNode(bone.position, bone.rotation);
    } else {
        node_->SetPositionAndRotation(bone.position, bone.rotation);
    }
    lastGoal_.reset();
}

void Muscle::Carry(const Pose& bone) {
    // Placed again on a bone where it was placed last, with nothing about its node moved since, the node would work
    // out the same local pose and keep it. The body would still be told, and sync to the pose it has: the body hears
    // of every change of its node itself, and a change of what it syncs besides, such as a listener that comes or
    // starts, changes the tree's mark. A pose that is not finite is refused and logged on every move, so it is tried.
    Node& node = *node_;
    if (carried_ && SameBits(carried_->bone.position, bone.position) &&
        SameBits(carried_->bone.rotation, bone.rotation) && carried_->changed == node.LastChange() &&
        carried_->reshaped == Node::LastReshape()) {
        lastGoal_.reset();
        return;
    }
    MoveTo(bone);
    if (bone.position.IsFinite() && bone.rotation.IsFinite()) {
        carried_ = Carried{bone, node.LastChange(), Node::LastReshape()};
    } else {
        carried_.reset();
    }
}

void Muscle::Prefetch() const {
    PrefetchObject(*this, true);
    if (const Node* target = target_.Get()) PrefetchObject(*target, true);
    if (const Node* node = node_.Get()) PrefetchObject(*node);
}

void Muscle::ClearVelocities() {
    body_->SetVelocity({});
    body_->SetAngularVelocity({});
}

float Muscle::Lag() const {
    return lastGoal_ ? Vector3::Distance(*lastGoal_, body_->Position()) : 0;
}

void Muscle::ReadTarget(const Node& root) {
    Aim(TargetPose(), root.Position(), root.Rotation().Inverse());
}

void Muscle::Aim(const Pose& bone, const Vector3& rootPosition, const Quaternion& toRoot) {
    animated_ = {toRoot * (bone.position - rootPosition), toRoot * bone.rotation};
}

Muscle::Pose Muscle::AnimatedPose(const Node& root) const {
    return {root.Position() + root.Rotation() * animated_.position, root.Rotation() * animated_.rotation};
}

void Muscle::PullToward(const Pose& goal, float strength, float seconds) {
    lastGoal_ = goal.position;
    if (!(strength > 0)) {
        return;
    }
    // At full strength the body arrives within the step. Below that this is a damped spring.
    const Vector3 offset = goal.position + goal.rotation * body_->CenterOfMass() - body_->WorldCenterOfMass();
    const Vector3 turn = TurnBetween(body_->Rotation(), goal.rotation);
    body_->SetVelocity(Vector3::Lerp(body_->Velocity(), offset * (strength / seconds), strength));
    body_->SetAngularVelocity(Vector3::Lerp(body_->AngularVelocity(), turn * (strength / seconds), strength));
}

void Muscle::Flex(const physics::Drive& drive, bool limited, bool followTranslation) {
    if (!joint_) {
        return;
    }
    const Quaternion toParent = parent_->animated_.rotation.Inverse();
    joint_->SetDrive(drive);
    joint_->SetLimits(limited ? std::optional(settings_.limits) : std::nullopt);
    if (drive.spring > 0) {
        joint_->SetTargetRotation(rest_.Inverse() * toParent * animated_.rotation);
    }
    const Vector3 offset = toParent * (animated_.position - parent_->animated_.position);
    if (followTranslation && Vector3::Distance(offset, ConnectedAnchor()) > kAnchorTolerance) {
        SetConnectedAnchor(offset);
    }
}

}  // namespace qv::anim
