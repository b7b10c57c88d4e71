#pragma once

#include "world/joints/joint.h"
#include "world/joints/kinds/drawn_joint_component.h"

namespace qv {

class QVSpringJointComponent : public QVDrawnJointComponent {
public:
    explicit QVSpringJointComponent(QVJoint& joint);
    static void Describe(Schema<QVSpringJointComponent>& s);

    Property<float> Spring{this, 10.0f};
    Property<float> Damper{this, 0.2f};
    /// Between these, widened by the tolerance, the spring is at rest. The first gives way to the second.
    Property<float> MinDistance{this};
    Property<float> MaxDistance{this};
    Property<float> Tolerance{this, 0.025f};
    /// Of the coil that is drawn.
    Property<int32_t> Coils{this, 5};
    Property<float> Radius{this, 0.25f};

private:
    void Build(const Link& link) override;
    void OnAnchor() override;
    void OnConnectedAnchor() override { OnAnchor(); }
    JointVisual& MakeVisual() override;

    void SetMinDistance(float distance);
    void SetMaxDistance(float distance);
    void ApplySettings();
};

/// Pulls and pushes the anchors of two parts toward a range of distances.
class QVSpringJoint : public JointWith<QVSpringJointComponent> {
public:
    static void Describe(ClassSchema& s) { s.Class("SpringJoint", QVSpringJointIndex); }
};

}  // namespace qv
