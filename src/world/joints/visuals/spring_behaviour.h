#pragma once

#include "engine/render/mesh.h"
#include "world/joints/visuals/joint_visual.h"

namespace qv {

class QVSpringJointComponent;

/// A coil along z from 0 to about `length`, which begins and ends on that axis. All its vertices lie on the centre line
/// of the wire: the material makes the tube by pushing them out along their normals.
render::Geometry MakeCoil(int32_t turns, float radius, float length);

/// A coil that is built for the distance at which it is first seen, and stretched from then on.
class SpringBehaviour final : public JointVisual {
public:
    explicit SpringBehaviour(const QVSpringJointComponent& joint);

private:
    void OnCreate() override;
    void ApplyStyle() override;
    void Stretch(Vector3 start, Vector3 end) override;

    /// 0 until the ends have lain apart.
    float builtLength_ = 0;
};

}  // namespace qv
