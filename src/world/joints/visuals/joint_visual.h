#pragma once

#include <optional>
#include <utility>

#include "engine/math/vector3.h"
#include "engine/scene/behaviour.h"

namespace qv {

class QVDrawnJointComponent;
class QVEntity;

/// Draws a joint between its anchors, on a node of its own. It destroys that node once the joint, its parent or its
/// target has left the workspace.
class JointVisual : public Behaviour {
public:
    /// Takes over the joint's properties, and draws it anew.
    void Restyle();

protected:
    explicit JointVisual(const QVDrawnJointComponent& joint);

    /// Only the two functions below may use it: elsewhere the joint may be gone.
    const QVDrawnJointComponent& Joint() const { return joint_; }

    virtual void ApplyStyle() = 0;
    /// The anchors on the parent and on the target, in the world.
    virtual void Stretch(Vector3 start, Vector3 end) = 0;

private:
    void LateUpdate() override;
    /// False when there is nothing to follow any more.
    bool Follow();

    const QVDrawnJointComponent& joint_;
    Handle<const QVEntity> owner_;
    std::optional<std::pair<Vector3, Vector3>> drawn_;
};

}  // namespace qv
