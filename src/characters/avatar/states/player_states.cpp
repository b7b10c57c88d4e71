/*
 * Implements the states that an avatar's state machine switches between: standing, jumping,
 * falling, lost control, getting up, death and sitting. A state's TryEnterAbility and
 * TryExitAbility test whether it may begin or end, OnEnterState and OnExitState set up and undo
 * its effects on the physics, and the update methods run while it lasts. The states talk to each
 * other through the manager's IsGround, the movement component's DesDic and IsJump, and the
 * velocity of the avatar's body. Some TryEnterAbility methods also store why the state begins, and
 * its later methods rely on that. Exits therefore have to run before the next entry, and a Reset
 * must not fall between a successful test and the entry.
 */
#include "characters/avatar/states/player_states.h"

#include <cmath>

#include "characters/avatar/avatar.h"
#include "characters/avatar/seating/seating_helper.h"
#include "characters/avatar/seating/vehicle_commands.h"
#include "characters/avatar/states/player_state_manager.h"
#include "characters/vehicles/vehicle_seat.h"
#include "core/object_model/entity_extension.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/placed/physics_sync_host.h"
#include "core/runtime/app_service.h"
#include "core/runtime/game_services.h"
#include "core/runtime/layer_define.h"
#include "core/runtime/log_service.h"
#include "core/scene_format/legacy/file_version.h"
#include "engine/physics/body.h"
#include "engine/physics/collider.h"
#include "engine/physics/world.h"
#include "engine/ragdoll/ragdoll.h"
#include "engine/ragdoll/reaction.h"
#include "engine/tasks/clock.h"
#include "scripting/host/events/lua_cmd_service.h"
#include "world/joints/joint.h"
#include "world/parts/body_user.h"
#include "world/physics/collisions/collision_collector.h"

namespace qv {
namespace {

using enum PlayerActionStatus;

/// The walking speed is gained or lost at this many times the grip per second.
constexpr float kSpeedRate = 40;
/// The share of the move speed at which the animation runs.
constexpr float kAnimationShare = 0.25f;
// While there is input, Speed is kept at or above this, even where the slope factor or a slight
// input would bring it to zero.
constexpr float kMinAnimationSpeed = 0.01f;
/// Against the motion, air control adds this share of the walking speed per step.
constexpr float kAirBrakeShare = 0.1f;

// The input's y becomes the world's z. The length is kept, so a half-pushed stick still gives a
// shorter vector.
Vector3 Planar(Vector2 direction) {
    return {direction.x, 0, direction.y};
}

float CosDegrees(float degrees) {
    return std::cos(degrees * kDegToRad);
}

bool HasInput(const QVAvatar& avatar) {
    return avatar.PhysicMovement.DesDic != Vector2::Zero();
}

}  // namespace

PlayerNormalState::PlayerNormalState(QVPlayerStateManagerComponent& manager)
    : PlayerBaseState(manager, Normal, {}, ActionState::Idle, "stand_0") {}

void PlayerGroundState::OnEnterState() {
    PlayerBaseState::OnEnterState();
    manager_.IsGround = true;
}

PlayerGroundStandState::PlayerGroundStandState(QVPlayerStateManagerComponent& manager)
    : PlayerGroundState(manager, Ground, {Fall, Normal}, ActionState::Idle, "ground") {}

bool PlayerGroundStandState::TryEnterAbility() {
    return CanEnter() && CanChangeStateToThis() && manager_.IsGround;
}

void PlayerGroundStandState::OnEnterState() {
    PlayerGroundState::OnEnterState();
    RaiseEnter();
    QueueGroundTrigger(true);
}

// A jump sets a shorter ground check distance on its own entry, so this exit has to run before
// that entry or it would overwrite the value.
void PlayerGroundStandState::OnExitState() {
    PlayerBaseState::OnExitState();
    if (physics::Body* body = Avatar().Rigidbody()) body->SetUseGravity(true);
    manager_.SetGroundCheckDistance(QVPlayerStateManagerComponent::GroundCheckDistance);
    RaiseExit();
    QueueGroundTrigger(false);
}

// The event concerns whatever collider HitCollider holds at the time of the call; with none,
// nothing is queued. The ground's node is told of the avatar's root box, and the avatar's node of
// the ground only if its humanoid wants collision callbacks.
void PlayerGroundStandState::QueueGroundTrigger(bool enter) const {
    physics::Collider* ground = manager_.HitCollider.Get();
    if (!ground) return;
    QVAvatar& avatar = Avatar();
    const CollisionType kind = enter ? CollisionType::TriggerEnter : CollisionType::TriggerExit;
    CollisionCollector& queue = CollisionCollector::Instance();
    if (physics::Collider* rootBox = avatar.RootBoxCollider()) queue.AddTrigger(ground->GetNode(), *rootBox, kind);
    if (avatar.Humanoid.IsCollisionCallBack() && avatar.GetGameObject()) {
        queue.AddTrigger(*avatar.GetGameObject(), *ground, kind);
    }
}

// Ramps MoveSpeed up or down by gain per step, then derives the animation speed from it. OldDesDic
// is the direction that the present speed belongs to, and DesDic the one asked for now. With an
// Acceleration of 1 and a step of 0.02 s, gain is 0.8.
void PlayerGroundStandState::MoveUpdate() {
    QVAvatar& avatar = Avatar();
    QVPhysicMovementComponent& movement = avatar.PhysicMovement;
    const float top = avatar.Humanoid.MoveSpeed();
    const float gain = Acceleration() * Clock::FixedDeltaTime() * kSpeedRate;
    const bool input = HasInput(avatar);

    // Where grip is good, a new direction is taken at once; on ice the speed first runs down.
    bool accelerate = input && movement.DesDic == movement.OldDesDic;
    // With the shares multiplied out this is 2 * gain * top >= top, so for a positive top speed it
    // asks for a gain of at least 0.5. At a step of 0.02 s that means an Acceleration of 0.625 or
    // more. A top speed of 0 passes as well.
    if (!accelerate && input && double{top * kAnimationShare} * gain * 8 >= top) {
        movement.OldDesDic = movement.DesDic;
        accelerate = true;
    }
    if (accelerate) {
        // The cap also works downwards: if the top speed has been lowered, MoveSpeed drops to it
        // in a single step.
        MoveSpeed = std::min(MoveSpeed + gain, top);
    } else {
        if (MoveSpeed > 0) MoveSpeed -= gain;
        // Only when nearly stopped is the new direction taken over. With input the walk restarts
        // at 1; without it the rest runs out to 0. At a gain of 0.8, a speed of 1.3 without input
        // goes to 0.5, then to -0.3, which is raised to 0.
        if (MoveSpeed < 1) {
            movement.OldDesDic = movement.DesDic;
            MoveSpeed = input ? 1.0f : std::max(MoveSpeed, 0.0f);
        }
    }

    Speed = MoveSpeed * kAnimationShare;
    if (input) {
        const Vector3 direction = Planar(movement.DesDic);
        // The dot product is cut off at 1 because rounding may carry it just above, where acos
        // gives NaN.
        const float normalAngle = std::acos(std::min(std::abs(Vector3::Dot(direction, manager_.GroundNormal)), 1.0f));
        // This is the sine of the angle between direction and ground normal. On level ground the
        // angle is 90 degrees and the factor 1; straight up a slope of 30 degrees the angle is 60
        // and the factor about 0.87.
        const float slope = CosDegrees(90 - normalAngle * kRadToDeg);
        Speed = std::max(direction.SqrMagnitude() * slope * Speed, kMinAnimationSpeed);
    }
    // The factor 4 takes back kAnimationShare, so without input the animation speed equals
    // MoveSpeed before the case of standing still is handled.
    float animationSpeed = Speed * 4;
    if (!input && (Speed == 0 || Speed == 1)) {
        if (Speed == 0) Speed = 1;
        animationSpeed = 0;
    }
    ChangeActionState(animationSpeed, false);
    // Speed and animation are also worked out where the avatar is not simulated; only the base
    // movement needs the authority.
    if (avatar.IsOwnAuthority()) PlayerBaseState::MoveUpdate();
}

PlayerGroundJumpState::PlayerGroundJumpState(QVPlayerStateManagerComponent& manager)
    : PlayerGroundState(manager, Jump, {Ground, Climbing, Normal}, ActionState::Jump, "jump_0") {}

// This test has side effects: it stores whether the jump starts from a ladder, and it may drop the
// jump request. A request made during a fall returns before that point and stays set until
// PlayerFallState::OnExitState clears it.
bool PlayerGroundJumpState::TryEnterAbility() {
    QVAvatar& avatar = Avatar();
    QVPhysicMovementComponent& movement = avatar.PhysicMovement;
    if (!CanEnter() || !CanChangeStateToThis()) return false;
    if (!movement.IsJump || avatar.Humanoid.JumpSpeed() <= 0) return false;
    if (avatar.Seating.SubjectSeat()) return false;
    const PlayerBaseState* current = manager_.CurrState();
    const PlayerActionStatus from = current ? current->Status() : None;
    if (from == Fall) return false;
    // Kept in a member because DoJump and MoveUpdate need it after the current state has changed.
    isClimbing_ = from == Climbing;
    if (!isClimbing_) isMove_ = true;
    if (movement.IsJump && (manager_.IsGround || isClimbing_)) return true;
    // A request made in the air is dropped, not kept for the landing.
    movement.IsJump = false;
    return false;
}

// Decides whether this world gives the push. A server entity needs the server as its network
// owner, a client entity the local player; an entity that is neither is pushed only in a
// single-player game.
bool PlayerGroundJumpState::HasPhysicsAuthority() const {
    const QVAvatar& avatar = Avatar();
    const int32_t networkOwner = avatar.GetNetworkOwner();
    // An avatar outside the synchronisation is moved by the world that runs its machine.
    if (networkOwner == PhysicsSyncHost::kNoNetworkOwner) return true;
    if (avatar.IsServerEntity()) return networkOwner == PhysicsSyncHost::kServerNetworkOwner;
    if (avatar.IsClientEntity()) return networkOwner == QVGameMainPlayerService::sharedInstance().PlayerId;
    return CoreFunction::IsGameSingle();
}

void PlayerGroundJumpState::OnEnterState() {
    RaiseEnter();
    PlayerGroundState::OnEnterState();
    if (HasPhysicsAuthority()) DoJump(Avatar().Humanoid.JumpSpeed());
    // The entry of the ground state has just set IsGround to true, so it can only be cleared after
    // that call. The short check distance keeps the ground being left from counting as a landing
    // at once.
    manager_.IsGround = false;
    manager_.SetGroundCheckDistance(0.01f);
}

void PlayerGroundJumpState::DoJump(float power) {
    QVAvatar& avatar = Avatar();
    physics::Body* body = avatar.Rigidbody();
    if (!body) return;
    const Vector3 velocity = body->Velocity();
    Vector3 jump{velocity.x, power, velocity.z};
    if (isClimbing_ && avatar.GetGameObject()) {
        // Off a ladder the upward push is halved and a push against the avatar's forward direction
        // is added. With a power of 50, a resting body facing +z gets (0, 25, -10).
        jump = Vector3{velocity.x, 0.5f * power, velocity.z} - avatar.GetGameObject()->Forward() * moveMultiple;
    }
    // The push adds to the present velocity, horizontal part included.
    body->SetVelocity(velocity + jump);
    AutoEnterLostContol(false);
    JumpStateTime = 0;
}

void PlayerGroundJumpState::OnExitState() {
    // The request is used up here; left set, it could start another jump on landing.
    Avatar().PhysicMovement.IsJump = false;
    RaiseExit();
    manager_.SetGroundCheckDistance(QVPlayerStateManagerComponent::GroundCheckDistance);
    PlayerBaseState::OnExitState();
    AutoEnterLostContol(true);
}

// Must not run between TryEnterAbility and DoJump, which still reads isClimbing_.
void PlayerGroundJumpState::Reset() {
    isMove_ = false;
    isClimbing_ = false;
}

void PlayerGroundJumpState::MoveUpdate() {
    JumpStateTime += Clock::FixedDeltaTime();
    QVAvatar& avatar = Avatar();
    physics::Body* body = avatar.Rigidbody();
    if (!body) return;
    const QVPhysicMovementComponent& movement = avatar.PhysicMovement;
    if (HasInput(avatar)) isMove_ = true;
    // Without input the velocity of the push is left as it is. After a jump from a ladder input is
    // ignored too, as it would overwrite the push away from the rungs.
    if (!HasInput(avatar) || isClimbing_) return;
    Vector3 direction = Planar(movement.DesDic);
    if (movement.AutoTurn) {
        const Node* node = avatar.GetGameObject();
        // If the way ahead is blocked, the horizontal velocity becomes zero and the avatar rises
        // or falls along the obstacle instead of pressing into it.
        direction = node && FreeOnMove(node->Forward()) ? direction.Normalized() : Vector3::Zero();
    }
    const Vector3 velocity = body->Velocity();
    body->SetVelocity(direction * avatar.Humanoid.MoveSpeed() + Vector3{0, manager_.IsGround ? 0 : velocity.y, 0});
}

// Sweeps a capsule along the direction and returns false if it meets something too steep to walk
// on. Without a body or a node there is nothing to sweep, and the way counts as free.
bool PlayerGroundJumpState::FreeOnMove(Vector3 direction) {
    QVAvatar& avatar = Avatar();
    const physics::Body* body = avatar.Rigidbody();
    const Node* node = avatar.GetGameObject();
    if (!body || !node) return true;
    const float scale = manager_.ScaleRate;
    const Vector3 position = node->Position();
    // The capsule starts two radii above the avatar's position and is half as thick as the avatar,
    // which keeps the ground at its feet out of the sweep.
    const physics::Capsule capsule{position + Vector3::Up() * (2 * QVAvatar::AvatarRadius * scale),
                                   position + Vector3::Up() * ((QVAvatar::HipHeight - QVAvatar::AvatarRadius) * scale),
                                   0.5f * QVAvatar::AvatarRadius * scale};
    // The reach grows with the square of the speed: at 5 m/s, a step of 0.02 s and scale 1 it is
    // 25 * 0.02 + 0.25 = 0.75.
    const float distance = body->Velocity().SqrMagnitude() * Clock::FixedDeltaTime() + 0.25f * scale;
    const physics::QueryFilter filter{LayerDefine::NoCollisionLayerMask, physics::Triggers::Ignore};
    const float steepest = CosDegrees(avatar.Humanoid.MaxAngleSlope());
    for (const physics::Hit& hit :
         QVEntityManager::GetPhysicsScene(avatar.owner).CastAll(capsule, direction, distance, filter)) {
        if (hit.body == body) continue;
        // The y of a unit normal is the cosine of the surface's slope. With a limit of 60 degrees
        // the threshold is 0.5: a ramp of 45 degrees (0.71) is free, a wall (0) blocks, and so
        // does a slope exactly at the limit.
        if (hit.normal.y <= steepest) return false;
    }
    return true;
}

PlayerFallState::PlayerFallState(QVPlayerStateManagerComponent& manager)
    : PlayerBaseState(manager, Fall, {Jump, Ground, Normal}, ActionState::Fall, "drop") {}

bool PlayerFallState::TryEnterAbility() {
    if (!CanEnter() || !CanChangeStateToThis()) return false;
    const QVAvatar& avatar = Avatar();
    // Having lost the ground is not enough, as the ray must also find nothing close below. It is
    // cast last, so only when the two cheaper tests hold.
    const bool candidate = !manager_.IsGround && !avatar.PhysicMovement.IsJump && IsMatchFallCondition();
    const PlayerBaseState* current = manager_.CurrState();
    if (!current) return candidate;
    // A jump always turns into a fall in the next step.
    if (current->Status() == Jump) return true;
    if (current->Status() == Climbing) return false;
    return candidate;
}

bool PlayerFallState::IsMatchFallCondition() const {
    const QVAvatar& avatar = Avatar();
    const Node* node = avatar.GetGameObject();
    if (!node) return false;
    const Ray down{node->Position(), Vector3::Down()};
    return !QVEntityManager::GetPhysicsScene(avatar.owner)
                .Raycast(down, FallCheckHigh, {LayerDefine::NoCollisionLayerMask});
}

bool PlayerFallState::TryExitAbility() {
    return manager_.IsGround;
}

void PlayerFallState::OnEnterState() {
    RaiseEnter();
    PlayerBaseState::OnEnterState();
    AutoEnterLostContol(false);
}

void PlayerFallState::OnExitState() {
    PlayerBaseState::OnExitState();
    RaiseExit();
    // Landing stops the avatar dead.
    if (physics::Body* body = Avatar().Rigidbody()) body->SetVelocity(Vector3::Zero());
    manager_.IsGround = true;
    // Drops a jump asked for during the fall, so that it does not go off on landing.
    Avatar().PhysicMovement.IsJump = false;
    AutoEnterLostContol(true);
}

// Steers the fall where the avatar is simulated. The vertical velocity is kept for gravity to work
// on, except when the ground is already reached but the state has not yet ended.
void PlayerFallState::MoveUpdate() {
    QVAvatar& avatar = Avatar();
    physics::Body* body = avatar.Rigidbody();
    if (!avatar.IsOwnAuthority() || !body) return;
    const Vector3 velocity = body->Velocity();
    const float top = avatar.Humanoid.MoveSpeed();
    const Vector3 slowed{velocity.x * frictionDecay, 0, velocity.z * frictionDecay};
    if (!HasInput(avatar)) {
        body->SetVelocity(slowed + Vector3{0, velocity.y, 0});
        return;
    }
    Vector3 direction = Planar(avatar.PhysicMovement.DesDic);
    if (avatar.PhysicMovement.AutoTurn) direction = direction.Normalized();
    if (manager_.IsGround) {
        body->SetVelocity(direction * top);
        return;
    }
    // Input along or across the motion takes the full walking speed at once; input against it only
    // brakes. With a top speed of 16, a slowed velocity of 5 and opposite input give 5 - 1.6 =
    // 3.4.
    const bool against = Vector3::Dot(direction, slowed.Normalized()) < 0;
    const Vector3 horizontal = against ? slowed + direction * (top * kAirBrakeShare) : direction * top;
    body->SetVelocity(horizontal + Vector3{0, velocity.y, 0});
}

PlayerLostControlState::PlayerLostControlState(QVPlayerStateManagerComponent& manager)
    : PlayerBaseState(manager, LostControl, {Ground, Climbing, Fall, Normal}, ActionState::LostControl, "uncontrol") {}

// There are two ways in: the humanoid's lost control flag, or a ragdoll already unpinned by
// itself. isPlayerSet_ records the first, as the entry and exit treat the two differently.
bool PlayerLostControlState::TryEnterAbility() {
    if (!CanEnter() || !CanChangeStateToThis()) return false;
    if (Avatar().Humanoid.IsLostControlState()) {
        isPlayerSet_ = true;
        return true;
    }
    const anim::Reaction* reaction = Avatar().Humanoid.ReactionAvatar();
    return reaction && reaction->State() == anim::ReactionState::Unpinned;
}

// While the flag is set the state cannot end this way. After that, a loss that was asked for ends
// at once, and the other kind ends when the reaction is no longer unpinned.
bool PlayerLostControlState::TryExitAbility() {
    if (Avatar().Humanoid.IsLostControlState()) return false;
    const anim::Reaction* reaction = Avatar().Humanoid.ReactionAvatar();
    return isPlayerSet_ || (reaction && reaction->State() != anim::ReactionState::Unpinned);
}

void PlayerLostControlState::OnEnterState() {
    QVAvatar& avatar = Avatar();
    const bool ragdollMode = avatar.Humanoid.LostControlMode() == LostControlMode::Ragdoll;
    actionState = !avatar.IsPlayerAvatar() && ragdollMode ? ActionState::Death : ActionState::LostControl;
    PlayerBaseState::OnEnterState();
    physics::Body* body = avatar.Rigidbody();
    // The velocity has to be read before the body is made kinematic below; ChangeUppinnedState
    // later hands it to the ragdoll.
    if (body) lostVelocity_ = body->Velocity();
    RaiseEnter();

    anim::Reaction* reaction = avatar.Humanoid.ReactionAvatar();
    anim::Ragdoll* ragdoll = avatar.Humanoid.AnimAvatar();
    if (ragdollMode && reaction) {
        // A loss that was asked for lasts until the flag is cleared, so the reaction must not get
        // up by itself.
        if (isPlayerSet_) reaction->canGetUp = false;
        if (isPlayerSet_ && reaction->normalMode == anim::NormalMode::Kinematic) {
            // A kinematic ragdoll is first switched to active simulation. Unpinning then waits
            // until OnUpdateState sees that mode in force.
            reaction->normalMode = anim::NormalMode::Active;
            waitChangeUnpin_ = true;
        } else {
            ChangeUppinnedState();
        }
        if (ragdoll) ragdoll->SetLayer(LayerDefine::AvatarPhysAnim);
        // From here the ragdoll carries the motion: the kinematic body no longer answers to
        // forces, and the root box as a trigger does not push against the limbs.
        if (body) body->SetKinematic(true);
        if (physics::Collider* rootBox = avatar.RootBoxCollider()) rootBox->SetTrigger(true);
    }
    // Covers a reaction that was unpinned before the entry, for which ChangeUppinnedState returns
    // without loosening the muscles. After a fresh unpinning it sets the same values again.
    if (ragdoll && reaction && reaction->State() == anim::ReactionState::Unpinned) {
        ragdoll->muscleSpring = 0;
        ragdoll->angularLimits = true;
    }
}

void PlayerLostControlState::ChangeUppinnedState() {
    anim::Reaction* reaction = Avatar().Humanoid.ReactionAvatar();
    if (!reaction || reaction->State() == anim::ReactionState::Unpinned) return;
    reaction->unpinVelocity = lostVelocity_;
    reaction->SetState(anim::ReactionState::Unpinned);
    if (anim::Ragdoll* ragdoll = Avatar().Humanoid.AnimAvatar()) {
        ragdoll->muscleSpring = 0;
        ragdoll->angularLimits = true;
    }
}

void PlayerLostControlState::OnExitState() {
    QVAvatar& avatar = Avatar();
    RaiseExit();
    anim::Reaction* reaction = avatar.Humanoid.ReactionAvatar();
    if (reaction) {
        // Has to come before the test of canGetUp below, since the entry may have turned it off.
        reaction->canGetUp = avatar.GetStateEnabled(Get_Up);
        if (anim::Ragdoll* ragdoll = avatar.Humanoid.AnimAvatar()) {
            ragdoll->muscleSpring = avatar.OriginalMuscleSpring();
            ragdoll->angularLimits = false;
        }
    }
    if (avatar.Humanoid.LostControlMode() == LostControlMode::Ragdoll) {
        if (reaction && isPlayerSet_ && reaction->canGetUp) reaction->SetState(anim::ReactionState::GetUp);
        if (physics::Body* body = avatar.Rigidbody()) body->SetKinematic(false);
        if (physics::Collider* rootBox = avatar.RootBoxCollider(); rootBox && avatar.IsStableModeHard()) {
            rootBox->SetTrigger(false);
        }
    }
    PlayerBaseState::OnExitState();
}

// The desired direction is cleared here and again in MoveUpdate, because input may arrive between
// the two.
void PlayerLostControlState::OnUpdateState() {
    Avatar().PhysicMovement.DesDic = Vector2::Zero();
    PlayerBaseState::OnUpdateState();
    const anim::Ragdoll* ragdoll = Avatar().Humanoid.AnimAvatar();
    if (waitChangeUnpin_ && ragdoll && ragdoll->Mode() == anim::RagdollMode::Active) {
        waitChangeUnpin_ = false;
        ChangeUppinnedState();
    }
}

void PlayerLostControlState::MoveUpdate() {
    Avatar().PhysicMovement.DesDic = Vector2::Zero();
    PlayerBaseState::MoveUpdate();
}

// Has to follow OnExitState, which still reads isPlayerSet_, and must not come between
// TryEnterAbility and the entry.
void PlayerLostControlState::Reset() {
    isPlayerSet_ = false;
    waitChangeUnpin_ = false;
    lostVelocity_ = Vector3::Zero();
}

PlayerGetUpState::PlayerGetUpState(QVPlayerStateManagerComponent& manager)
    : PlayerBaseState(manager, Get_Up, {Ground, LostControl, Normal}, ActionState::GetUp, "getup") {}

// A reaction that is getting up leads here from whatever state is current, and an unpinned one
// bars the way. Otherwise only the Motion mode gets here, from lost control once its flag is
// cleared.
bool PlayerGetUpState::TryEnterAbility() {
    if (!CanEnter()) return false;
    const QVAvatar& avatar = Avatar();
    if (const anim::Reaction* reaction = avatar.Humanoid.ReactionAvatar()) {
        if (reaction->State() == anim::ReactionState::Unpinned) return false;
        if (reaction->State() == anim::ReactionState::GetUp) return true;
    }
    const PlayerBaseState* current = manager_.CurrState();
    return current && current->Status() == LostControl && !avatar.Humanoid.IsLostControlState() &&
           avatar.Humanoid.LostControlMode() == LostControlMode::Motion;
}

// Without a reaction, or with one that is not getting up, as may be so in Motion mode, the state
// can end at its first exit test.
bool PlayerGetUpState::TryExitAbility() {
    const anim::Reaction* reaction = Avatar().Humanoid.ReactionAvatar();
    return !reaction || reaction->State() != anim::ReactionState::GetUp;
}

void PlayerGetUpState::OnEnterState() {
    PlayerBaseState::OnEnterState();
    if (physics::Body* body = Avatar().Rigidbody()) body->SetVelocity(Vector3::Zero());
    RaiseEnter();
}

void PlayerGetUpState::OnExitState() {
    PlayerBaseState::OnExitState();
    RaiseExit();
    Avatar().RereshHumanoidMode();
}

void PlayerGetUpState::OnUpdateState() {
    Avatar().PhysicMovement.DesDic = Vector2::Zero();
    PlayerBaseState::OnUpdateState();
}

void PlayerGetUpState::MoveUpdate() {
    Avatar().PhysicMovement.DesDic = Vector2::Zero();
    PlayerBaseState::MoveUpdate();
}

PlayerDeathState::PlayerDeathState(QVPlayerStateManagerComponent& manager)
    : PlayerBaseState(manager, Death, {None, Ground, Jump, Fall, Seat, Climbing, LostControl, Get_Up, Death},
                      ActionState::Death, PlayerDeathStateName) {}

bool PlayerDeathState::TryEnterAbility() {
    return CanEnter() && CanChangeStateToThis() && Avatar().Humanoid.Health() == 0;
}

void PlayerDeathState::OnEnterState() {
    if (physics::Body* body = Avatar().Rigidbody()) body->SetKinematic(true);
    RaiseEnter();
    PlayerBaseState::OnEnterState();
}

void PlayerDeathState::OnExitState() {
    RaiseExit();
    PlayerBaseState::OnExitState();
}

PlayerSeatState::PlayerSeatState(QVPlayerStateManagerComponent& manager)
    : PlayerBaseState(manager, Seat, {Climbing, Fall, Ground, Normal}, ActionState::SitDownStart, "Seat.sitdown_a") {}

// Only notes the request, which TryEnterAbility acts on. The flag is separate from the handle, so
// the request stands even if the seat has gone by then.
void PlayerSeatState::ForceSit(QVEntity* seatEntity) {
    forceSeat_ = seatEntity;
    forceSitting_ = true;
}

void PlayerSeatState::TryForceSit(QVBaseSeat* seat) {
    if (seat && !isActive() && !seat->baseSeat().HasAvatar() && Avatar().VehicleState.CheckTime()) {
        ForceSit(seat);
        // Claimed now rather than on entry, so that no other avatar finds the seat free in
        // between.
        seat->baseSeat().Reserve(Avatar().GetGuid());
    }
    LogService::LogWarning("TryForceSit");
}

void PlayerSeatState::ClearForceSit() {
    forceSeat_ = nullptr;
    forceSitting_ = false;
}

Vector2 PlayerSeatState::DriveInput(const QVPhysicMovementComponent& movement) {
    // Maps saved before the desired direction was made the driving input steer by the raw input. It is the map's own
    // version, as the last file read may have been another, and a client reads none.
    return EntitySerializer::VersionOfPlayedMap() < kDesiredDirectionDrives ? movement.OriginInput : movement.DesDic;
}

QVVehicleSeat* PlayerSeatState::VehicleSeat() const {
    QVEntity* seat = seat_.Get();
    return seat ? seat->As<QVVehicleSeat>() : nullptr;
}

bool PlayerSeatState::TryEnterAbility() {
    if (!CanEnter() || !CanChangeStateToThis() || !forceSitting_) return false;
    QVEntity* seat = forceSeat_.Get();
    // An entity that is gone or is not a seat leaves seat_ empty. The state may still be entered,
    // so the methods below have to cope without a seat.
    seat_ = seat && seat->As<QVBaseSeat>() ? seat : nullptr;
    if (!Avatar().Seating.IsCanEnterSeat()) {
        // A refusal gives up the claim on the seat and drops the request, which would otherwise be
        // tried again at the next test.
        PhysicsHelper::CleanSeatState(seat_ ? seat_->As<QVBaseSeat>() : nullptr);
        ClearForceSit();
        return false;
    }
    return true;
}

void PlayerSeatState::OnEnterState() {
    PlayerBaseState::OnEnterState();
    QVAvatar& avatar = Avatar();
    QVEntity* seat = seat_.Get();
    if (seat && avatar.IsOwnStateAuthority()) {
        const QVEventType event =
            seat->IsKindOf(QVVehicleSeatIndex) ? QVEventType::onEnterDriveState : QVEventType::onEnterSeatState;
        LuaCmdService::CallLuaEvent(seat->owner, LuaCmdService::OnlyEventType, event, avatar.GetGuid(),
                                    seat->GetGuid());
    }
    // Sitting counts as grounded, which keeps the fall state's own test from holding.
    manager_.IsGround = true;
    // ForceSit alone claims nothing, so the seat is reserved here for callers that did not do so.
    if (auto* base = seat ? seat->As<QVBaseSeat>() : nullptr) base->baseSeat().Reserve(avatar.GetGuid());
    if (QVVehicleSeat* vehicle = VehicleSeat()) {
        // Paired with Driver().End() in OnDelayExitState, which relies on IsDriving being set
        // here.
        vehicle->Driver().Begin();
        IsDriving = true;
        ChangeActionState(0, false);
    }
    RenewConnectedJoints(false);
}

void PlayerSeatState::RenewConnectedJoints(bool avatarJointsToo) const {
    QVAvatar& avatar = Avatar();
    const QVEntity* seat = seat_.Get();
    // A copy: activating a joint may record or drop links of the avatar's body.
    for (const int32_t guid : std::vector(avatar.ConnectJoints())) {
        // Recorded links may point to entities that have since gone; those are skipped.
        QVEntity* entity = avatar.Resolve<QVEntity>(guid);
        if (!EntityExtension::IsValid(entity)) continue;
        if (auto* joint = entity->As<QVJoint>()) {
            if (avatarJointsToo) {
                joint->OnJointActive();
            } else if (!joint->GetJoint().IsJointAvatar && joint->ParentJoint() != seat &&
                       joint->TargetJoint() != seat) {
                // The sitting down let go of the joints to the seat itself, which the seat's own joint replaces.
                joint->OnJointActive();
            }
        } else if (auto* mover = dynamic_cast<BodyUser*>(entity)) {
            mover->OnPartBodyChanged();
        }
    }
}

void PlayerSeatState::SeatFixedChange() {
    Avatar().Seating.SitDown(seat_ ? seat_->As<QVScenePrimitive>() : nullptr, false);
}

void PlayerSeatState::OnUpdateState() {
    if (QVVehicleSeat* vehicle = VehicleSeat(); vehicle && IsDriving) {
        // Only where the driver is simulated does it drive, or count the time towards getting up.
        if (!Avatar().IsOwnAuthority()) return;
        vehicle->Driver().Step(DriveInput(Avatar().PhysicMovement));
    }
    keepTime_ += Clock::FixedDeltaTime();
}

// The time must exceed the delay: with steps of 0.03 s, three give 0.09 and the avatar can get up
// only after the fourth, at 0.12.
bool PlayerSeatState::TryExitAbility() {
    return Avatar().PhysicMovement.IsJump && keepTime_ > delayTime;
}

// The order matters: stopping the vehicle, reporting the change and freeing the seat all need
// seat_, so it is emptied last. IsDriving stays set until Reset, so the report can still carry it.
void PlayerSeatState::OnDelayExitState() {
    QVAvatar& avatar = Avatar();
    QVEntity* seat = seat_.Get();
    if (QVVehicleSeat* vehicle = VehicleSeat(); vehicle && IsDriving) vehicle->Driver().End();
    LogService::LogWarning("OnDelayExitState");
    CoreFunction::PlayerSeatStateChange(avatar.GetGuid(), seat ? seat->GetGuid() : 0, 0, IsDriving, avatar.owner);
    // Also after a state without a seat, which no seat's freeing times.
    avatar.VehicleState.RefreshLeaveTime();
    if (auto* base = seat ? seat->As<QVBaseSeat>() : nullptr) base->baseSeat().Free();
    ClearForceSit();
    seat_ = nullptr;
}

void PlayerSeatState::OnExitState() {
    QVAvatar& avatar = Avatar();
    OnDelayExitState();
    // The jump that made the avatar get up is used up, so it does not also start a jump from the
    // ground.
    avatar.PhysicMovement.IsJump = false;
    // Getting up from the seat is the avatar's once its seat is cleared.
    avatar.VehicleState.SeatGuid.Set(0);
    manager_.SetCurrPlayerState(None);
    // By now seat_ is empty, and with true the joints are renewed without comparing them to the
    // seat, including the avatar's own joints that were left out on sitting down.
    RenewConnectedJoints(true);
    PlayerBaseState::OnExitState();
}

// Leaves the seat and a waiting request alone. keepTime_ must return to 0, or the next seat could
// be left without the delay.
void PlayerSeatState::Reset() {
    IsDriving = false;
    keepTime_ = 0;
    actionState = ActionState::SitDownStart;
    animationState = "Seat.sitdown_a";
}

}  // namespace qv
