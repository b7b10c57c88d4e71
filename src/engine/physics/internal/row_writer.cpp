#include "engine/physics/internal/row_writer.h"

namespace qv::physics::internal {
namespace {

/// The share of a joint's error that one step undoes, and how fast at most, in m/s or rad/s.
constexpr float kCorrection = 0.25f;
constexpr float kMaxCorrectionSpeed = 20;

/// A row of which the locks leave less than this share has nothing of its own to say.
constexpr float kIndependence = 1e-6f;

Motion Reversed(const Motion& motion) {
    return {-motion.linear, -motion.angularA, -motion.angularB};
}

float SpeedOf(const Rigid* rigid, const btVector3& linear, const btVector3& angular) {
    return rigid ? linear.dot(rigid->bullet.getLinearVelocity()) + angular.dot(rigid->bullet.getAngularVelocity()) : 0;
}

}  // namespace

RowWriter::RowWriter(Constraint& constraint, float seconds, std::vector<Row>& rows)
    : constraint_(constraint), seconds_(seconds), rows_(rows), firstRow_(rows.size()) {}

Motion RowWriter::Along(const btVector3& direction, const btVector3& pointA, const btVector3& pointB) const {
    const Rigid* b = constraint_.B();
    return {direction, (pointA - constraint_.A()->Center()).cross(direction),
            b ? (pointB - b->Center()).cross(direction) : Splat(0)};
}

float RowWriter::Speed(const Motion& motion) const {
    return SpeedOf(constraint_.A(), motion.linear, motion.angularA) -
           SpeedOf(constraint_.B(), motion.linear, motion.angularB);
}

void RowWriter::Lock(const Motion& motion, float error) {
    Add({.motion = motion, .target = CorrectionSpeed(error)});
    lockCount_ = rows_.size() - firstRow_;
}

void RowWriter::AtLeast(const Motion& motion, float gap, Rebound rebound) {
    // While there is a gap, the row only keeps this step from crossing it.
    float target = gap > 0 ? -gap / seconds_ : CorrectionSpeed(gap);
    const float approach = -Speed(motion);
    if (rebound.bounciness > 0 && approach > rebound.minSpeed && approach * seconds_ > gap) {
        target = std::max(target, approach * rebound.bounciness);
    }
    Add({.motion = motion, .target = target, .minImpulse = 0});
}

void RowWriter::AtMost(const Motion& motion, float gap, Rebound rebound) {
    AtLeast(Reversed(motion), gap, rebound);
}

void RowWriter::Spring(const Motion& motion, float error, float targetSpeed, const SpringLaw& law) {
    const float resistance = law.stiffness * seconds_ + law.damping;
    if (!(resistance * seconds_ > 1 / kMaxMagnitude) || law.minForce >= law.maxForce) {
        Skip();
        return;
    }
    Add({.motion = motion,
         .target = (law.damping * targetSpeed - law.stiffness * error) / resistance,
         .softness = 1 / (resistance * seconds_),
         .minImpulse = law.minForce * seconds_,
         .maxImpulse = law.maxForce * seconds_});
}

void RowWriter::Add(Row row) {
    // Taking out what the locks already decide makes the rows of one joint independent of each other, so that a single
    // pass solves them even with a long lever on a small body.
    const float whole = Coupling(row.motion, row.motion);
    if (oneWay_) {
        row.target += SpeedOf(constraint_.B(), row.motion.linear, row.motion.angularB);
    }
    for (const Row& lock : std::span(rows_).subspan(firstRow_, lockCount_)) {
        const float share = Coupling(row.motion, lock.motion) / Coupling(lock.motion, lock.motion);
        row.motion.linear -= lock.motion.linear * share;
        row.motion.angularA -= lock.motion.angularA * share;
        row.motion.angularB -= lock.motion.angularB * share;
        row.target -= lock.target * share;
    }
    if (!(Coupling(row.motion, row.motion) > whole * kIndependence) || !std::isfinite(row.target)) {
        Skip();
        return;
    }
    row.impulse = &constraint_.impulses.at(slot_++);
    row.a = constraint_.A();
    row.b = oneWay_ ? nullptr : constraint_.B();
    rows_.push_back(row);
}

void RowWriter::Skip(int count) {
    while (count-- > 0) constraint_.impulses.at(slot_++) = 0;
}

/// The speed that a unit impulse along one motion gives the other.
float RowWriter::Coupling(const Motion& first, const Motion& second) const {
    const auto of = [&](const Rigid* rigid, btVector3 Motion::*angular) {
        if (!rigid) return 0.0f;
        const btRigidBody& body = rigid->bullet;
        return first.linear.dot(second.linear * body.getLinearFactor()) * body.getInvMass() +
               (first.*angular).dot(body.getInvInertiaTensorWorld() * (second.*angular));
    };
    return of(constraint_.A(), &Motion::angularA) + of(oneWay_ ? nullptr : constraint_.B(), &Motion::angularB);
}

float RowWriter::CorrectionSpeed(float error) const {
    return Limited(-error * kCorrection / seconds_, kMaxCorrectionSpeed);
}

}  // namespace qv::physics::internal
