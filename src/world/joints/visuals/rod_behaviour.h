/*
 * Shows a joint as one straight mesh, coloured on each restyle and scaled to reach between its
 * ends.
 */
#pragma once

#include "world/joints/visuals/joint_visual.h"

namespace qv {

/// A wooden pole.
class RodBehaviour final : public JointVisual {
public:
    explicit RodBehaviour(const QVDrawnJointComponent& joint) : JointVisual(joint) {}

private:
    void OnCreate() override;
    void ApplyStyle() override;
    void Stretch(Vector3 start, Vector3 end) override;
};

}  // namespace qv
