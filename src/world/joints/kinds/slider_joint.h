#pragma once

#include "world/joints/joint.h"

namespace qv {

class QVSliderJointComponent : public QVJointComponent {
public:
    explicit QVSliderJointComponent(QVJoint& joint);
    static void Describe(Schema<QVSliderJointComponent>& s);

    /// The range of the signed distance between the anchors. A script's lower limit gives way to the upper one.
    Property<float> DLowerLimit{this, -5.0f};
    Property<float> DUpperLimit{this, 5.0f};
    /// The speed below which nothing bounces off a limit.
    Property<float> Restitution{this, 1e8f};
    /// As last sent; see GetAnchorsDistance.
    Property<float> CurrentDistance{this};

    // Saved and replicated, without physical effect.
    Property<float> CurrentVelocity{this};
    Property<float> Damper{this, 0.1f};
    Property<float> ProjectionDistance{this};
    Property<float> ProjectionAngle{this};

private:
    void Build(const Link& link) override;
    void OnAnchor() override;
    void OnConnectedAnchor() override { OnAnchor(); }

    void RefreshSlider(const Link& link);
    void SetDUpperLimit(float limit);
    void ApplyLimits();

    /// The signed distance between the anchors in the engine joint's rest pose.
    float distance_ = 0;
};

/// Lets two parts slide along the line from the parent's anchor to the target's.
class QVSliderJoint : public JointWith<QVSliderJointComponent> {
public:
    static void Describe(ClassSchema& s) { s.Class("SliderJoint", QVSliderJointIndex); }
};

}  // namespace qv
