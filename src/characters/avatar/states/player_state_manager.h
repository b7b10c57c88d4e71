#pragma once

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/object_model/component.h"
#include "core/scene_format/enums/avatar_enums.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/scene/handle.h"

namespace qv {

namespace physics {
class Collider;
struct Hit;
}  // namespace physics

class QVAvatar;
class PlayerBaseState;

/// An avatar's player state machine: its states, what the ground check found for them, and the state value that the
/// other worlds see. It runs once a physics step, in the one world that has state authority over the avatar.
class QVPlayerStateManagerComponent : public QVComponent {
public:
    /// The ground ray's length factor, but while jumping.
    static constexpr float GroundCheckDistance = 0.1f;
    /// Steps of fall speed below this, in m/s, are limited near the floor.
    static constexpr float fallMaxVelocity = -10;
    static constexpr float kLeastLiftSpeed = 2;
    /// How fast a grounded avatar rises onto a higher floor, in m/s: the move speed last given to any humanoid, but
    /// at least kLeastLiftSpeed. One value for the process.
    static inline float AvatarYSpeed = kLeastLiftSpeed;
    static void NoteMoveSpeed(float moveSpeed) { AvatarYSpeed = std::max(kLeastLiftSpeed, moveSpeed); }

    explicit QVPlayerStateManagerComponent(QVAvatar& avatar);
    ~QVPlayerStateManagerComponent() override;
    static void Describe(Schema<QVPlayerStateManagerComponent>& s);

    Property<float> mGroundCheckDistance{this, 0.0f};
    /// Replicated once, when it leaves None; later values travel by message.
    Property<PlayerActionStatus> CurrPlayerState{this};
    /// Off freezes the avatar.
    Property<bool> AvatarStatusSwitch{this};

    // What the ground check found, for the states. Neither saved nor replicated.

    bool IsGround = false;
    Vector3 GroundNormal = Vector3::Up();
    Handle<physics::Collider> HitCollider;
    /// The velocity of what carries the avatar, for this step only.
    Vector3 ExtraVector;
    /// The avatar's height scale.
    float ScaleRate = 1;

    /// Builds the states once; runs when the avatar wakes with its rigid body.
    void Init();
    /// Lists one more state, last and so first in priority: for states that the machine does not build itself, such
    /// as the step up. After Init, which builds the others.
    void AddState(std::unique_ptr<PlayerBaseState> state);
    /// The avatar's per-physics-step work begins here.
    void FixedStep();
    /// After the avatar's authority changed.
    void ChangeAuthority();
    /// Takes a state value that another world decided.
    void ChangeUnOwnAuthorityPlayerState(PlayerActionStatus status);
    /// Ends the current state at once; the next step chooses anew.
    void ForceLeaveCurrState();
    /// Once a frame, after the scripts' updates: goes on with ground that scripts move, so that frames without a
    /// physics step do not show the avatar left behind.
    void FollowGroundBetweenSteps();
    /// Fits the ground probes to the avatar's root box.
    void RefreshCheckRange(Vector3 tempSize, Vector3 tempCenter);
    /// Spaces the probe rows evenly over the root box's half width and half depth.
    void RefreshXZDistance();

    void SetCurrPlayerState(PlayerActionStatus status);
    void SetGroundCheckDistance(float value);
    void SetAvatarStatusSwitch(bool value);
    /// Only players' avatars, and not while seated: frozen whole, or only in rotation.
    void ChangePlayerKinematic(bool kinematic);

    QVAvatar& Avatar() const { return avatar_; }
    const std::vector<std::unique_ptr<PlayerBaseState>>& GetAllState() const { return allStates_; }
    PlayerBaseState* CurrState() const { return currState_; }
    PlayerBaseState* LastState() const { return lastState_; }
    PlayerBaseState* GetSeatState() const;
    /// The first state of that status, or null.
    PlayerBaseState* FindState(PlayerActionStatus status) const;
    bool OwnsAuthority() const { return ownAuthorty_; }
    /// Lets the ragdoll fall and get up by itself where this world simulates the avatar.
    void SetAnimReactionEnable(bool enable);

    // Requests that the states post during a step.

    void RequestEnter(PlayerBaseState& state) { newState_ = &state; }
    void RequestExit(PlayerBaseState& state) { exitState_ = &state; }

private:
    void ExecuteOwnAuthority();
    void ExecuteUnOwnAuthority();
    void ChangeState();
    void ExtraGravityOnAir();
    void SetHangMode(bool hang);

    // The ground check, in ground_check.cpp.
    void CheckGround();
    void CheckGroundWithoutRootBox();
    void CheckGroundWithProbes();
    float CeilingClearance(float hipHeight, float groundHeight) const;
    bool CheckAvatarPosition(Vector3 pos, Vector3 dir, physics::Hit& hit, float distance) const;
    void SetAvatarPosition(Vector3 avatarPostion, float y, float avh, float curheight);
    void LandOn(const physics::Hit& hit, bool centreGrounded);
    /// Ground that does not simulate, but that scripts may move by setting its place, and which has no velocity to
    /// carry the avatar with: each step the avatar first goes the way that the ground under it went since the step
    /// before, and then looks for the ground.
    void RememberGround(const physics::Hit& hit);
    struct GroundPlace;
    /// Moves the avatar as the ground has moved since `last`, which then becomes where the ground is now.
    void FollowPlacedGround(GroundPlace& last, bool inStep);
    void AddGroundForce(const physics::Hit& hit) const;
    void DefensePenetrating();

    QVAvatar& avatar_;
    std::vector<std::unique_ptr<PlayerBaseState>> allStates_;
    PlayerBaseState* currState_ = nullptr;
    PlayerBaseState* newState_ = nullptr;
    PlayerBaseState* exitState_ = nullptr;
    PlayerBaseState* lastState_ = nullptr;
    bool ownAuthorty_ = true;
    bool isHang_ = false;

    // The probe grid under the root box, in metres.
    int32_t axisXCount_ = 1;
    int32_t axisZCount_ = 1;
    Vector3 size_{0.4f, 0.5f, 0.3f};
    float xDistance_ = 0.1f;
    float zDistance_ = 0.1f;
    Vector3 localStartPos_;
    float checkDistance_ = 0.5f;
    float groundDistance_ = 0.5f;
    /// Where the ground that the avatar stood on in the last step was, when the avatar last followed it.
    struct GroundPlace {
        Handle<physics::Collider> collider;
        Vector3 position;
        Quaternion rotation;
    };
    std::optional<GroundPlace> ground_;
    /// The pose of the last step that stood clear of the ceiling, with its velocity.
    std::optional<std::pair<Vector3, Vector3>> lastPose_;
};

}  // namespace qv
