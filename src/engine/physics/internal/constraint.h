#pragma once

#include <array>
#include <vector>

#include "engine/physics/internal/rigid.h"

namespace qv::physics::internal {

/// One way in which two bodies can move against each other. Its speed is
/// linear·(velocity of A − velocity of B) + angularA·(spin of A) − angularB·(spin of B).
struct Motion {
    btVector3 linear;
    btVector3 angularA;
    btVector3 angularB;
};

/// One equation for the solver: speed + softness × impulse = target, with the impulse between two bounds.
struct Row {
    Motion motion;
    float target = 0;
    float softness = 0;
    float minImpulse = -kMaxMagnitude;
    float maxImpulse = kMaxMagnitude;
    float* impulse = nullptr;  ///< Holds the last step's result, to start from, and receives this one's.
    Rigid* a = nullptr;
    Rigid* b = nullptr;  ///< Null for the world.
};

/// Something that ties a body to another or to the world: the counterpart of a joint or a wheel.
class Constraint {
public:
    Constraint() = default;
    Constraint(const Constraint&) = delete;
    Constraint& operator=(const Constraint&) = delete;
    virtual ~Constraint() = default;

    /// Lists the constraint on both bodies, in place of the former ones.
    void Link(Rigid* a, Rigid* b);
    Rigid* A() const { return a_; }
    Rigid* B() const { return b_; }
    Rigid* Other(const Rigid& rigid) const { return &rigid == a_ ? b_ : a_; }

    /// It is enabled, and its bodies are in one world.
    bool IsActive() const { return enabled && a_ && a_->simulation && (!b_ || b_->simulation == a_->simulation); }
    void Wake() const;
    /// Wakes the bodies and has their collisions with each other looked at again.
    void Reconsider() const;

    virtual void WriteRows(class RowWriter& rows) = 0;
    /// Runs when the impulses are known, and after the bodies have moved.
    virtual void FinishStep(float /*seconds*/) {}
    /// True while a motor runs, however slowly.
    virtual bool KeepsAwake() const { return false; }

    Component* joint = nullptr;  ///< What is destroyed together with either body.
    bool enabled = false;
    bool bodiesCollide = false;
    uint32_t visitedInStep = 0;

    /// Each row has a slot of its own, the same in every step.
    static constexpr int kSlotCount = 12;
    std::array<float, kSlotCount> impulses{};

private:
    /// Adds `sign` to each body's count of dynamic partners for the other.
    void CountPartners(int sign) const;

    Rigid* a_ = nullptr;
    Rigid* b_ = nullptr;
};

}  // namespace qv::physics::internal
