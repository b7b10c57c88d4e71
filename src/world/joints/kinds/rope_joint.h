#pragma once

#include "world/joints/joint.h"
#include "world/joints/kinds/drawn_joint_component.h"

namespace qv {

class QVRopeJointComponent : public QVDrawnJointComponent {
public:
    explicit QVRopeJointComponent(QVJoint& joint);
    static void Describe(Schema<QVRopeJointComponent>& s);

    /// A new rope without a length takes the distance between its anchors.
    Property<float> Length{this, 1.0f};
    /// From 0 to 1: how much of a tenth of a metre the rope gives.
    Property<float> Restitution{this};
    Property<float> Damper{this, 1e-10f};
    /// The least distance between the anchors.
    Property<float> ProjectionDistance{this};
    /// Without physical effect.
    Property<float> ProjectionAngle{this};
    /// The length when the rope first held.
    Property<float> StartLength{this};
    /// As last sent; see GetAnchorsDistance.
    Property<float> CurrentDistance{this};

private:
    void Build(const Link& link) override;
    void OnAnchor() override;
    void OnConnectedAnchor() override { OnAnchor(); }
    JointVisual& MakeVisual() override;

    void ApplySettings();
};

/// Keeps the anchors of two parts at most its length apart.
class QVRopeJoint : public JointWith<QVRopeJointComponent> {
public:
    static void Describe(ClassSchema& s) { s.Class("RopeJoint", QVRopeJointIndex); }
};

}  // namespace qv
