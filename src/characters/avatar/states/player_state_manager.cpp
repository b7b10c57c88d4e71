/*
 * Runs an avatar's state machine once per physics step: it checks the ground, polls the states,
 * switches between them and lets the current one drive the body. With state authority, the states
 * post enter and exit requests while polled, and ChangeState consumes them afterwards. Without it
 * no transition is tested: the first state in the list does the moving, and the status comes from
 * another world. The states read the ground results and ExtraVector from here; ExtraVector is
 * cleared at the end of a step, so whatever carries the avatar must supply it again.
 */
#include "characters/avatar/states/player_state_manager.h"

#include "characters/avatar/avatar.h"
#include "characters/avatar/states/player_states.h"
#include "core/object_model/entity_extension.h"
#include "core/object_model/schema.h"
#include "core/runtime/app_service.h"
#include "core/scene_format/legacy/player_records.h"
#include "engine/physics/body.h"
#include "engine/physics/collider.h"
#include "engine/physics/settings.h"
#include "engine/ragdoll/reaction.h"
#include "world/parts/scene_primitive.h"

namespace qv {
namespace {

using enum PlayerActionStatus;
using EntityExtension::IsValid;

// Positions in allStates_ set by the first two pushes in Init; the two places must change
// together.
constexpr size_t kNormalIndex = 0;
constexpr size_t kGroundStandIndex = 1;

}  // namespace

QVPlayerStateManagerComponent::QVPlayerStateManagerComponent(QVAvatar& avatar)
    : QVComponent(avatar, SchemaOf<QVPlayerStateManagerComponent>()), avatar_(avatar) {}

QVPlayerStateManagerComponent::~QVPlayerStateManagerComponent() = default;

void QVPlayerStateManagerComponent::Describe(Schema<QVPlayerStateManagerComponent>& s) {
    using Self = QVPlayerStateManagerComponent;
    using Old = legacy::PlayerStateManagerComponent;
    s.Component("PlayerStateManager", PlayerStateManagerComponentIndex);
    s.Field("mGroundCheckDistance", Key{0}, &Self::mGroundCheckDistance)
        .Setter(&Self::SetGroundCheckDistance)
        .NoScript()
        .Legacy(&Old::mGroundCheckDistance);
    s.Field("CurrPlayerState", Key{1}, &Self::CurrPlayerState)
        .Setter(&Self::SetCurrPlayerState)
        .NoScript()
        .Legacy(&Old::CurrPlayerState);
    s.Field("AvatarStatusSwitch", Key{2}, &Self::AvatarStatusSwitch).Setter(&Self::SetAvatarStatusSwitch);
}

void QVPlayerStateManagerComponent::Init() {
    if (Node* node = avatar_.GetGameObject()) avatar_.PhysicMovement.PrePosition = node->Position();
    mGroundCheckDistance.Set(GroundCheckDistance);
    // A repeated Init keeps the existing states, since currState_ and the other raw pointers refer
    // to them.
    if (allStates_.empty()) {
        // The order is the priority of their entry tests, the last winning; Normal and GroundStand lead it.
        allStates_.push_back(std::make_unique<PlayerNormalState>(*this));
        allStates_.push_back(std::make_unique<PlayerGroundStandState>(*this));
        allStates_.push_back(std::make_unique<PlayerGroundJumpState>(*this));
        allStates_.push_back(std::make_unique<PlayerClimbLadderState>(*this));
        allStates_.push_back(std::make_unique<PlayerSeatState>(*this));
        allStates_.push_back(std::make_unique<PlayerFallState>(*this));
        allStates_.push_back(std::make_unique<PlayerLostControlState>(*this));
        allStates_.push_back(std::make_unique<PlayerGetUpState>(*this));
        allStates_.push_back(std::make_unique<PlayerDeathState>(*this));
    }
    ownAuthorty_ = avatar_.IsOwnStateAuthority();
    ChangePlayerKinematic(!avatar_.IsOwnAuthority());
    // Applying the status already held is not idle: on a client, an avatar that is climbing gets
    // its gravity switched off here.
    if (!ownAuthorty_) ChangeUnOwnAuthorityPlayerState(CurrPlayerState());
}

// The list owns the state. Growing it moves only the owning pointers, so raw pointers to listed
// states stay valid.
void QVPlayerStateManagerComponent::AddState(std::unique_ptr<PlayerBaseState> state) {
    allStates_.push_back(std::move(state));
}

void QVPlayerStateManagerComponent::FixedStep() {
    physics::Body* body = avatar_.Rigidbody();
    if (!QVAppService::sharedInstance().PhysicsSimulationEnabled || !IsValid(&avatar_)) return;
    // Death ends the stepping altogether, so no state can lead out of it by its own entry test.
    if (CurrPlayerState() == Death || !body || !avatar_.RunPlayerState || allStates_.empty()) return;
    if (!AvatarStatusSwitch()) {
        // Reasserted each step while switched off; SetAvatarStatusSwitch releases the body again.
        if (!body->IsKinematic()) body->SetKinematic(true);
        return;
    }
    if (ownAuthorty_) {
        ExecuteOwnAuthority();
    } else {
        ExecuteUnOwnAuthority();
    }
}

// The ground comes first because the entry tests and the movement read it. Each request has a
// single slot, so a later state in the list overwrites an earlier one's wish. The jump flag and
// the carrying velocity are cleared last, after the states have had their use of them.
void QVPlayerStateManagerComponent::ExecuteOwnAuthority() {
    CheckGround();
    DefensePenetrating();
    // Scripts may destroy the avatar from a state's event, so the list is walked by index.
    for (size_t i = 0; i < allStates_.size(); ++i) allStates_[i]->CheckTransition();
    ChangeState();
    ExtraGravityOnAir();
    avatar_.PhysicMovement.IsJump = false;
    ExtraVector = Vector3::Zero();
}

// Normal is made current without its enter handler, which would overwrite the status that another
// world decided and zero the move speed.
void QVPlayerStateManagerComponent::ExecuteUnOwnAuthority() {
    PlayerBaseState* normal = allStates_[kNormalIndex].get();
    if (currState_ != normal) {
        if (currState_) currState_->Deactivate();
        currState_ = normal;
    }
    CheckGround();
    currState_->OnUpdateState();
    ExtraVector = Vector3::Zero();
}

// An exit request alone leads to GroundStand within the same step, an exit with an enter request
// goes straight to the new state, and an enter request alone interrupts the current state.
void QVPlayerStateManagerComponent::ChangeState() {
    if (PlayerBaseState* leaving = std::exchange(exitState_, nullptr)) {
        // A request from a state that is no longer current is dropped, for example after
        // ForceLeaveCurrState.
        if (leaving == currState_) {
            lastState_ = leaving;
            leaving->OnExitState();
            currState_ = nullptr;
            if (!newState_) {
                currState_ = allStates_[kGroundStandIndex].get();
                currState_->OnEnterState();
            }
        }
    }
    if (PlayerBaseState* entering = std::exchange(newState_, nullptr)) {
        if (currState_) {
            lastState_ = currState_;
            // A state taken over from ExecuteUnOwnAuthority may be current without having been
            // entered, and then gets no exit call.
            if (currState_->isActive()) currState_->OnExitState();
        } else if (lastState_) {
            // The last state may still hold the ragdoll's unpin threshold; this gives it back, or
            // does nothing if none is held.
            lastState_->AutoEnterLostContol(true);
        }
        currState_ = entering;
        currState_->OnEnterState();
    }

    const bool hard = avatar_.IsStableModeHard();
    if (currState_) {
        const anim::Reaction* reaction = avatar_.Humanoid.ReactionAvatar();
        const bool ragdollHasIt = reaction && reaction->IsEnabled() && reaction->State() != anim::ReactionState::Avatar;
        // While the ragdoll has the avatar, the state stays current but neither turns nor moves
        // the body.
        if (!ragdollHasIt) currState_->OnUpdateState();
        if (hard && isHang_) SetHangMode(false);
    } else if (hard && !isHang_ && !IsGround) {
        const physics::Collider* rootBox = avatar_.RootBoxCollider();
        // A root box that is already a trigger is left out, so that ending the hang does not make
        // it solid.
        if (rootBox && !rootBox->IsTrigger()) SetHangMode(true);
    }
}

// As triggers, the root box and the chest no longer collide while the avatar hangs in the air
// without a state.
void QVPlayerStateManagerComponent::SetHangMode(bool hang) {
    if (physics::Collider* rootBox = avatar_.RootBoxCollider()) rootBox->SetTrigger(hang);
    if (const QVScenePrimitive* chest = avatar_.GetAvatarChest(); IsValid(chest) && chest->GetGameObject()) {
        if (auto* collider = chest->GetGameObject()->GetComponent<physics::Collider>()) collider->SetTrigger(hang);
    }
    isHang_ = hang;
}

void QVPlayerStateManagerComponent::ExtraGravityOnAir() {
    physics::Body* body = avatar_.Rigidbody();
    if (IsGround || CurrPlayerState() == Seat || !body || body->IsKinematic()) return;
    if (!body->UsesGravity()) {
        mGroundCheckDistance.Set(GroundCheckDistance);
        return;
    }
    const Vector3 gravity = physics::Gravity();
    // Physics already applies gravity once, so only the difference is added: a multiplier of 2
    // with a mass of 70 and a gravity of 9.81 adds about 687 N downwards, and a multiplier of 1
    // adds nothing.
    body->AddForce((gravity * avatar_.Humanoid.GravityMultiplier() - gravity) * body->Mass());
}

void QVPlayerStateManagerComponent::SetCurrPlayerState(PlayerActionStatus status) {
    const PlayerActionStatus old = CurrPlayerState();
    if (status == old) return;
    // Replication carries the first value only; later ones travel by message.
    if (old == None) {
        CurrPlayerState.Assign(status);
    } else {
        CurrPlayerState.Store(status);
    }
    if (status == Death) avatar_.Humanoid.Health.Set(0);
}

void QVPlayerStateManagerComponent::SetGroundCheckDistance(float value) {
    mGroundCheckDistance.Assign(value);
}

void QVPlayerStateManagerComponent::SetAvatarStatusSwitch(bool value) {
    if (!AvatarStatusSwitch.Assign(value)) return;
    // A server without state authority stores the value but leaves the body alone.
    if (!ownAuthorty_ && avatar_.IsServerEntity()) return;
    if (physics::Body* body = avatar_.Rigidbody(); body && IsValid(&avatar_)) {
        body->SetKinematic(!value);
        avatar_.PhysicMovement.IsJump = false;
    }
}

void QVPlayerStateManagerComponent::ChangePlayerKinematic(bool kinematic) {
    physics::Body* body = avatar_.Rigidbody();
    if (!body || !avatar_.IsPlayerAvatar() || CurrPlayerState() == Seat) return;
    if (kinematic) {
        if (body->Frozen() != physics::Freeze::All) body->SetFrozen(physics::Freeze::All);
    } else if (body->Frozen() != physics::Freeze::None) {
        body->SetFrozen(physics::Freeze::None);
        // Rotation stays frozen after a full freeze is lifted, so that contacts cannot tip the
        // avatar over.
        body->SetFrozen(physics::Freeze::Rotation);
    }
}

void QVPlayerStateManagerComponent::ChangeAuthority() {
    ownAuthorty_ = avatar_.IsOwnStateAuthority();
    ChangePlayerKinematic(!avatar_.IsOwnAuthority());
    // The local player's own avatar probes a second row ahead and behind.
    axisZCount_ = avatar_.IsClientEntity() && avatar_.IsOwnAuthority() && avatar_.IsLocalPlayer() ? 2 : 1;
    // Has to follow the new row count, which it divides by.
    RefreshXZDistance();
    // An avatar that is out of control here keeps its reaction flags, so that a change of
    // authority does not disturb the fall in progress.
    if (!(ownAuthorty_ && currState_ && currState_->Status() == LostControl)) {
        SetAnimReactionEnable(avatar_.IsOwnAuthority());
    }
}

void QVPlayerStateManagerComponent::RefreshXZDistance() {
    xDistance_ = size_.x / static_cast<float>(2 * axisXCount_);
    zDistance_ = size_.z / static_cast<float>(2 * axisZCount_);
}

void QVPlayerStateManagerComponent::SetAnimReactionEnable(bool enable) {
    anim::Reaction* reaction = avatar_.Humanoid.ReactionAvatar();
    if (!reaction) return;
    reaction->canUnPin = enable && avatar_.GetStateEnabled(LostControl);
    reaction->canGetUp = enable && avatar_.GetStateEnabled(Get_Up);
}

// The old status has to be read before it is replaced: leaving a climb restores gravity, entering
// one removes it, and climbing again ends with it off.
void QVPlayerStateManagerComponent::ChangeUnOwnAuthorityPlayerState(PlayerActionStatus status) {
    physics::Body* body = avatar_.Rigidbody();
    const bool climbsHere = avatar_.IsClientEntity() && body;
    if (climbsHere && CurrPlayerState() == Climbing) body->SetUseGravity(true);
    SetCurrPlayerState(status);
    if (climbsHere && status == Climbing) body->SetUseGravity(false);
}

void QVPlayerStateManagerComponent::ForceLeaveCurrState() {
    // Cleared before the handlers run, so a nested call from one of them finds no state and
    // returns.
    PlayerBaseState* current = std::exchange(currState_, nullptr);
    if (!current) return;
    avatar_.PhysicMovement.IsJump = true;
    current->MarkExiting();
    // The answer is ignored, since the state ends either way; the call is made for what the
    // state's own exit test does.
    current->TryExitAbility();
    current->OnExitState();
}

PlayerBaseState* QVPlayerStateManagerComponent::GetSeatState() const {
    return FindState(Seat);
}

// Returns null for every status until Init has built the list.
PlayerBaseState* QVPlayerStateManagerComponent::FindState(PlayerActionStatus status) const {
    for (const auto& state : allStates_) {
        if (state->Status() == status) return state.get();
    }
    return nullptr;
}

}  // namespace qv
