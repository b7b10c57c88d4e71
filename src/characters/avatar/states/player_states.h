#pragma once

#include <optional>

#include "characters/avatar/states/player_base_state.h"
#include "engine/physics/query.h"
#include "engine/scene/handle.h"

namespace qv {

class QVBaseSeat;
class QVPhysicMovementComponent;
class QVEntity;
class QVVehicleSeat;

/// The current state of an avatar whose machine runs in another world: it neither turns nor moves the avatar.
class PlayerNormalState : public PlayerBaseState {
public:
    explicit PlayerNormalState(QVPlayerStateManagerComponent& manager);
    void OnEnterState() override {}
    void OnExitState() override {}
    void TurnUpdate() override {}
    void MoveUpdate() override {}
};

/// A state with both feet on the ground: entering one counts as grounded.
class PlayerGroundState : public PlayerBaseState {
public:
    using PlayerBaseState::PlayerBaseState;
    void OnEnterState() override;
};

/// Standing and walking; the state that the machine falls back to.
class PlayerGroundStandState : public PlayerGroundState {
public:
    explicit PlayerGroundStandState(QVPlayerStateManagerComponent& manager);
    bool TryEnterAbility() override;
    void OnEnterState() override;
    void OnExitState() override;
    void MoveUpdate() override;

private:
    /// Tells the ground, and the avatar if it asks, that they touch, or no longer do.
    void QueueGroundTrigger(bool enter) const;
};

/// The step in which a jump begins.
class PlayerGroundJumpState : public PlayerGroundState {
public:
    /// How fast a jump from a ladder pushes away from it, in m/s.
    static constexpr float moveMultiple = 10;

    explicit PlayerGroundJumpState(QVPlayerStateManagerComponent& manager);
    bool TryEnterAbility() override;
    void OnEnterState() override;
    void OnExitState() override;
    void MoveUpdate() override;
    void Reset() override;
    bool FreeOnMove(Vector3 direction) override;

    /// Seconds since the push.
    float JumpStateTime = 0;

private:
    void DoJump(float power);
    bool HasPhysicsAuthority() const;

    bool isMove_ = false;
    bool isClimbing_ = false;
};

class PlayerFallState : public PlayerBaseState {
public:
    /// How far below the avatar must be free for a fall to begin, in metres.
    static constexpr float FallCheckHigh = 0.4f;

    explicit PlayerFallState(QVPlayerStateManagerComponent& manager);
    bool TryEnterAbility() override;
    bool TryExitAbility() override;
    void OnEnterState() override;
    void OnExitState() override;
    void MoveUpdate() override;

private:
    bool IsMatchFallCondition() const;
};

/// Knocked over, or limp: the ragdoll has the body.
class PlayerLostControlState : public PlayerBaseState {
public:
    explicit PlayerLostControlState(QVPlayerStateManagerComponent& manager);
    bool TryEnterAbility() override;
    bool TryExitAbility() override;
    void OnEnterState() override;
    void OnExitState() override;
    void OnUpdateState() override;
    void MoveUpdate() override;
    void Reset() override;

private:
    void ChangeUppinnedState();

    /// It was asked for by IsLostControlState.
    bool isPlayerSet_ = false;
    /// Unpinning waits for the ragdoll to be simulated.
    bool waitChangeUnpin_ = false;
    Vector3 lostVelocity_;
};

class PlayerGetUpState : public PlayerBaseState {
public:
    explicit PlayerGetUpState(QVPlayerStateManagerComponent& manager);
    bool TryEnterAbility() override;
    bool TryExitAbility() override;
    void OnEnterState() override;
    void OnExitState() override;
    void OnUpdateState() override;
    void MoveUpdate() override;
};

/// Health 0. The machine stops once it is entered.
class PlayerDeathState : public PlayerBaseState {
public:
    static constexpr const char* PlayerDeathStateName = "player_death";

    explicit PlayerDeathState(QVPlayerStateManagerComponent& manager);
    bool TryEnterAbility() override;
    void OnEnterState() override;
    void OnExitState() override;
    void OnUpdateState() override {}
};

/// Seated, and on a vehicle seat driving. The seat logic sits the avatar down and asks for this state; a jump leaves.
class PlayerSeatState : public PlayerBaseState {
public:
    /// Seconds in the state before a jump leaves it.
    static constexpr float delayTime = 0.1f;

    explicit PlayerSeatState(QVPlayerStateManagerComponent& manager);
    /// The state is entered on that seat at the next step, if it may be.
    void ForceSit(QVEntity* seatEntity);
    /// From a touch in the client world: claims a free seat and asks for the state there, unless the state runs already
    /// or the avatar has got up too lately.
    void TryForceSit(QVBaseSeat* seat);
    void ClearForceSit();
    /// Goes on in the state on another seat.
    void ChangeSeat(QVEntity* seatEntity) { seat_ = seatEntity; }
    /// The seat has moved with its rebuilt assembly: the avatar sits down on it again.
    void SeatFixedChange();

    bool TryEnterAbility() override;
    void OnEnterState() override;
    void OnUpdateState() override;
    bool TryExitAbility() override;
    void OnExitState() override;
    void MoveUpdate() override {}
    void Reset() override;

    /// The avatar sits on a vehicle seat.
    bool IsDriving = false;

    /// The version of the older format from which the desired direction, not the raw input, drives a vehicle.
    static constexpr int kDesiredDirectionDrives = 8;
    /// The throttle (y) and steering (x) input of a driver.
    static Vector2 DriveInput(const QVPhysicMovementComponent& movement);

private:
    /// The first step of leaving: the vehicle stops being driven, the room hears of it, and the seat is free.
    void OnDelayExitState();
    QVVehicleSeat* VehicleSeat() const;
    /// Joints and movers on the avatar's body hold on to it afresh, now that it sits or has got up; on sitting down,
    /// not the avatar's own joints, nor those to the seat.
    void RenewConnectedJoints(bool avatarJointsToo) const;

    Handle<QVEntity> forceSeat_;
    bool forceSitting_ = false;
    Handle<QVEntity> seat_;
    /// Seconds in the state, counted where the avatar is simulated.
    float keepTime_ = 0;
};

/// On a ladder: anything ahead that the probes find to be made of separate rungs, and not one surface.
class PlayerClimbLadderState : public PlayerBaseState {
public:
    /// In metres, times the avatar's scale.
    static constexpr float MaxDistanceToCast = 0.3f;
    static constexpr float OffSetFromLadder = 0.12f;
    static constexpr float VerticalLinecaststartPoint = 0.39f;
    /// Probes between the lowest and the highest.
    static constexpr int Iterations = 8;
    /// The largest turn, in degrees, with which a ladder is taken.
    static constexpr float reachTarAngle = 25;

    explicit PlayerClimbLadderState(QVPlayerStateManagerComponent& manager);
    bool TryEnterAbility() override;
    bool TryExitAbility() override;
    void OnEnterState() override;
    void OnExitState() override;
    void OnUpdateState() override;
    void MoveUpdate() override;
    void Reset() override;

private:
    /// A ladder ahead. `hitFromBottom` is where to hold on; both are left empty where nothing was met.
    bool FoundClimbLadder(std::optional<physics::Hit>& hitFromBottom, std::optional<physics::Hit>& hitFromTop) const;
    void SetCharacterPositionOnLadder(Vector3 hit) const;
    /// Up 1, down -1, or 0 without input.
    int checkInputDir() const;
    /// Towards the ladder 1, away from it -1.
    int checkInputYDir() const;

    bool removeClimb_ = false;
    /// Where the ladder was met on entry; the way up is judged against it.
    std::optional<Vector3> bottomhit_;
};

}  // namespace qv
