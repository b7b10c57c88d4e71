/*
 * Turns and moves an avatar's rigid body on behalf of the current state, and posts the states'
 * wishes to be entered or left. CheckTransition switches nothing itself: the manager collects the
 * requests and later in the step calls the exit, enter and update handlers. The update turns
 * before it moves, because turning settles OldDesDic, the direction that moving then follows.
 * Ground normal, contact and carrying velocity are read from the manager, so its ground check has
 * to run first.
 */
#include "characters/avatar/states/player_base_state.h"

#include <algorithm>

#include "characters/avatar/avatar.h"
#include "characters/avatar/commands/state_commands.h"
#include "characters/avatar/states/player_state_manager.h"
#include "core/object_model/placed/engine_object_factory.h"
#include "engine/physics/body.h"
#include "engine/physics/collider.h"
#include "engine/physics/settings.h"
#include "engine/ragdoll/ragdoll.h"
#include "engine/ragdoll/reaction.h"
#include "engine/tasks/clock.h"
#include "scripting/host/events/lua_cmd_service.h"
#include "world/parts/scene_primitive.h"

namespace qv {
namespace {

/// Vertical speed in the air while something carries the avatar, in m/s.
constexpr float kCarriedFallLimit = -50;
/// A direction this close to the ground's normal is not projected onto the ground.
constexpr float kAlongNormal = 0.996f;
// Squared distance between two directions below which a turn counts as finished. For unit vectors
// 0.001 is about 0.032 rad, or 1.8 degrees.
constexpr float kTurnDone = 0.001f;

Vector3 Planar(Vector2 direction) {
    return {direction.x, 0, direction.y};
}

// Ground that belongs to no scene primitive weighs 1, so Acceleration still counts its material.
float FrictionWeightOf(const physics::Collider& collider) {
    const auto* part = dynamic_cast<const QVScenePrimitive*>(GameObjectExtensions::GetQVEntity(&collider.GetNode()));
    return part ? part->PhysicsProperty.FrictionWeight() : 1;
}

}  // namespace

PlayerBaseState::PlayerBaseState(QVPlayerStateManagerComponent& manager, PlayerActionStatus status,
                                 std::vector<PlayerActionStatus> ignoreStatus, ActionState action,
                                 std::string animation)
    : actionState(action),
      animationState(std::move(animation)),
      manager_(manager),
      status_(status),
      ignoreStatus_(std::move(ignoreStatus)) {}

QVAvatar& PlayerBaseState::Avatar() const {
    return manager_.Avatar();
}

int32_t PlayerBaseState::GetTarGuid() const {
    return Avatar().GetGuid();
}

// An active state is asked only whether it leaves, an inactive one only whether it enters. True
// means it stays or has asked to enter.
bool PlayerBaseState::CheckTransition() {
    if (IsActive) {
        if (!TryExitAbility()) return true;
        isExiting = true;
        manager_.RequestExit(*this);
        return false;
    }
    if (!TryEnterAbility()) return false;
    isExiting = false;
    manager_.RequestEnter(*this);
    return true;
}

// ignoreStatus_ lists the statuses this state may replace. CheckTransition does not consult it, so
// the rule holds only where a caller tests it.
bool PlayerBaseState::CanChangeStateToThis() const {
    const PlayerBaseState* current = manager_.CurrState();
    return !current || std::ranges::find(ignoreStatus_, current->Status()) != ignoreStatus_.end();
}

void PlayerBaseState::OnEnterState() {
    QVAvatar& avatar = Avatar();
    manager_.SetCurrPlayerState(status_);
    // Drops pitch and roll but keeps the heading, so a tilted avatar starts the state upright.
    if (Node* node = avatar.GetGameObject()) node->SetRotation(Quaternion::Euler(0, node->EulerAngles().y, 0));
    IsActive = true;
    ChangeActionState(0, true);
    // Death is announced by the state authority too, even where the avatar is simulated elsewhere.
    const bool announces =
        avatar.IsOwnAuthority() || (status_ == PlayerActionStatus::Death && avatar.IsOwnStateAuthority());
    if (announces && avatar.IsCreateByServer) CoreFunction::PlayerStateChange(avatar, status_, avatar.owner);
}

void PlayerBaseState::OnExitState() {
    IsActive = false;
    isExiting = false;
    Reset();
}

void PlayerBaseState::OnUpdateState() {
    if (Avatar().IsDeath()) return;
    TurnUpdate();
    MoveUpdate();
}

void PlayerBaseState::RaiseEnter() const {
    LuaCmdService::CallLuaEvent(Avatar().owner, LuaCmdService::OnlyEventType, QVEventType::QV_EVENT_AvatarEnterState,
                                Avatar().GetGuid(), static_cast<int32_t>(status_));
}

void PlayerBaseState::RaiseExit() const {
    LuaCmdService::CallLuaEvent(Avatar().owner, LuaCmdService::OnlyEventType, QVEventType::QV_EVENT_AvatarExistState,
                                Avatar().GetGuid(), static_cast<int32_t>(status_));
}

// Interpolates from the rotation held when the input direction last changed, not from the present
// one. The fraction starts at five times the step and grows by as much: with a 0.02 s step and
// full pin weight it runs 0.1, 0.2 and so on, reaching the target in about ten steps.
void PlayerBaseState::TurnUpdate() {
    QVAvatar& avatar = Avatar();
    Node* node = avatar.GetGameObject();
    if (!node) return;
    QVPhysicMovementComponent& movement = avatar.PhysicMovement;
    const float step = Clock::FixedDeltaTime();

    // A one-off absolute yaw that replaces this step's turn; 0 means that none is requested.
    if (movement.TurnYaw != 0) {
        const Vector3 euler = node->EulerAngles();
        node->SetRotation(Quaternion::Euler(euler.x, movement.TurnYaw, euler.z));
        movement.TurnYaw = 0;
        return;
    }
    const bool noInput = movement.DesDic == Vector2::Zero();
    if (noInput) {
        // Without input the turn is rewound and oldDesDic_ becomes zero, so the next direction
        // counts as new and captures a fresh starting rotation.
        fixedTime_ = step * fixedTimeSize;
        oldDesDic_ = movement.DesDic;
    }
    // From standstill the speed follows the new direction at once; otherwise the state decides.
    if (MoveSpeed == 0 || movement.OldDesDic == Vector2::Zero()) movement.OldDesDic = movement.DesDic;
    if (noInput || !movement.AutoTurn) return;

    const Vector3 forward = node->Forward();
    // Refreshed before the authority test, so GetTarAngle has a current facing also where this
    // side does not rotate the node.
    movement.CurDic = Vector2{forward.x, forward.z}.Normalized();
    if ((movement.CurDic - movement.DesDic).SqrMagnitude() < kTurnDone) return;
    if (movement.DesDic != oldDesDic_) {
        fixedTime_ = step * fixedTimeSize;
        oldDesDic_ = movement.DesDic;
        oldQuaternion_ = node->Rotation();
    }
    if (!avatar.IsOwnAuthority()) return;
    const Quaternion target = Quaternion::LookRotation(Planar(movement.DesDic), Vector3::Up());
    node->SetRotation(Quaternion::Lerp(oldQuaternion_, target, std::min(fixedTime_, 1.0f)));
    // A knocked ragdoll turns slower, by its pin weight, but still all the way.
    const anim::Ragdoll* ragdoll = avatar.Humanoid.AnimAvatar();
    fixedTime_ += step * fixedTimeSize * (ragdoll ? ragdoll->CollisionPinWeight() : 1);
}

bool PlayerBaseState::IsNeedDecay(Vector3 velocity1, Vector3 velocity2) {
    const Vector3 size = Vector3::Abs(velocity1);
    constexpr float kStill = 0.01f;
    return size.x > kStill || size.y > kStill || size.z > kStill || velocity2 != Vector3::Zero();
}

void PlayerBaseState::MoveUpdate() {
    QVAvatar& avatar = Avatar();
    physics::Body* body = avatar.Rigidbody();
    // An avatar in a vehicle seat rides along with the vehicle, which moves it.
    if (!body || avatar.VehicleState.SeatGuid() != 0) return;
    QVPhysicMovementComponent& movement = avatar.PhysicMovement;
    const Vector3 extra = manager_.ExtraVector;
    const Vector3 velocity = body->Velocity();

    Vector3 direction;
    if (movement.OldDesDic != Vector2::Zero()) {
        direction = Planar(movement.OldDesDic);
        // The projected direction is not normalised again: straight up a 30 degree slope a unit
        // direction shrinks to about 0.87, so a MoveSpeed of 6 gives about 5.2 along the slope.
        if (Vector3::Dot(direction, manager_.GroundNormal) < kAlongNormal) {
            direction = Vector3::ProjectOnPlane(direction, manager_.GroundNormal);
        }
    }

    if (MoveSpeed != 0 || moveEnd_) {
        if (movement.DesDic != Vector2::Zero()) {
            moveEnd_ = false;
        } else if (moveEnd_ && IsNeedDecay(velocity, extra)) {
            // Brakes by a fifth per step until the carrying velocity would be the faster, then
            // takes that over. With a carrier at 2 m/s, a speed of 5 runs 4, 3.2, 2.56, 2.05, 2.
            // The vertical part is kept, so braking does not slow a fall.
            if (extra.Magnitude() < velocity.Magnitude() * frictionDecay) {
                moveVector_ = {velocity.x * frictionDecay, velocity.y, velocity.z * frictionDecay};
            } else if (extra != Vector3::Zero()) {
                moveVector_ = extra;
            }
            body->SetVelocity(moveVector_);
            return;
        }
        // This scales the field itself, so a weight below 1 compounds over steps unless the state
        // sets MoveSpeed again.
        if (const anim::Ragdoll* ragdoll = avatar.Humanoid.AnimAvatar()) MoveSpeed *= ragdoll->CollisionPinWeight();
        float vertical = 0;
        if (!manager_.IsGround) {
            // The velocity already contains the carrier's share from the last step. Rising at 3
            // m/s with it, the avatar keeps 0 here and gets the 3 back from extra; without the
            // clamp they would add up to 6.
            vertical = extra != Vector3::Zero() ? std::clamp(velocity.y, kCarriedFallLimit, 0.0f) : velocity.y;
        }
        moveVector_ = direction * MoveSpeed + Vector3{0, vertical, 0};
        if (const Vector3 added = moveVector_ + extra; added != velocity) body->SetVelocity(added);
        return;
    }
    // The first step without speed drops to the carrier's velocity at once; moveEnd_ then sends
    // later steps through the braking branch until input returns.
    moveEnd_ = true;
    moveVector_ = manager_.IsGround ? Vector3::Zero() : Vector3{0, std::clamp(velocity.y, kCarriedFallLimit, 0.0f), 0};
    body->SetVelocity(moveVector_ + extra);
}

float PlayerBaseState::GetTarAngle() const {
    const QVPhysicMovementComponent& movement = Avatar().PhysicMovement;
    if (movement.DesDic == Vector2::Zero()) return 0;
    return Vector3::Angle(Planar(movement.CurDic), Planar(movement.DesDic));
}

// Averages the avatar's and the ground's friction by weight: 0.4 at weight 1 and 0.8 at weight 3
// give 0.7, or about 6.9 m/s² under a gravity of 9.81. Without a ground material the last computed
// friction stays in use.
float PlayerBaseState::Acceleration() {
    if (!Avatar().Rigidbody()) return 0;
    const physics::Collider* ground = manager_.HitCollider.Get();
    if (ground && ground->HasMaterial()) {
        const QVHumanoidComponent& own = Avatar().Humanoid;
        const float weight = FrictionWeightOf(*ground);
        friction = (own.friction * own.frictionWeight + weight * ground->GetMaterial().staticFriction) /
                   (weight + own.frictionWeight);
    }
    return std::abs(friction * physics::Gravity().y);
}

void PlayerBaseState::ChangeActionState(float moveSpeed, bool resetMoveSpeed) {
    QVAvatar& avatar = Avatar();
    QVStateComponent& state = avatar.State;
    // Where the avatar is simulated, its own speed counts; elsewhere the synchronised one may take over, unless this
    // side sees it faster.
    if (resetMoveSpeed || avatar.IsOwnAuthority()) {
        state.IsUseSynsMoveSpeed = true;
        state.SetMoveSpeed(moveSpeed, resetMoveSpeed);
    } else if (moveSpeed == 0 || state.MoveSpeed() > moveSpeed) {
        // Leaves the stored speed alone: with 4 stored, a given 3 changes nothing, while a given 5
        // is stored and used below.
        state.IsUseSynsMoveSpeed = true;
    } else {
        state.IsUseSynsMoveSpeed = false;
        state.SetMoveSpeed(moveSpeed, false);
    }
}

void PlayerBaseState::AutoEnterLostContol(bool open) {
    QVAvatar& avatar = Avatar();
    anim::Reaction* reaction = avatar.Humanoid.ReactionAvatar();
    const anim::Ragdoll* ragdoll = avatar.Humanoid.AnimAvatar();
    if (!reaction || !ragdoll) return;
    if (open) {
        // Zero means that no threshold is saved. That makes a second release harmless, and keeps a
        // second hold from saving the raised threshold over the original.
        if (pinWeightThreshold_ == 0) return;
        reaction->pinWeightThreshold = std::exchange(pinWeightThreshold_, 0.0f);
        return;
    }
    // Held, any further loss of pin weight knocks the avatar over.
    if (!avatar.ConnectJoints().empty() || pinWeightThreshold_ != 0) return;
    pinWeightThreshold_ = reaction->pinWeightThreshold;
    constexpr float kBelowPresent = 0.01f;
    reaction->pinWeightThreshold = ragdoll->pinWeight - kBelowPresent;
}

}  // namespace qv
