#pragma once

#include <memory>

#include "engine/math/quaternion.h"
#include "engine/scene/component.h"

namespace qv::physics {

class Body;

namespace internal {
class JointConstraint;
class RowWriter;
struct JointFrames;
}  // namespace internal

/// Ties the body of its node, which it adds if there is none, to another body or to the world. It never breaks, and is
/// destroyed together with either body. The kinds are in joints.h.
///
/// Angles and offsets count from the joint's rest pose. That is how the two nodes stood when the joint was made, or
/// when its connected body, an anchor or an axis was last set.
class Joint : public Component {
public:
    ~Joint() override;

    Body* OwnBody() const;

    /// Null for the world. The joint's own body is refused.
    Body* ConnectedBody() const;
    void SetConnectedBody(Body* body);

    /// In the node's local space, so it scales with the node.
    Vector3 Anchor() const { return anchor_; }
    void SetAnchor(Vector3 anchor);

    /// In the connected node's local space, or in world space without one.
    Vector3 ConnectedAnchor() const { return connectedAnchor_; }
    /// It lasts only while the connected anchor is not automatic.
    void SetConnectedAnchor(Vector3 anchor);

    /// Whether the connected anchor is put where the anchor is in the rest pose; true at first.
    bool HasAutoConnectedAnchor() const { return autoConnectedAnchor_; }
    void SetAutoConnectedAnchor(bool automatic);

    /// Along the node's axes, of any length. It is x at first, and zero counts as x.
    Vector3 Axis() const { return axis_; }
    void SetAxis(Vector3 axis);
    /// Only its part at right angles to the axis counts; y at first.
    Vector3 SecondaryAxis() const { return secondaryAxis_; }
    void SetSecondaryAxis(Vector3 axis);

    /// Whether the two bodies still collide with each other; false at first.
    bool BodiesCollide() const;
    void SetBodiesCollide(bool collide);

protected:
    Joint();

    /// Stores a setting, and wakes the bodies if it is new.
    template <class T>
    void Change(T& field, const T& value) {
        if (!(field == value)) {
            field = value;
            Wake();
        }
    }

    /// Both ends in world space as the bodies stand now, with the axis as x and the secondary axis as y.
    internal::JointFrames Frames() const;
    internal::JointConstraint& Counterpart() const { return *constraint_; }
    /// The joint's axes, along the node's.
    Quaternion LocalFrame() const { return frame_; }

private:
    friend class internal::JointConstraint;

    virtual void WriteRows(internal::RowWriter& rows) const = 0;
    /// Runs in each step, after the bodies have moved.
    virtual void FinishStep() {}
    /// True while a motor runs, so that a slow one does not fall asleep.
    virtual bool KeepsAwake() const { return false; }

    void OnCreate() final;
    void OnEnable() final;
    void OnDisable() final;
    void OnDestroy() final;

    void Wake();
    void Reconfigure(Vector3& field, Vector3 value);
    void CaptureRestPose();

    std::unique_ptr<internal::JointConstraint> constraint_;
    Vector3 anchor_;
    Vector3 connectedAnchor_;
    Vector3 axis_ = Vector3::Right();
    Vector3 secondaryAxis_ = Vector3::Up();
    Quaternion frame_;
    Quaternion connectedFrame_;
    bool autoConnectedAnchor_ = true;
};

}  // namespace qv::physics
