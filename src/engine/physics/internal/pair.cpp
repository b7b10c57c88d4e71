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

}  // namespace

Pair::Pair(Fixture& first, Fixture& second, const btCollisionObject& ground)
    : a(first),
      b(second),
      indexInA_(a.pairs.size()),
      indexInB_(b.pairs.size()),
      ground_(ground),
      solid_(!a.trigger && !b.trigger) {
    a.pairs.push_back(this);
    b.pairs.push_back(this);
}

Pair::~Pair() {
    for (const auto& [fixture, index] : {std::pair{&a, indexInA_}, {&b, indexInB_}}) {
        Pair* last = fixture->pairs.back();
        fixture->pairs[index] = last;
        (&last->a == fixture ? last->indexInA_ : last->indexInB_) = index;
        fixture->pairs.pop_back();
    }
}

void Pair::Update(float seconds, std::vector<Proximity>& scratch) {
    if (IsTrigger()) {
        // An avatar's triggers lie on the ground in every step while it stands: shapes that have neither moved nor
        // changed since their last test overlap as they did then.
        if (testedAt <= a.ChangedAt() || testedAt <= b.ChangedAt()) {
            touching = Overlap(a.Place(), b.Place());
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
