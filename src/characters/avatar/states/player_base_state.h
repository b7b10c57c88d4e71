#pragma once

#include <string>
#include <vector>

#include "core/scene_format/enums/avatar_enums.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace qv {

class QVAvatar;
class QVPlayerStateManagerComponent;

/// One state of the player state machine. Each step the manager asks every state whether it would enter or leave, then
/// switches, then runs the current state's work: by default turning, then moving.
class PlayerBaseState {
public:
    PlayerBaseState(QVPlayerStateManagerComponent& manager, PlayerActionStatus status,
                    std::vector<PlayerActionStatus> ignoreStatus, ActionState actionState, std::string animationState);
    virtual ~PlayerBaseState() = default;
    PlayerBaseState(const PlayerBaseState&) = delete;
    PlayerBaseState& operator=(const PlayerBaseState&) = delete;

    /// Posts this state's wish to enter or to leave with the manager.
    bool CheckTransition();
    virtual void OnEnterState();
    virtual void OnExitState();
    virtual void OnUpdateState();
    virtual bool TryEnterAbility() { return false; }
    virtual bool TryExitAbility() { return false; }
    virtual void TurnUpdate();
    virtual void MoveUpdate();
    virtual void Reset() {}
    /// Whether the way in that world direction is free.
    virtual bool FreeOnMove(Vector3 /*direction*/) { return true; }

    /// The avatar's GUID.
    virtual int32_t GetTarGuid() const;
    PlayerActionStatus Status() const { return status_; }
    bool CanEnter() const { return canEnter_; }
    void SetCanEnter(bool value) { canEnter_ = value; }
    bool isActive() const { return IsActive; }
    bool IsExiting() const { return isExiting; }
    void MarkExiting() { isExiting = true; }
    /// Stops being current without running the exit handler.
    void Deactivate() { IsActive = false; }
    /// When no state is current, any may follow; else only those that list the current one.
    bool CanChangeStateToThis() const;
    /// Holds the ragdoll's unpin threshold at the present pin weight (false), or gives it back (true).
    void AutoEnterLostContol(bool open);

    ActionState actionState;
    std::string animationState;
    /// The animation speed factor.
    float Speed = 1;
    /// The horizontal speed, in m/s.
    float MoveSpeed = 0;

protected:
    QVAvatar& Avatar() const;
    /// Gravity that friction turns into grip, in m/s².
    float Acceleration();
    /// The angle between where the avatar faces and where it is asked to go, in degrees; 0 without input.
    float GetTarAngle() const;
    /// Gives the animation side a move speed.
    void ChangeActionState(float moveSpeed, bool resetMoveSpeed);
    void RaiseEnter() const;
    void RaiseExit() const;

    QVPlayerStateManagerComponent& manager_;
    bool IsActive = false;
    bool isExiting = false;
    float friction = 0.5f;
    float frictionDecay = 0.8f;

private:
    static bool IsNeedDecay(Vector3 velocity1, Vector3 velocity2);

    PlayerActionStatus status_;
    std::vector<PlayerActionStatus> ignoreStatus_;
    bool canEnter_ = true;
    float pinWeightThreshold_ = 0;
    // Turning.
    float fixedTime_ = 0;
    Vector2 oldDesDic_;
    Quaternion oldQuaternion_;
    static constexpr float fixedTimeSize = 5;
    // Moving.
    bool moveEnd_ = false;
    Vector3 moveVector_;
};

}  // namespace qv
