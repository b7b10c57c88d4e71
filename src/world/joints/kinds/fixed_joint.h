#pragma once

#include "world/joints/joint.h"

namespace qv {

class QVFixedJointComponent : public QVJointComponent {
public:
    explicit QVFixedJointComponent(QVJoint& joint);
    static void Describe(Schema<QVFixedJointComponent>& s);

    void EnableJoint() override;
    void DisableJoint() override;
    void DestroyJoint() override;

private:
    void Build(const Link& link) override;
    void DeleteLastParentJointContact(QVEntity& oldParent) override;
    void DeleteLastConnectEntityJointContact(QVScenePrimitive& oldTarget) override;
    /// A vehicle seat finds wheels over its fixed joints, so its driver must hear of every change.
    void UpdatePlayerSeatState();
};

/// Holds two parts as they stand. Unlike a weld, it leaves each its own body.
class QVFixedJoint : public JointWith<QVFixedJointComponent> {
public:
    static void Describe(ClassSchema& s) { s.Class("FixedJoint", QVFixedJointIndex); }
};

}  // namespace qv
