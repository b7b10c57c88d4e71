#pragma once

#include "world/joints/joint_component.h"
#include "world/joints/visuals/joint_visual.h"

namespace qv {

/// The base of the kinds that clients can see: springs, rods and ropes.
class QVDrawnJointComponent : public QVJointComponent {
public:
    Property<float> Thickness;
    /// Red, green and blue, each from 0 to 1.
    Property<Vector3> Color{this, {0, 1, 0}};

    /// Shows or hides the visual, as Visualize says. The editor calls this for the joints that it wants to see.
    void DrawJoint();
    /// Null until it has been shown.
    JointVisual* Visual() const { return visual_.Get(); }
    Node* VisualNode() const override { return visual_ ? &visual_->GetNode() : nullptr; }

protected:
    QVDrawnJointComponent(QVJoint& joint, const ComponentSchema& schema, float thickness)
        : QVJointComponent(joint, schema), Thickness(this, thickness) {}

    /// Makes the kind's visual, on a node of its own.
    virtual JointVisual& MakeVisual() = 0;
    /// Has the visual, if there is one, take over the properties that it shows.
    void Restyle();

private:
    void OnLinked() override;
    void OnGoTreeId() override;
    void OnVisualize() override;

    Handle<JointVisual> visual_;
};

}  // namespace qv
