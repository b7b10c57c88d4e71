#pragma once

#include "world/joints/joint.h"

namespace qv {

class QVCharacterJointComponent : public QVJointComponent {
public:
    explicit QVCharacterJointComponent(QVJoint& joint);
    static void Describe(Schema<QVCharacterJointComponent>& s);

    /// What the target twists about, and what it first swings about, along the axes of the parent's body.
    Property<Vector3> Axis{this};
    Property<Vector3> SwingAxis{this};
    /// In degrees either way: of the twist and the first swing, and of the second swing.
    Property<float> AngleLimit{this, 60.0f};
    Property<float> Swing2Limit{this, 40.0f};

    /// With authority over the target, the limits as they are stored, without the client's shift; without it, none
    /// that hold the target back. Nothing until the engine joint is built; a later change of a limit shifts again.
    void AuthorityChange(bool hasAuthority);

private:
    void Build(const Link& link) override;
    void OnAnchor() override;
    void OnConnectedAnchor() override { OnAnchor(); }

    void ApplyAxes();
    void ApplyLimits();

    /// How far the bodies stood from the server's pose when a client made its joint.
    float relativeAngle_ = 0;
};

/// Holds two anchors together like a shoulder: the parts twist and swing within limits.
class QVCharacterJoint : public JointWith<QVCharacterJointComponent> {
public:
    static void Describe(ClassSchema& s) { s.Class("CharacterJoint", QVCharacterJointIndex); }
};

}  // namespace qv
