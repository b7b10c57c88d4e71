#pragma once

#include "core/object_model/entity.h"
#include "engine/scene/handle.h"
#include "world/parts/body_user.h"

namespace qv {

namespace physics {
class Body;
class DriveJoint;
}  // namespace physics

class QVSplitParent;

/// What the four body movers share: a joint without a connected body, on the body that moves the mover's parent, whose
/// drives the physics engine applies in every step.
class QVBodyBaseComponent : public QVComponent {
public:
    using QVComponent::QVComponent;

    /// Attaches the joint, or configures it afresh.
    void EnableJoint();
    void DestroyEngineJoint();
    physics::DriveJoint* Joint() const { return joint_.Get(); }
    /// The spring, or for the velocity kinds the damper, of every drive.
    virtual float SpringOrGain() const = 0;

protected:
    /// On each enabling, before the joint is configured: what the kind takes from the body as it stands then.
    virtual void TakeHold(physics::Body& /*body*/) {}
    /// Sets the joint's target and drives from the properties.
    virtual void Configure(physics::DriveJoint& joint, physics::Body& body) = 0;
    /// After a change of a property: the joint follows at once.
    void Reconfigure();
    /// Whether this mover may drive the assembly: a mover of its kind there with a stronger spring, or as strong and
    /// already there, keeps the assembly.
    bool IsValidBodyData(const QVSplitParent* assembly) const;

private:
    Handle<physics::DriveJoint> joint_;
};

/// A body mover: a child of a part that pushes the part's body towards a target.
class QVBody : public QVEntity, public BodyUser {
public:
    static void Describe(ClassSchema& s) { s.Base("Body", QVBodyIndex); }
    void Awake() override;
    void Asleep() override;
    bool CheckAwake(FrameWorkType oldType, FrameWorkType newType) override;
    bool CheckAsleep(FrameWorkType oldType, FrameWorkType newType) override;
    void OnParentChanged(QVEntity* parent, QVEntity* oldParent) override;

    void OnPartBodyChanged() override;
    void OnPartBodyReleased() override;

    void EnableJoint();
    void DisableJoint();

    virtual QVBodyBaseComponent& BodyBase() = 0;

private:
    /// Forgets the assembly and the part that it drove, and lets go of its body.
    void DeleteLastParentJointContact(QVEntity* lastParent);
};

}  // namespace qv
