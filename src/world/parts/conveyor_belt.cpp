/*
 * Pushes a body that touches a moving belt toward the speed of its surface. BeltMoveLogic first
 * rules out contacts that cannot be dragged, then gets the grip from the friction of both sides.
 * From the belt's velocity and spin it finds a direction and applies a force along it; a rising
 * belt sets the body's velocity instead, and a turning one adds a torque.
 */
#include "world/parts/conveyor_belt.h"

#include <optional>

#include "core/object_model/entity_extension.h"
#include "core/runtime/layer_define.h"
#include "engine/physics/body.h"
#include "engine/physics/settings.h"
#include "engine/tasks/clock.h"
#include "world/parts/part_hooks.h"
#include "world/parts/scene_primitive.h"

namespace qv {
namespace {

/// A normal that points down less than this is a touch from the side or from below.
constexpr float kRestingNormalY = -0.01f;
constexpr float kSurfaceRecedes = -0.001f;
constexpr float kVerticalNormalY = 0.001f;
constexpr float kWeakestGrip = 0.0001f;
constexpr float kImpulseShareOnPart = 1.4f;
constexpr float kGripOnOthers = 1.5f;
constexpr float kDownhillY = -0.1f;

/// How hard the surface can pull.
struct Grip {
    float acceleration;
    /// Of the contact's impulse.
    float impulseShare;
};

bool IsZero(Vector3 v) {
    return Approximately(v, Vector3{});
}

// The mean of both frictions by weight: 0.3 with weight 1 and 0.6 with weight 2 give 1.5 / 3 =
// 0.5. Weights that add up to zero would divide by zero, so the plain mean is used.
float MixFrictions(const QVPhysicsPropertyComponent& a, const QVPhysicsPropertyComponent& b) {
    const float weights = b.FrictionWeight() + a.FrictionWeight();
    if (weights == 0) return (a.Friction() + b.Friction()) / 2;
    return (a.Friction() * a.FrictionWeight() + b.FrictionWeight() * b.Friction()) / weights;
}

// With a friction of 0.5 and a gravity of -10, another part gets an acceleration of 5 and an
// impulse share of 0.7, anything else 7.5 and 0.5. Only a part with hardly any grip yields nothing
// here; for other bodies the caller checks for zero.
std::optional<Grip> GripOf(const QVPhysicsPropertyComponent& belt, const QVScenePrimitive* other) {
    const float gravity = physics::Gravity().y;
    if (!other) return Grip{std::abs(belt.Friction() * gravity) * kGripOnOthers, belt.Friction()};
    const float friction = MixFrictions(belt, other->PhysicsProperty);
    const Grip grip{std::abs(friction * gravity), kImpulseShareOnPart * friction};
    return grip.acceleration < kWeakestGrip ? std::nullopt : std::optional(grip);
}

// Avatars are refused, and on a client ragdolls too unless the hook allows them. A belt whose own
// body is simulated does not carry; it must have none or a kinematic one.
bool MayCarry(const QVScenePrimitive& belt, const physics::Body& body) {
    const int layer = body.GetNode().Layer();
    if (layer == LayerDefine::AvatarLayer) return false;
    if (layer == LayerDefine::AvatarPhysAnim && belt.IsClientEntity() &&
        !PartHooks::Ask(PartHooks::Get().isLocalRagdollUnpinned)) {
        return false;
    }
    const physics::Body* own = belt.PhysicsProperty.MovingBody();
    return !own || own->IsKinematic();
}

/// What the body lacks of the speed that a turning surface has beneath it.
Vector3 LagOnTurntable(physics::Body& body, Vector3 center, Vector3 spin) {
    // Only the distance from the axis counts. A spin of 2 about y and a radius of 3 along x ask
    // for a speed of 6 along negative z. Motion along the axis is projected away, so the belt does
    // not resist it.
    const Vector3 radius = Vector3::ProjectOnPlane(body.Position() - center, spin);
    const Vector3 wanted = Vector3::Cross(spin, radius).Normalized() * (spin.Magnitude() * radius.Magnitude());
    return Vector3::ProjectOnPlane(wanted - body.Velocity(), spin.Normalized());
}

}  // namespace

void BeltMoveLogic(const QVScenePrimitive& belt, const BeltContact& contact) {
    const Vector3 velocity = belt.PhysicsProperty.GetVelocity();
    const Vector3 spin = belt.PhysicsProperty.GetAngularVelocity();
    if (!belt.IsActive || !contact.body || (IsZero(velocity) && IsZero(spin)) || !MayCarry(belt, *contact.body)) return;

    const Vector3 normal = contact.normal;
    const float flatness = std::abs(normal.y);
    // A body that does not rest on the belt is dragged only while the surface is not moving away
    // from it.
    if (normal.y >= kRestingNormalY && Vector3::Dot(velocity.Normalized(), -normal) < kSurfaceRecedes) return;
    if (flatness < kVerticalNormalY) return;
    const QVScenePrimitive* other = EntityExtension::IsValid(contact.other) ? contact.other : nullptr;
    const std::optional<Grip> grip = GripOf(belt.PhysicsProperty, other);
    if (!grip) return;

    physics::Body& body = *contact.body;
    const float step = Clock::FixedDeltaTime();
    const float pull = grip->acceleration * body.Mass();
    // The impulse of a landing would fling the body, so its weight stands in.
    const float pressure =
        contact.isEnter ? std::abs(body.Mass() * physics::Gravity().y) : contact.impulse.Magnitude() / step;
    const bool lifts = velocity.y > 0;

    Vector3 direction;
    if (!IsZero(velocity) && lifts) {
        // A rising belt sets the vertical speed outright, while the horizontal one gains just what
        // the grip allows in a step. The direction stays zero, so no force follows below.
        const Vector3 dragged = body.Velocity() + velocity.Normalized() * (grip->acceleration * step);
        body.SetVelocity({dragged.x, velocity.y, dragged.z});
    } else if (Vector3::Dot(velocity, velocity - body.Velocity()) > 0) {
        // Reached only while the body is slower along the belt's direction: at a belt speed of 4,
        // a body at 3 is pushed and one at 5 is not.
        direction = Vector3::ProjectOnPlane(velocity, normal);
    }
    if (!IsZero(spin)) {
        if (!lifts) direction += LagOnTurntable(body, belt.Transform.WorldPosition(), spin);
        if (other && Vector3::Dot(spin, spin - body.AngularVelocity()) > 0) {
            body.AddTorque(spin.Normalized() * (pull + (contact.isEnter ? 0 : grip->impulseShare * pressure)));
        }
    }

    if (grip->acceleration <= 0 || IsZero(direction)) return;
    direction = direction.Normalized();
    // On a steep way down the share shrinks as the surface gets flatter: a normal with y = -0.8
    // leaves 0.2 of the pressure.
    const float share = direction.y >= kDownhillY ? grip->impulseShare : 1 - flatness;
    body.AddForce(direction * (pull + share * pressure));
}

}  // namespace qv
