/*
 * Turns the settings of each kind of joint into solver rows: locks, springs and one-sided limits
 * on the motion between its two frames. `WriteRows` takes the frames from the current poses,
 * measures an error for each row and passes it on with the direction it acts in. Errors count the
 * own body against the connected one. Absent limits skip their slots, and an absent hinge spring
 * or motor writes a row without strength, so slots do not shift when such a setting comes or goes.
 */
#include "engine/physics/joints.h"

#include "engine/physics/internal/joint_constraint.h"

namespace qv::physics {

using namespace internal;

namespace {

constexpr float kRigidSpring = 1e9f;
constexpr float kFullTurn = 360;

/// A cone stays this far from closed and from fully open, where its edge has no direction.
constexpr float kMinSwing = 0.5f;
constexpr float kMaxSwing = 177;

// A negative `maxForce` becomes zero, which turns the drive off rather than reversing it.
SpringLaw LawOf(const Drive& drive) {
    const float limit = NonNegative(drive.maxForce);
    return {NonNegative(drive.spring), NonNegative(drive.damper), -limit, limit};
}

float Radians(float degrees) {
    return Limited(degrees, kFullTurn) * kDegToRad;
}

/// The same angle in [-π, π].
float Wrapped(float radians) {
    return std::remainder(radians, 2 * kPi);
}

/// The part of a turn that is about x.
float Twist(const btQuaternion& turn) {
    // The half angle from atan2 doubles to as much as a whole turn either way, so it is wrapped. A
    // quaternion and its negative then agree: for a quarter turn they give 90 and -270 degrees,
    // and the latter wraps to 90.
    return Wrapped(2 * std::atan2(turn.x(), turn.w()));
}

// The own axes are at right angles to each other, so three locks close the whole gap between the
// anchors.
void LockAnchors(RowWriter& rows, const JointFrames& frames) {
    for (int i = 0; i < 3; ++i) {
        const btVector3 axis = frames.OwnAxis(i);
        rows.Lock(rows.Along(axis, frames.own.getOrigin(), frames.connected.getOrigin()),
                  axis.dot(frames.Separation()));
    }
}

void LockRotation(RowWriter& rows, const JointFrames& frames) {
    const btVector3 error = RotationVector(frames.Turn());
    for (int i = 0; i < 3; ++i) rows.Lock(RowWriter::About(frames.OwnAxis(i)), error[i]);
}

/// Takes two slots. A range of a whole turn or more is no limit.
void LimitAngle(RowWriter& rows, const Motion& motion, float angle, const Limits& limits) {
    // Given a list, `std::minmax` returns copies. Its two-argument form would return references to
    // temporaries that are gone by the next line.
    const auto [low, high] = std::minmax({Radians(limits.min), Radians(limits.max)});
    if (high - low >= Radians(kFullTurn)) {
        rows.Skip(2);
        return;
    }
    // Measured from the middle of the range, the angle jumps where it is farthest from both ends.
    const float middle = (low + high) / 2;
    // With limits of 170 and 200 the middle is 185. A measured -170 is -355 from it, which wraps
    // to 5, so the angle becomes 190: 20 above the low end and 10 below the high one.
    angle = middle + Wrapped(angle - middle);
    const Rebound rebound{Limited(limits.bounciness, 0, 1), NonNegative(limits.bounceMinVelocity) * kDegToRad};
    rows.AtLeast(motion, angle - low, rebound);
    rows.AtMost(motion, high - angle, rebound);
}

// Takes three slots: two for the twist and one for the nearest part of the cone's edge, as
// `BallJoint::WriteRows` skips without limits.
void LimitCone(RowWriter& rows, const JointFrames& frames, const BallJoint::ConeLimits& limits) {
    const btQuaternion turn = frames.Turn();
    const float twist = Twist(turn);
    // Halfway between the two x axes. They cancel out when they point in opposite directions, and
    // the own one stands in.
    const btVector3 twistAxis = NormalizedOr(frames.OwnAxis(0) + frames.ConnectedAxis(0), frames.OwnAxis(0));
    LimitAngle(rows, RowWriter::About(twistAxis), twist, {limits.minTwist, limits.maxTwist});

    // Undoing the twist first leaves a pure swing, with nothing about x.
    const btVector3 swing = RotationVector(turn * btQuaternion({1, 0, 0}, -twist));
    // The 1 in x only keeps the divisions below from dividing by zero.
    const btVector3 radii =
        btVector3(1, Limited(limits.swing1, kMinSwing, kMaxSwing), Limited(limits.swing2, kMinSwing, kMaxSwing)) *
        kDegToRad;
    const btVector3 scaled = btVector3(0, swing.y(), swing.z()) / radii;
    const btVector3 towardEdge = NormalizedOr(scaled, {0, 1, 0});
    // Dividing by the radii once more gives the normal of the ellipse, which differs from the
    // direction of the swing unless the cone is round. With radii of 30 and 60 degrees and a swing
    // of (15, 30), the edge point is about (21.2, 42.4), the normal (0.89, 0.45), and 11.1 degrees
    // are left.
    const btVector3 outward = (towardEdge / radii).normalized();
    rows.AtMost(RowWriter::About(frames.connected.getBasis() * outward), outward.dot(towardEdge * radii - swing));
}

}  // namespace

void FixedJoint::WriteRows(RowWriter& rows) const {
    if (weightless_) {
        rows.MakeOneWay();
    }
    const JointFrames frames = Frames();
    LockRotation(rows, frames);
    LockAnchors(rows, frames);
}

void FixedJoint::FinishStep() {
    Rigid& rigid = *Counterpart().A();
    // Past this test a joint that is not weightless has a projection, so `*projection_` below is
    // valid.
    if (!rigid.IsDynamic() || (!projection_ && !weightless_)) {
        return;
    }
    // A weightless body learns of its carrier's velocity a step late, and must not lag for it.
    const Projection allowed = weightless_ ? Projection{} : *projection_;
    const JointFrames frames = Frames();
    if (frames.Separation().length() > allowed.distance ||
        RotationVector(frames.Turn()).length() > Radians(allowed.angle)) {
        // Moves the body so that its own frame lands on the connected one. With the body at x = 1,
        // its frame at 2 and the connected frame at 3, the body goes to 2.
        const btTransform pose = frames.connected * frames.own.inverseTimes(rigid.Pose());
        rigid.Place(btTransform(pose.getRotation().normalized(), pose.getOrigin()));
    }
}

float HingeJoint::Angle() const {
    return Twist(Frames().Turn()) * kRadToDeg;
}

float HingeJoint::Velocity() const {
    const auto spinOf = [](const Body* body) { return body ? body->AngularVelocity() : Vector3{}; };
    return Frames().OwnAxis(0).dot(ToBullet(spinOf(OwnBody()) - spinOf(ConnectedBody()))) * kRadToDeg;
}

// A motor with a target of zero is a brake, and lets the bodies sleep.
bool HingeJoint::KeepsAwake() const {
    return motor_ && motor_->targetVelocity != 0 && motor_->maxTorque > 0;
}

void HingeJoint::WriteRows(RowWriter& rows) const {
    const JointFrames frames = Frames();
    // The cross product is at right angles to the own x axis, so its parts along the own y and z
    // hold all of the tilt.
    const btVector3 tilt = frames.ConnectedAxis(0).cross(frames.OwnAxis(0));
    for (const int i : {1, 2}) rows.Lock(RowWriter::About(frames.OwnAxis(i)), tilt.dot(frames.OwnAxis(i)));
    LockAnchors(rows, frames);

    const Motion turning = RowWriter::About(frames.OwnAxis(0));
    const float angle = Twist(frames.Turn());
    const Spring spring = spring_.value_or(Spring{});
    // Wrapping takes the short way: at 170 degrees with a target of -170, the error is -20 and not
    // 340.
    rows.Spring(turning, Wrapped(angle - Radians(spring.targetAngle)), 0, LawOf({spring.spring, spring.damper}));

    const Motor motor = motor_.value_or(Motor{});
    const float speed = Limited(motor.targetVelocity * kDegToRad, kMaxSpeed);
    const float torque = NonNegative(motor.maxTorque);
    // No stiffness and a huge damping make this a speed target that is bounded by the torque
    // alone. With `freeSpin` the side that would brake is zero, and at a target speed of zero both
    // sides are.
    rows.Spring(turning, 0, speed,
                {.damping = kMaxMagnitude,
                 .minForce = motor.freeSpin && speed >= 0 ? 0 : -torque,
                 .maxForce = motor.freeSpin && speed <= 0 ? 0 : torque});
    limits_ ? LimitAngle(rows, turning, angle, *limits_) : rows.Skip(2);
}

float SliderJoint::Offset() const {
    const JointFrames frames = Frames();
    return -frames.OwnAxis(0).dot(frames.Separation());
}

void SliderJoint::WriteRows(RowWriter& rows) const {
    const JointFrames frames = Frames();
    const btVector3& carriage = frames.connected.getOrigin();
    LockRotation(rows, frames);
    for (const int i : {1, 2}) {
        // Both bodies are pushed at the connected anchor, however far it has slid. Equal and
        // opposite pushes at one point add no turning moment to the pair.
        rows.Lock(rows.Along(frames.OwnAxis(i), carriage, carriage), frames.OwnAxis(i).dot(frames.Separation()));
    }
    if (!limits_) {
        rows.Skip(2);
        return;
    }
    // Rows count the own body's motion against the connected one, while `Offset` grows as the
    // connected body moves, hence the minus sign.
    const Motion sliding = rows.Along(-frames.OwnAxis(0), carriage, carriage);
    const auto [low, high] =
        std::minmax({Limited(limits_->min, kMaxCoordinate), Limited(limits_->max, kMaxCoordinate)});
    const Rebound rebound{Limited(limits_->bounciness, 0, 1), NonNegative(limits_->bounceMinVelocity)};
    rows.AtLeast(sliding, Offset() - low, rebound);
    rows.AtMost(sliding, high - Offset(), rebound);
}

void SpringJoint::WriteRows(RowWriter& rows) const {
    const JointFrames frames = Frames();
    // Anchors in the same place have no direction between them, so a fixed one stands in.
    const Motion parting =
        rows.Along(NormalizedOr(frames.Separation(), {0, -1, 0}), frames.own.getOrigin(), frames.connected.getOrigin());
    const float distance = frames.Separation().length();
    const float nearest = Limited(settings_.minDistance, 0, kMaxCoordinate);
    const float tolerance = Limited(settings_.tolerance, 0, kMaxCoordinate);
    // This may be negative, and then there is no shortest length to keep. A range of 1 to 3 with a
    // tolerance of 0.025 becomes 0.975 to 3.025, so a soft spring at 3.5 is stretched by 0.475.
    const float low = nearest - tolerance;
    const float high = Limited(settings_.maxDistance, nearest, kMaxCoordinate) + tolerance;
    if (settings_.spring >= kRigidSpring) {
        rows.AtMost(parting, high - distance);
        low > 0 ? rows.AtLeast(parting, distance - low) : rows.Skip();
    } else if (distance < low || distance > high) {
        rows.Spring(parting, distance - Clamp(distance, low, high), 0, LawOf({settings_.spring, settings_.damper}));
    } else {
        rows.Skip();
    }
}

void BallJoint::WriteRows(RowWriter& rows) const {
    const JointFrames frames = Frames();
    LockAnchors(rows, frames);
    // Changes the target from the node's axes to the joint's, in which `Turn` is measured.
    const btQuaternion target = ToBullet(LocalFrame().Inverse() * targetRotation_ * LocalFrame());
    const btVector3 error = RotationVector(target.inverse() * frames.Turn());
    for (int i = 0; i < 3; ++i) rows.Spring(RowWriter::About(frames.OwnAxis(i)), error[i], 0, LawOf(drive_));
    limits_ ? LimitCone(rows, frames, *limits_) : rows.Skip(3);
}

// Targets of position and rotation do not count here; setting a new one wakes the body once.
bool DriveJoint::KeepsAwake() const {
    return velocity_ != Vector3::Zero() || angularVelocity_ != Vector3::Zero();
}

void DriveJoint::WriteRows(RowWriter& rows) const {
    const btVector3 anchor = Frames().own.getOrigin();
    const btVector3 offset = anchor - ToBullet(Limited(position_, kMaxCoordinate));
    // With the inverse target on the right, the error comes out along the world's axes, which the
    // rows below use.
    const btVector3 turn = RotationVector(Counterpart().A()->Pose().getRotation() * ToBullet(rotation_.Inverse()));
    for (int i = 0; i < 3; ++i) {
        const btVector3& axis = btMatrix3x3::getIdentity()[i];
        rows.Spring(rows.Along(axis, anchor, anchor), offset[i], Limited(velocity_[i], kMaxSpeed), LawOf(linear_[i]));
        rows.Spring(RowWriter::About(axis), turn[i], Limited(angularVelocity_[i], kMaxSpeed), LawOf(angular_[i]));
    }
}

}  // namespace qv::physics
