#pragma once

#include "engine/physics/internal/row_writer.h"
#include "engine/physics/joint.h"

namespace qv::physics::internal {

/// The two ends of a joint in world space. They coincide in the rest pose.
struct JointFrames {
    btVector3 OwnAxis(int axis) const { return own.getBasis().getColumn(axis); }
    btVector3 ConnectedAxis(int axis) const { return connected.getBasis().getColumn(axis); }
    /// From the connected anchor to the own one.
    btVector3 Separation() const { return own.getOrigin() - connected.getOrigin(); }
    /// How the own end is turned, as the connected end sees it.
    btQuaternion Turn() const { return connected.getRotation().inverse() * own.getRotation(); }

    btTransform own;
    btTransform connected;
};

/// Lets the simulation call a joint.
class JointConstraint final : public Constraint {
public:
    explicit JointConstraint(Joint& owner) : owner_(owner) { joint = &owner; }

    void WriteRows(RowWriter& rows) override { owner_.WriteRows(rows); }
    void FinishStep(float) override { owner_.FinishStep(); }
    bool KeepsAwake() const override { return owner_.KeepsAwake(); }

private:
    Joint& owner_;
};

}  // namespace qv::physics::internal
