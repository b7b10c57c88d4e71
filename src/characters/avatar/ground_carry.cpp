/*
 * Works out how moving ground carries the avatar standing on it. Simulated bodies go through
 * PlayerFrictionMove, which weighs grip against the ground's speed; anchored parts with a set
 * velocity go through AvatarBeltMoveLogic. Both either hand a velocity back in extraVector or
 * leave it as the caller passed it, and only the first also applies forces to the avatar's body.
 */
#include "characters/avatar/ground_carry.h"

#include "characters/avatar/avatar.h"
#include "core/object_model/placed/engine_object_factory.h"
#include "engine/physics/body.h"
#include "engine/physics/collider.h"
#include "engine/physics/settings.h"
#include "engine/tasks/clock.h"
#include "world/parts/scene_primitive.h"

namespace qv {
namespace {

/// In m/s and rad/s.
constexpr float kRestingSpeed = 0.001f;
constexpr float kMaxSlopeAngle = 80;
constexpr float kForceMultiple = 3;
/// Friction holds if it could make up the ground's speed in this many steps.
constexpr float kStepsToCatchUp = 500;
// Compared with the y of a unit vector, so it means within about 26 degrees of straight down.
constexpr float kMostlyDown = -0.9f;
/// A surface whose normal rises no more than this is a wall or a ceiling.
constexpr float kWallNormalY = 0.01f;
constexpr float kIntoSurface = -0.001f;

// Null as well when the node's entity is something other than a part.
const QVScenePrimitive* PartOf(const Node& node) {
    return dynamic_cast<const QVScenePrimitive*>(GameObjectExtensions::GetQVEntity(&node));
}

// Drags the avatar round with spinning ground. The force grows with spin and distance: a pull of
// 10 at 2 rad/s and an arm of 3 gives 60, applied as 180 along the tangent.
void SwingWith(physics::Body& ground, float contactHeight, physics::Body& body, float pull) {
    const Vector3 spin = ground.AngularVelocity();
    const Vector3 position = body.GetNode().Position();
    const Vector3 pivot = ground.Position();
    const Vector3 alongAxis = Vector3::Project(position - Vector3{pivot.x, contactHeight, pivot.z}, spin);
    const Vector3 arm = position - (pivot + alongAxis);
    const Vector3 tangent = Vector3::Cross(spin, arm).Normalized();
    const float force = pull * spin.Magnitude() * arm.Magnitude();
    body.AddForce(tangent * (force * kForceMultiple));
    // Where the spin carries the avatar nearly straight down, it is also pushed away from the
    // pivot, without the multiple.
    if (tangent.y < kMostlyDown) body.AddForce(arm.Normalized() * force);
}

}  // namespace

float AvatarGroundCarry::GetFrictionWeight(const Node& colliderNode) {
    const QVScenePrimitive* part = PartOf(colliderNode);
    return part ? part->PhysicsProperty.FrictionWeight() : 1;
}

float AvatarGroundCarry::Grip(const physics::Hit& ground) const {
    const float weight = GetFrictionWeight(ground.collider->GetNode());
    // Without a material the ground's friction is 0, but its weight still counts in the mix and
    // lowers the result.
    const float friction = ground.collider->HasMaterial() ? ground.collider->GetMaterial().staticFriction : 0;
    const QVHumanoidComponent& own = avatar_.Humanoid;
    const float mixed = (friction * weight + own.friction * own.frictionWeight) / (weight + own.frictionWeight);
    // Ground friction 0.4 of weight 1 and the avatar's own 0.6 of weight 3 mix to 0.55, which on
    // level ground under a gravity of -9.81 gives about 5.4. A slope lowers it through normal.y.
    return std::abs(mixed * ground.normal.y * physics::Gravity().y);
}

void AvatarGroundCarry::PlayerFrictionMove(const physics::Hit& ground, Vector3& extraVector) const {
    physics::Body* body = avatar_.Rigidbody();
    if (!avatar_.IsActive || !body || !body->UsesGravity() || avatar_.IsSeatState()) return;
    // AvatarBeltMoveLogic tests for the opposite, so one hit is never handled by both.
    if (!ground.collider || !ground.body || ground.body->IsKinematic()) return;
    const Vector3 velocity = ground.body->Velocity();
    const float speed = velocity.Magnitude();
    const float spin = ground.body->AngularVelocity().Magnitude();
    if (speed < kRestingSpeed && spin < kRestingSpeed) return;
    // A contact this high touches the avatar's side, and does not count as ground under it.
    if (ground.point.y >= body->GetNode().Position().y + QVAvatar::AvatarRadius) return;
    // A normal that is a little too long has no angle, and counts as level.
    if (std::acos(ground.normal.y) * kRadToDeg >= kMaxSlopeAngle) return;

    const float grip = Grip(ground);
    const float pull = grip * body->Mass();
    // With a grip of 5.4 and a step of 0.02 s the limit is 54 m/s: faster ground only pulls by a
    // force, slower ground hands over its velocity.
    if (grip * Clock::FixedDeltaTime() * kStepsToCatchUp < speed) {
        body->AddForce(velocity.Normalized() * (pull * kForceMultiple));
    } else if (speed > 0) {
        // Replaces the caller's value and leaves out the vertical part. Ground that only spins
        // does not get here, and acts through the force below.
        extraVector = {velocity.x, 0, velocity.z};
    }
    if (spin > kRestingSpeed) SwingWith(*ground.body, ground.point.y, *body, pull);
}

void AvatarGroundCarry::AvatarBeltMoveLogic(const physics::Hit& ground, std::optional<Vector3> groundNormal,
                                            Vector3& extraVector) const {
    physics::Body* body = avatar_.Rigidbody();
    if (!avatar_.IsActive || !body || !ground.collider || (ground.body && !ground.body->IsKinematic())) return;
    const QVScenePrimitive* belt = PartOf(ground.collider->GetNode());
    if (!belt || !belt->PhysicsProperty.Anchored()) return;
    const Vector3 velocity = belt->PhysicsProperty.GetVelocity();
    const Vector3 spin = belt->PhysicsProperty.GetAngularVelocity();
    if (Approximately(velocity, Vector3{}) && Approximately(spin, Vector3{})) return;
    // A wall or ceiling moving against its own normal draws away from the avatar and carries
    // nothing. A floor passes whatever its direction.
    if (Vector3::Dot(velocity.Normalized(), ground.normal) < kIntoSurface && ground.normal.y <= kWallNormalY) return;

    // On level ground the projection takes the vertical part away and the added term restores it:
    // (2, 1, 0) becomes (2, 0, 0), then (2, 1, 0) again.
    extraVector =
        groundNormal ? Vector3::ProjectOnPlane(velocity, *groundNormal) + Vector3{0, velocity.y, 0} : velocity;
    const Vector3 arm = body->Position() - belt->Transform.WorldPosition();
    const Vector3 tangent = Vector3::Cross(spin, arm).Normalized();
    // The spin adds to the belt's own velocity, only horizontally: a spin of (0, 1, 0) with an arm
    // of (2, 0, 0) adds (0, 0, -2).
    extraVector += Vector3{tangent.x, 0, tangent.z} * (spin.Magnitude() * arm.Magnitude());
}

}  // namespace qv
