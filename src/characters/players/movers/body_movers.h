#pragma once

#include "characters/players/movers/body_mover.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace qv {

/// Holds the body's origin at a world position, axis by axis, with a spring and a damper.
class QVBodyPositionComponent : public QVBodyBaseComponent {
public:
    explicit QVBodyPositionComponent(QVEntity& entity);
    static void Describe(Schema<QVBodyPositionComponent>& s);

    /// In newtons, for each world axis.
    Property<Vector3> MaxForce;
    Property<float> P{this, 250.0f};
    Property<float> D{this, 10.0f};
    Property<Vector3> Position{this};

    float SpringOrGain() const override { return P(); }

private:
    void Configure(physics::DriveJoint& joint, physics::Body& body) override;
};

/// Turns the body by Euler angles, in degrees, from the rotation that it had when the mover took hold.
class QVBodyForwardComponent : public QVBodyBaseComponent {
public:
    explicit QVBodyForwardComponent(QVEntity& entity);
    static void Describe(Schema<QVBodyForwardComponent>& s);

    /// In newton metres: x about the first axis, y about the other two; z is not read.
    Property<Vector3> MaxTorque;
    Property<float> P{this, 250.0f};
    Property<float> D{this, 10.0f};
    Property<Vector3> Forward{this};

    float SpringOrGain() const override { return P(); }
    /// Of the body, when the mover was last enabled: the turns count from it.
    Quaternion HeldRotation() const { return OldRotation; }

private:
    void TakeHold(physics::Body& body) override;
    void Configure(physics::DriveJoint& joint, physics::Body& body) override;

    Quaternion OldRotation;
};

/// Pulls the body's velocity towards a target, with a force of P for each m/s that it is off.
class QVBodyVelocityComponent : public QVBodyBaseComponent {
public:
    explicit QVBodyVelocityComponent(QVEntity& entity);
    static void Describe(Schema<QVBodyVelocityComponent>& s);

    Property<float> P{this, 250.0f};
    /// In m/s.
    Property<Vector3> Velocity{this};
    Property<Vector3> MaxForce;

    float SpringOrGain() const override { return P(); }

private:
    void Configure(physics::DriveJoint& joint, physics::Body& body) override;
};

/// The same for the angular velocity, in rad/s.
class QVBodyAngularVelocityComponent : public QVBodyBaseComponent {
public:
    explicit QVBodyAngularVelocityComponent(QVEntity& entity);
    static void Describe(Schema<QVBodyAngularVelocityComponent>& s);

    Property<float> P{this, 250.0f};
    Property<Vector3> AngularVelocity{this};
    /// x about the first axis, y about the other two; z is not read.
    Property<Vector3> MaxTorque;

    float SpringOrGain() const override { return P(); }

private:
    void Configure(physics::DriveJoint& joint, physics::Body& body) override;
};

class QVBodyPosition : public QVBody {
public:
    static void Describe(ClassSchema& s) { s.Class("BodyPosition", QVBodyPositionIndex); }
    QVBodyPositionComponent BodyPosition{*this};
    QVBodyBaseComponent& BodyBase() override { return BodyPosition; }
};

class QVBodyForward : public QVBody {
public:
    static void Describe(ClassSchema& s) { s.Class("BodyForward", QVBodyForwardIndex); }
    QVBodyForwardComponent BodyForward{*this};
    QVBodyBaseComponent& BodyBase() override { return BodyForward; }
};

class QVBodyVelocity : public QVBody {
public:
    static void Describe(ClassSchema& s) { s.Class("BodyVelocity", QVBodyVelocityIndex); }
    QVBodyVelocityComponent BodyVelocity{*this};
    QVBodyBaseComponent& BodyBase() override { return BodyVelocity; }
};

class QVBodyAngularVelocity : public QVBody {
public:
    static void Describe(ClassSchema& s) { s.Class("BodyAngularVelocity", QVBodyAngularVelocityIndex); }
    QVBodyAngularVelocityComponent BodyAngularVelocity{*this};
    QVBodyBaseComponent& BodyBase() override { return BodyAngularVelocity; }
};

}  // namespace qv
