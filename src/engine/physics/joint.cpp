/*
 * Keeps a frame and an anchor for each end of a joint, and turns them into world space for the
 * derived joints. Creation links the constraint to the node's own body and to the world. A later
 * change of connected body, anchor or axis goes through `CaptureRestPose`, which derives both
 * frames anew from the nodes' current poses, and `Frames` then applies them to the poses of the
 * rigid bodies. Disabling keeps the links, while destruction drops them.
 */
#include "engine/physics/joint.h"

#include "engine/physics/internal/joint_constraint.h"
#include "engine/scene/node.h"

namespace qv::physics {

using namespace internal;

namespace {

// The matrix takes its vectors as rows, so the transpose makes them the columns of the rotation.
// Axis (1, 0, 0) with secondary (1, 1, 0) gives z = (0, 0, 1) and y = (0, 1, 0).
Quaternion FrameFrom(Vector3 axis, Vector3 secondary) {
    const btVector3 x = NormalizedOr(ToBullet(axis), {1, 0, 0});
    // An axis given twice leaves a cross product of pure rounding noise, which `Normalized` turns into zero.
    const Vector3 across = FromBullet(x.cross(NormalizedOr(ToBullet(secondary), {0, 1, 0}))).Normalized();
    const btVector3 z = NormalizedOr(ToBullet(across), ToBullet(Vector3::Perpendicular(FromBullet(x))));
    return FromBullet(btTransform(btMatrix3x3(x, z.cross(x), z).transpose()).getRotation()).Normalized();
}

btTransform WorldFrame(const Rigid* rigid, Vector3 anchor, Quaternion frame) {
    if (!rigid) {
        return ToBullet(anchor, frame);
    }
    return rigid->Pose() * ToBullet(Limited(Vector3::Scale(anchor, FromBullet(rigid->scale)), kMaxCoordinate), frame);
}

}  // namespace

Joint::Joint() : constraint_(std::make_unique<JointConstraint>(*this)) {}
Joint::~Joint() = default;

Body* Joint::OwnBody() const {
    return constraint_->A() ? constraint_->A()->owner : nullptr;
}
Body* Joint::ConnectedBody() const {
    return constraint_->B() ? constraint_->B()->owner : nullptr;
}

void Joint::SetConnectedBody(Body* body) {
    if (!IsDestroyed() && body != OwnBody() && !(body && body->IsDestroyed())) {
        constraint_->Link(constraint_->A(), body ? body->rigid_.get() : nullptr);
        CaptureRestPose();
    }
}

void Joint::SetAnchor(Vector3 anchor) {
    Reconfigure(anchor_, anchor);
}
void Joint::SetConnectedAnchor(Vector3 anchor) {
    Reconfigure(connectedAnchor_, anchor);
}
void Joint::SetAxis(Vector3 axis) {
    Reconfigure(axis_, axis);
}
void Joint::SetSecondaryAxis(Vector3 axis) {
    Reconfigure(secondaryAxis_, axis);
}

void Joint::SetAutoConnectedAnchor(bool automatic) {
    // Switching it off keeps the anchor that was computed last.
    if (!std::exchange(autoConnectedAnchor_, automatic) && automatic) {
        CaptureRestPose();
    }
}

bool Joint::BodiesCollide() const {
    return constraint_->bodiesCollide;
}

void Joint::SetBodiesCollide(bool collide) {
    if (std::exchange(constraint_->bodiesCollide, collide) != collide) {
        constraint_->Reconsider();
    }
}

JointFrames Joint::Frames() const {
    return {WorldFrame(constraint_->A(), anchor_, frame_),
            WorldFrame(constraint_->B(), connectedAnchor_, connectedFrame_)};
}

void Joint::OnCreate() {
    if (!GetNode().IsDestroyed()) {
        constraint_->Link(GetNode().GetOrAddComponent<Body>().rigid_.get(), nullptr);
        CaptureRestPose();
    }
}

void Joint::OnEnable() {
    constraint_->enabled = true;
    constraint_->Reconsider();
}

void Joint::OnDisable() {
    constraint_->enabled = false;
    // Impulses left from before must not carry over to the time when the joint is enabled again.
    constraint_->impulses = {};
    constraint_->Reconsider();
}

void Joint::OnDestroy() {
    constraint_->Link(nullptr, nullptr);
}

void Joint::Wake() {
    constraint_->Wake();
}

// A value out of range leaves the old one in place. Unlike `Change`, this does not compare, so
// setting the same value again still makes the current pose the rest pose.
void Joint::Reconfigure(Vector3& field, Vector3 value) {
    if (IsInRange(value)) {
        field = value;
        CaptureRestPose();
    }
}

void Joint::CaptureRestPose() {
    const Node& node = GetNode();
    const Node* other = ConnectedBody() ? &ConnectedBody()->GetNode() : nullptr;
    frame_ = FrameFrom(axis_, secondaryAxis_);
    // Gives both ends the same world rotation now, so the turn between them counts from zero.
    connectedFrame_ = (other ? other->Rotation().Inverse() : Quaternion{}) * node.Rotation() * frame_;
    if (autoConnectedAnchor_) {
        // As the simulation places anchors: by the world scale, without the shear of a scaled parent.
        connectedAnchor_ = node.Position() + node.Rotation() * Vector3::Scale(anchor_, node.WorldScale());
        if (other) {
            const Vector3 offset = other->Rotation().Inverse() * (connectedAnchor_ - other->Position());
            // `WorldFrame` multiplies by the scale again. A world anchor 4 away from a node of
            // scale 4 is stored as 1. A tiny scale makes the quotient huge, hence the limit below.
            connectedAnchor_ = FromBullet(ToBullet(offset) / ToBullet(other->WorldScale()));
        }
        connectedAnchor_ = Limited(connectedAnchor_, kMaxMagnitude);
    }
    Wake();
}

}  // namespace qv::physics
