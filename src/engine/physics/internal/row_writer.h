#pragma once

#include "engine/physics/internal/constraint.h"

namespace qv::physics::internal {

/// force = stiffness × (target − position) + damping × (target speed − speed), kept between two bounds.
struct SpringLaw {
    float stiffness = 0;
    float damping = 0;
    float minForce = -kMaxMagnitude;
    float maxForce = kMaxMagnitude;
};

/// How a limit throws back what runs into it.
struct Rebound {
    float bounciness = 0;
    float minSpeed = 0;
};

/// Turns what a constraint wants into rows for one step. Every call takes the next slot. Locks come first.
class RowWriter {
public:
    RowWriter(Constraint& constraint, float seconds, std::vector<Row>& rows);

    float Seconds() const { return seconds_; }

    /// A point of A moving against a point of B.
    Motion Along(const btVector3& direction, const btVector3& pointA, const btVector3& pointB) const;
    /// A turning against B.
    static Motion About(const btVector3& axis) { return {Splat(0), axis, axis}; }
    float Speed(const Motion& motion) const;

    /// From here on B moves A, and does not feel it.
    void MakeOneWay() { oneWay_ = true; }

    /// Forbids a motion that has strayed by `error`.
    void Lock(const Motion& motion, float error);
    /// Keeps a motion's position at or above a limit that lies `gap` below it.
    void AtLeast(const Motion& motion, float gap, Rebound rebound = {});
    /// Likewise for a limit that lies `gap` above it.
    void AtMost(const Motion& motion, float gap, Rebound rebound = {});
    /// Solved implicitly, so it is stable however stiff. `error` is position minus target.
    void Spring(const Motion& motion, float error, float targetSpeed, const SpringLaw& law);
    /// A row as it is given.
    void Add(Row row);
    /// Leaves slots unused in this step.
    void Skip(int count = 1);

private:
    float Coupling(const Motion& first, const Motion& second) const;
    float CorrectionSpeed(float error) const;

    Constraint& constraint_;
    float seconds_;
    std::vector<Row>& rows_;
    size_t firstRow_;
    size_t lockCount_ = 0;
    int slot_ = 0;
    bool oneWay_ = false;
};

}  // namespace qv::physics::internal
