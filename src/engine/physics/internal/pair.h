#pragma once

#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include <memory>

#include "engine/physics/internal/fixture.h"
#include "engine/physics/internal/narrow_phase.h"

namespace qv::physics::internal {

/// Two fixtures that are near each other and may touch. It lists itself on both.
class Pair {
public:
    /// `ground` stands in for the body of a static fixture.
    Pair(Fixture& first, Fixture& second, const btCollisionObject& ground);
    Pair(const Pair&) = delete;
    Pair& operator=(const Pair&) = delete;
    ~Pair();

    Fixture& Other(const Fixture& fixture) const { return &fixture == &a ? b : a; }
    bool IsTrigger() const { return !solid_; }

    /// Works out whether and where they touch, and readies the points for the solver.
    void Update(float seconds, std::vector<Proximity>& scratch);

    /// Of `b` against `a`.
    btVector3 RelativeVelocityAt(const btVector3& point) const;

    Fixture& a;
    Fixture& b;
    /// The points of a solid pair while it touches, and none otherwise: in a resting pile half the pairs are only near.
    std::unique_ptr<btPersistentManifold> manifold;
    uint32_t updatedInStep = 0;
    uint32_t solvedInStep = 0;
    uint64_t testedAt = 0;  ///< The fixtures' change count when a trigger pair was last tested.
    uint64_t nearAt = 0;    ///< The broad phase's count of changed leaves when the boxes were last seen to overlap.
    bool touching = false;

private:
    struct Tested;

    bool TestTrigger();
    void AddPoint(const Proximity& contact);
    void PreparePoints(float seconds);

    size_t indexInA_;
    size_t indexInB_;
    const btCollisionObject& ground_;
    /// A trigger pair's last exact test, which holds while their shapes stay as they were and neither has moved far.
    std::unique_ptr<Tested> tested_;
    const bool solid_;
};

}  // namespace qv::physics::internal
