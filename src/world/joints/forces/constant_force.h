#pragma once

#include "core/object_model/entity.h"
#include "engine/physics/body.h"
#include "world/parts/body_user.h"

namespace qv {

class QVSceneInfo;
class QVSplitParent;

/// What a constant force and a constant torque share: in every physics step in the workspace, each acts on the body
/// that moves its parent.
class QVBodyForce : public QVEntity, public BodyUser {
public:
    void Awake() override;
    void Asleep() override;
    bool CheckAwake(FrameWorkType oldType, FrameWorkType newType) override;
    bool CheckAsleep(FrameWorkType oldType, FrameWorkType newType) override;
    void OnParentChanged(QVEntity* parent, QVEntity* oldParent) override;
    void OnRemove() override;
    void OnPartBodyChanged() override { InitValidRigidbody(); }

    /// Looks the body up again: the part's own, its assembly's, or the one that moves an avatar's part.
    void InitValidRigidbody();
    /// The body that it acts on, or null.
    physics::Body* ForceBody() const { return body_.Get(); }

protected:
    /// Called in each step with a body that is not kinematic.
    virtual void Act(physics::Body& body, QVSceneInfo& parent) = 0;
    virtual void OnBodyFound(physics::Body& /*body*/, bool /*isSplit*/) {}

private:
    void Step();

    Handle<QVSceneInfo> forceParent_;
    Handle<physics::Body> body_;
};

class QVConstantForceComponent : public QVComponent {
public:
    explicit QVConstantForceComponent(QVEntity& entity);
    static void Describe(Schema<QVConstantForceComponent>& s);

    /// Otherwise it acts at OffSet, a point in the parent's space.
    Property<bool> ApplyAtTheCenterOfMass{this, true};
    Property<Vector3> OffSet{this};
    /// Exactly one of IsForce and IsRelativeForce holds: setting one sets the other to the opposite.
    Property<bool> IsForce{this, true};
    /// Newtons along the world's axes.
    Property<Vector3> Force{this};
    Property<bool> IsRelativeForce{this};
    /// Newtons along the parent's axes.
    Property<Vector3> RelativeForce{this};
};

/// Pushes its parent's body for as long as it is awake.
class QVConstantForce : public QVBodyForce {
public:
    static void Describe(ClassSchema& s) { s.Class("ConstantForce", QVConstantForceIndex); }
    QVConstantForceComponent ConstantForce{*this};

protected:
    void Act(physics::Body& body, QVSceneInfo& parent) override;
};

class QVConstantTorqueComponent : public QVComponent {
public:
    explicit QVConstantTorqueComponent(QVEntity& entity);
    static void Describe(Schema<QVConstantTorqueComponent>& s);

    /// Exactly one of IsTorque and IsRelativeTorque holds: setting one sets the other to the opposite.
    Property<bool> IsTorque{this, true};
    /// Newton metres about the world's axes.
    Property<Vector3> Torque{this};
    Property<bool> IsRelativeTorque{this};
    /// Newton metres about the parent's axes.
    Property<Vector3> RelativeTorque{this};
};

/// Turns its parent's body for as long as it is awake.
class QVConstantTorque : public QVBodyForce {
public:
    static void Describe(ClassSchema& s) { s.Class("ConstantTorque", QVConstantTorqueIndex); }
    /// Radians a second: a torque lets its body spin faster than bodies otherwise may.
    static constexpr float kMaxAngularVelocity = 32;

    QVConstantTorqueComponent ConstantTorque{*this};

protected:
    void Act(physics::Body& body, QVSceneInfo& parent) override;
    void OnBodyFound(physics::Body& body, bool isSplit) override;

private:
    bool isSplit_ = false;
};

}  // namespace qv
