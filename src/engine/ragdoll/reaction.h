#pragma once

#include <string>

#include "engine/ragdoll/ragdoll.h"

namespace qv::anim {

enum class ReactionState : int32_t {
    Avatar,    ///< Pinned to the animation.
    Unpinned,  ///< Fallen. The target root follows the hips.
    GetUp,
};

/// What the ragdoll does while it is pinned.
enum class NormalMode : int32_t {
    Active,
    Unmapped,   ///< Simulated, but shown only while it reels from a hit.
    Kinematic,  ///< Not simulated.
};

struct GroupOverride {
    std::string name;
    std::vector<MuscleGroup> groups;
    float knockOutDistance = 0.6f;
};

struct ReactionConfig {
    float knockOutDistance = 6;  ///< A muscle held this many metres from its bone brings the ragdoll down.
    float getUpKnockOutDistanceMultiplier = 10;
    float regainPinSpeed = 1;  ///< Pin a second.
    std::vector<GroupOverride> groupOverrides;
};

/// Lets a ragdoll reel from hits, fall and get up again. It drives the muscles' pins and the mapping weight.
class Reaction final : public Behaviour {
public:
    explicit Reaction(Ragdoll& ragdoll);

    ReactionConfig config;
    NormalMode normalMode = NormalMode::Active;
    bool canUnPin = true;  ///< Whether it falls by itself; `SetState` is obeyed unless the ragdoll is dead.
    bool canGetUp = true;
    float collisionResistance = 3000;  ///< The force of a moving body, in newtons, that takes a whole pin in one step.
    float pinWeightThreshold = 0.1f;   ///< It falls when a hit leaves a muscle less pin than this.
    float getUpDelay = 1;              ///< Seconds that it lies at least.
    float minGetUpDuration = 1;
    float blendToAnimationTime = 0.2f;  ///< Seconds in which an unmapped ragdoll fades from view.
    Vector3 unpinVelocity;              ///< Given to the muscles at the next fall, unless it is zero.

    ReactionState State() const { return state_; }
    void SetState(ReactionState state);

private:
    void FixedUpdate() override;

    void OnTouched(Muscle& muscle, const physics::Contact& contact);
    void StepPinned(float seconds);
    void StepUnpinned();
    void StepGetUp();
    void SetParked(bool parked);
    void SetPins(float pin);
    void FollowHips();
    float KnockOutDistance(MuscleGroup group) const;
    bool IsPulledOff(float tolerance) const;

    Handle<Ragdoll> ragdoll_;
    Subscription touches_;
    ReactionState state_ = ReactionState::Avatar;
    float timeInState_ = 0;
    float hipHeight_ = 0;  ///< Above the target root, when it fell.
    bool parked_ = false;  ///< The normal mode, and not the owner, has made the ragdoll kinematic.
    /// `Muscle::PinWrites` after the last pass over the muscles that left every pin whole.
    std::optional<uint64_t> wholeAt_;
};

}  // namespace qv::anim
