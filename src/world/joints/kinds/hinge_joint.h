#pragma once

#include "world/joints/joint.h"

namespace qv {

/// Angles are in degrees, and count from the pose in which the joint was made.
class QVHingeJointComponent : public QVJointComponent {
public:
    explicit QVHingeJointComponent(QVJoint& joint);
    static void Describe(Schema<QVHingeJointComponent>& s);

    /// A spring that pulls the angle toward TargetPosition, in degrees, with Spring and Damper for its strength.
    Property<bool> UseSpring{this};
    Property<float> Spring{this};
    Property<float> Damper{this};
    Property<float> TargetPosition{this};

    /// A motor that turns at TargetVelocity, in degrees a second.
    Property<bool> UseMotor{this};
    Property<float> TargetVelocity{this};
    /// The greatest torque of the motor.
    Property<float> Force{this};
    /// The motor never brakes.
    Property<bool> FreeSpin{this};

    /// Limits of the angle, in degrees.
    Property<bool> UseLimits{this};
    /// It gives way to Max.
    Property<float> Min{this};
    Property<float> Max{this};
    /// How much of its speed a turn keeps when it meets a limit.
    Property<float> Bounciness{this};
    /// In degrees a second. What is slower does not bounce.
    Property<float> BounceMinVelocity{this, 0.2f};
    /// Without physical effect: the solver always sees a limit coming.
    Property<float> ContactDistance{this};

private:
    void Build(const Link& link) override;
    void OnAnchor() override;
    void OnConnectedAnchor() override { OnAnchor(); }

    Vector3 AxisOf(const Link& link) const;
    void SetMin(float min);
    void SetMax(float max);
    void ApplySettings();

    /// How far the bodies stood from the server's pose when a client made its joint.
    float relativeAngle_ = 0;
};

/// Lets two parts turn about the line from the parent's anchor to the target's.
class QVHingeJoint : public JointWith<QVHingeJointComponent> {
public:
    static void Describe(ClassSchema& s) { s.Class("HingeJoint", QVHingeJointIndex); }
};

}  // namespace qv
