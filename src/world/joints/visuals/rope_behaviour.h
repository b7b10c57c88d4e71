#pragma once

#include "world/joints/visuals/joint_visual.h"

namespace qv {

class QVRopeJointComponent;

/// A line that sags like a chain of the rope's length. Its points are in the world, so a copy of its node, as made for
/// a photo, shows the same line.
class RopeBehaviour final : public JointVisual {
public:
    /// The most that a script can set. A longer rope, from a file or a peer, is drawn at this length.
    static constexpr float kMaxLength = 10000;

    explicit RopeBehaviour(const QVRopeJointComponent& joint);

private:
    void OnCreate() override;
    void ApplyStyle() override;
    void Stretch(Vector3 start, Vector3 end) override;
};

}  // namespace qv
