#include "engine/physics/internal/wheel.h"

#include "engine/physics/collider.h"
#include "engine/physics/internal/row_writer.h"
#include "engine/physics/settings.h"

namespace qv::physics::internal {
namespace {

enum Slot { kSpring, kBumpStop, kForward, kSideways, kSlotsUsed };

/// Slip is a ratio of speeds, and means nothing below this one, in m/s. There a tyre simply has its best grip.
constexpr float kCrawlingSpeed = 1;

/// Ground that has shifted by this much wakes the chassis, in metres.
constexpr float kWakeDistance = 0.01f;

float Grip(const SlipCurve& curve, float slideSpeed, float rollingSpeed) {
    const float slip = std::abs(slideSpeed) / std::max(std::abs(rollingSpeed), kCrawlingSpeed);
    const bool crawls = std::max(std::abs(slideSpeed), std::abs(rollingSpeed)) < kCrawlingSpeed;
    return curve.Evaluate(crawls ? curve.extremumSlip : slip);
}

}  // namespace

void Wheel::FindGround(BroadPhase& trees) {
    Rigid* chassis = A();
    if (!chassis || !chassis->simulation) {
        return;
    }
    // From the top of the tyre at full compression to its bottom at full droop.
    const btTransform top = chassis->Pose() * mount;
    const btVector3 up = top.getBasis().getColumn(1);
    const float diameter = 2 * settings.radius;
    Path ray{top.getOrigin() + up * settings.radius, -up, diameter + settings.suspensionDistance};
    Rigid* ground = nullptr;
    const bool wasGrounded = std::exchange(contact, std::nullopt).has_value();
    trees.VisitAlong(ray, Splat(0), [&](const Fixture& fixture) {
        const bool solid = fixture.rigid != chassis && !fixture.trigger && LayersCollide(layer, fixture.layer) &&
                           !(fixture.rigid && chassis->PassesThrough(*fixture.rigid));
        if (const std::optional<Impact> impact = solid ? CastRay(ray, fixture.Place()) : std::nullopt) {
            ray.length = impact->distance;
            ground = fixture.rigid;
            contact = WheelContact{fixture.owner, FromBullet(impact->point), FromBullet(impact->normal)};
        }
    });
    const float shift = std::exchange(hang, ray.length - diameter) - (ray.length - diameter);
    if (ground != B()) {
        Link(chassis, ground);
    } else if (!chassis->IsAwake() && (wasGrounded != contact.has_value() || std::abs(shift) > kWakeDistance)) {
        chassis->Wake();
    }
}

void Wheel::WriteRows(RowWriter& rows) {
    if (!contact) {
        rows.Skip(kSlotsUsed);
        return;
    }
    const btVector3 point = ToBullet(contact->point);
    const btVector3 normal = ToBullet(contact->normal);
    const Motion lift = rows.Along(normal, point, point);
    const float restingHang = settings.suspensionDistance * (1 - settings.targetPosition);
    rows.Spring(lift, hang - restingHang, 0, {.stiffness = settings.spring, .damping = settings.damper, .minForce = 0});
    rows.AtLeast(lift, hang);
    WriteTyreRows(rows, point, normal);
}

void Wheel::WriteTyreRows(RowWriter& rows, const btVector3& point, const btVector3& normal) {
    const btMatrix3x3 axes = A()->Pose().getBasis() * mount.getBasis();
    const btVector3 axle = axes * ToBullet(Quaternion::Euler(0, steerAngle, 0) * Vector3::Right());
    const btVector3 forward = NormalizedOr(axle.cross(normal), axes.getColumn(2));
    const btVector3 pushPoint = point + axes.getColumn(1) * settings.forceAppPointDistance;
    const Motion roll = rows.Along(forward, pushPoint, point);
    const Motion slide = rows.Along(normal.cross(forward), pushPoint, point);
    const float load = impulses[kSpring] + impulses[kBumpStop];
    const float radius = settings.radius;
    rollingSpeed_ = rows.Speed(roll);

    // The slip curves bound impulses that would stop the sliding, so a tyre never overshoots, however light the car.
    const Drivetrain free = Turn(rows.Seconds());
    const float grip = load * Grip(settings.forwardFriction, free.spin * radius - rollingSpeed_, rollingSpeed_);
    if (free.held) {
        const float motor = motorTorque * rows.Seconds() / radius;
        const float brake = brakeTorque * rows.Seconds() / radius;
        skidding_ = brake > grip;
        rows.Add({.motion = roll,
                  .minImpulse = Clamp(motor - brake, -grip, grip),
                  .maxImpulse = Clamp(motor + brake, -grip, grip)});
    } else {
        // The wheel's own inertia is what makes this row soft.
        rows.Add({roll, free.spin * radius, radius * radius / Inertia(), -grip, grip});
    }
    const float sideGrip = load * Grip(settings.sidewaysFriction, rows.Speed(slide), rollingSpeed_);
    rows.Add({.motion = slide, .minImpulse = -sideGrip, .maxImpulse = sideGrip});
}

Wheel::Drivetrain Wheel::Turn(float seconds) const {
    const float momentum = Inertia() * spin + motorTorque * seconds;
    const float brake = brakeTorque * seconds;
    if (std::abs(momentum) < brake) {
        return {0, true};
    }
    return {(momentum - Sign(momentum) * brake) / (Inertia() + settings.dampingRate * seconds), false};
}

void Wheel::FinishStep(float seconds) {
    const Drivetrain free = Turn(seconds);
    if (!free.held) {
        spin = Limited(free.spin - impulses[kForward] * settings.radius / Inertia(), kMaxSpeed);
    } else {
        // A brake that is weaker than the tyre slips, and the ground keeps the wheel turning.
        spin = contact && !skidding_ ? rollingSpeed_ / settings.radius : 0;
    }
    angle = std::fmod(angle + spin * seconds, 2 * kPi);
}

}  // namespace qv::physics::internal
