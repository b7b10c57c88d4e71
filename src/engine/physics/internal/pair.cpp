#include "engine/physics/internal/pair.h"

#include "engine/physics/internal/prefetch.h"
#include "engine/physics/internal/rigid.h"
#include "engine/physics/internal/solver.h"

namespace qv::physics::internal {
namespace {

/// Surfaces that slide faster than this, in m/s, have dynamic friction.
constexpr float kSlidingSpeed = 0.05f;

float Combined(float a, Combine modeA, float b, Combine modeB) {
    switch (std::max(modeA, modeB)) {
        case Combine::Average: return (a + b) / 2;
        case Combine::Minimum: return std::min(a, b);
        case Combine::Multiply: return a * b;
        case Combine::Maximum: break;
    }
    return std::max(a, b);
}

float DepenetrationLimit(const Fixture& fixture) {
    return fixture.rigid && fixture.rigid->IsDynamic() ? fixture.rigid->settings.maxDepenetrationVelocity : kMaxSpeed;
}

/// A trigger pair's test measures the gap between the shapes up to this, in metres.
constexpr float kTriggerReach = 0.1f;

/// The share of a measured gap or depth that a shape may move before the pair is tested again. The rest is left
/// for the measure's own error, which is far smaller.
constexpr float kTriggerSlack = 0.5f;

bool BoundsMeet(const Aabb& x, const Aabb& y) {
    for (int axis = 0; axis < 3; ++axis) {
        if (x.min[axis] > y.max[axis] || y.min[axis] > x.max[axis]) return false;
    }
    return true;
}

/// The distance from a shape's origin to the farthest point of it.
float Reach(const Shape& shape) {
    const Aabb bounds = shape.LocalBounds();
    btVector3 corner = bounds.max.absolute();
    corner.setMax(bounds.min.absolute());
    return corner.length();
}

/// The farthest that a point within `reach` of a shape's origin has gone between two of its poses. The change of
/// rotation stretches no vector by more than its root sum of squares.
float Drift(const btTransform& from, const btTransform& to, float reach) {
    float turn = 0;
    for (int row = 0; row < 3; ++row) turn += (to.getBasis()[row] - from.getBasis()[row]).length2();
    return (to.getOrigin() - from.getOrigin()).length() + std::sqrt(turn) * reach;
}

}  // namespace

/// Two convex shapes that lay `d` apart, or overlapped by `d`, still do so after either has moved by less than `d`
/// in all, wherever and however it turned. Only where they are is measured, in the frame of the larger one.
struct Pair::Tested {
    btTransform pose;  ///< Of the smaller shape, in the frame of the larger.
    uint64_t at;       ///< The change count of the test, to tell whether a shape has changed since.
    float slack;       ///< How far the smaller shape may have moved with the answer unchanged, in metres.
    bool touching;
};

Pair::Pair(Fixture& first, Fixture& second, const btCollisionObject& ground)
    : a(first),
      b(second),
      indexInA_(a.pairs.size()),
      indexInB_(b.pairs.size()),
      ground_(ground),
      solid_(!a.trigger && !b.trigger) {
    a.pairs.push_back(this);
    b.pairs.push_back(this);
    a.NotePairs();
    b.NotePairs();
}

Pair::~Pair() {
    for (const auto& [fixture, index] : {std::pair{&a, indexInA_}, {&b, indexInB_}}) {
        Pair* last = fixture->pairs.back();
        fixture->pairs[index] = last;
        (&last->a == fixture ? last->indexInA_ : last->indexInB_) = index;
        fixture->pairs.pop_back();
        fixture->NotePairs();
    }
}

void Pair::Update(float seconds, std::vector<Proximity>& scratch) {
    if (IsTrigger()) {
        // An avatar's triggers lie on the ground in every step while it stands: shapes that have neither moved nor
        // changed since their last test overlap as they did then. While nothing anywhere has, neither is read.
        if (testedAt <= Fixture::LastChange() && (testedAt <= a.ChangedAt() || testedAt <= b.ChangedAt())) {
            touching = TestTrigger();
            testedAt = Fixture::NextChange();
        }
        return;
    }
    // The shapes' test takes long enough for the points to arrive meanwhile.
    if (manifold) {
        Prefetch(*manifold);
    }
    scratch.clear();
    FindContacts(a.Place(), b.Place(), scratch);
    // A pair without points has nothing to refresh, so it needs a manifold only once something touches.
    if (!manifold) {
        if (scratch.empty()) {
            touching = false;
            return;
        }
        manifold.reset(new btPersistentManifold(a.rigid ? &a.rigid->bullet : &ground_,
                                                b.rigid ? &b.rigid->bullet : &ground_, 0, kContactDistance,
                                                kContactDistance));
    }
    if (a.shape.IsSphere() || b.shape.IsSphere()) {
        // A sphere's earlier points have rolled away, and would only brake it.
        manifold->clearManifold();
    }
    manifold->refreshContactPoints(a.World(), b.World());
    for (const Proximity& contact : scratch) AddPoint(contact);
    touching = manifold->getNumContacts() > 0;
    if (!touching) {
        // An empty manifold is all that a new one would be, and this pair may stay apart for a long time.
        manifold.reset();
        return;
    }
    PreparePoints(seconds);
}

bool Pair::TestTrigger() {
    const Placed first = a.Place();
    const Placed second = b.Place();
    // Each shape lies within its bounds. The broad phase pads them, so a limb over the ground is paired while apart.
    if (!BoundsMeet(first.WorldBounds(), second.WorldBounds())) {
        return false;
    }
    // A sphere is settled mostly from bounds, and a mesh triangle by triangle.
    const auto measured = [](const Shape& shape) { return shape.kind != Shape::Kind::Mesh && !shape.IsSphere(); };
    if (!measured(a.shape) || !measured(b.shape)) {
        return Overlap(first, second);
    }
    // An animated limb moves in every frame, and its trigger pairs would be tested as often.
    const bool aIsSmaller = Reach(a.shape) < Reach(b.shape);
    const Fixture& smaller = aIsSmaller ? a : b;
    const btTransform pose = (aIsSmaller ? b : a).World().inverseTimes(smaller.World());
    if (tested_ && tested_->at > std::max(a.reshapedAt, b.reshapedAt) &&
        Drift(tested_->pose, pose, Reach(smaller.shape)) < tested_->slack) {
        return tested_->touching;
    }
    // Farther than the reach, or where the measure fails, there is no gap to go by, and the next move tests again.
    const std::optional<Proximity> nearest = Nearest(first, second, kTriggerReach);
    if (!tested_) {
        tested_ = std::make_unique<Tested>();
    }
    *tested_ = {pose, Fixture::NextChange(), nearest ? std::abs(nearest->distance) * kTriggerSlack : 0,
                nearest && nearest->distance <= 0};
    return tested_->touching;
}

btVector3 Pair::RelativeVelocityAt(const btVector3& point) const {
    return (b.rigid ? b.rigid->VelocityAt(point) : Splat(0)) - (a.rigid ? a.rigid->VelocityAt(point) : Splat(0));
}

void Pair::AddPoint(const Proximity& contact) {
    btManifoldPoint point(a.World().invXform(contact.PointOnA()), b.World().invXform(contact.pointOnB), contact.normal,
                          contact.distance);
    point.m_positionWorldOnA = contact.PointOnA();
    point.m_positionWorldOnB = contact.pointOnB;
    if (const int known = manifold->getCacheEntry(point); known >= 0) {
        manifold->replaceContactPoint(point, known);
    } else {
        manifold->addManifoldPoint(point);
    }
}

void Pair::PreparePoints(float seconds) {
    const Material& first = a.material;
    const Material& second = b.material;
    const float bounciness = Combined(first.bounciness, first.bounceCombine, second.bounciness, second.bounceCombine);
    // The solver undoes a fixed share of a depth in a step, so showing it less depth limits the speed.
    const float deepest = std::min(DepenetrationLimit(a), DepenetrationLimit(b)) * seconds / kContactCorrection;
    for (int i = 0; i < manifold->getNumContacts(); ++i) {
        btManifoldPoint& point = manifold->getContactPoint(i);
        const btVector3 slide = RelativeVelocityAt(point.m_positionWorldOnB).cross(point.m_normalWorldOnB);
        const auto friction =
            slide.length2() > kSlidingSpeed * kSlidingSpeed ? &Material::dynamicFriction : &Material::staticFriction;
        point.m_combinedFriction =
            Combined(first.*friction, first.frictionCombine, second.*friction, second.frictionCombine);
        point.m_combinedRestitution = bounciness;
        point.m_distance1 = std::max(point.m_distance1, -deepest);
    }
}

}  // namespace qv::physics::internal
