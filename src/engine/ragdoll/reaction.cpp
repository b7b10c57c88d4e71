/*
 * Decides when a ragdoll gives way to blows and when it stands up again. Blows lower single pins
 * between steps, and the fixed step regains them while the state is `Avatar`. A pin that falls too
 * low or a muscle that lags too far leads to `Unpinned`, from which `GetUp` raises the pins from
 * zero until `Avatar` is reached again. State changes go through `SetState`, which resets the
 * timer and the pins that the steps build on.
 */
#include "engine/ragdoll/reaction.h"

#include <algorithm>

#include "engine/physics/world.h"
#include "engine/tasks/clock.h"

namespace qv::anim {
namespace {

/// It does not get up while its hips move faster than this, in m/s.
constexpr float kMaxGetUpSpeed = 0.5f;

}  // namespace

Reaction::Reaction(Ragdoll& ragdoll)
    : ragdoll_(ragdoll), touches_(ragdoll.touched.Connect([this](Muscle& muscle, const physics::Contact& contact) {
          OnTouched(muscle, contact);
      })) {}

void Reaction::SetState(ReactionState state) {
    // Setting the current state again does nothing, which lets the fixed step of a dead ragdoll
    // ask for `Unpinned` each time without restarting the timer.
    if (std::exchange(state_, state) == state || !ragdoll_ || !ragdoll_->IsIntact()) {
        return;
    }
    timeInState_ = 0;
    SetPins(state == ReactionState::Avatar ? 1 : 0);
    if (state == ReactionState::Avatar) {
        return;
    }
    // Has to precede the rest: leaving the parked mode snaps the muscles to the animation and
    // clears their velocities, which would wipe out the velocity given below.
    SetParked(false);
    ragdoll_->mappingWeight = 1;
    if (state == ReactionState::Unpinned) {
        // The hips' height over the root at the moment of the fall, which later limits how far
        // below the hips `FollowHips` puts the root.
        hipHeight_ = std::max(0.0f, ragdoll_->RootPosition().y - ragdoll_->TargetRoot()->Position().y);
        // The velocity is used up by one fall. If it is zero, the bodies keep their own.
        if (const Vector3 velocity = std::exchange(unpinVelocity, {}); velocity != Vector3::Zero()) {
            for (Muscle& muscle : ragdoll_->Muscles()) {
                muscle.GetBody().SetVelocity(velocity);
            }
        }
    }
}

void Reaction::FixedUpdate() {
    if (!ragdoll_ || !ragdoll_->IsIntact()) {
        return;
    }
    if (ragdoll_->IsDead()) {
        SetState(ReactionState::Unpinned);
    }
    timeInState_ += Clock::FixedDeltaTime();
    switch (state_) {
        case ReactionState::Avatar: StepPinned(Clock::FixedDeltaTime()); break;
        case ReactionState::Unpinned: StepUnpinned(); break;
        case ReactionState::GetUp: StepGetUp(); break;
    }
}

void Reaction::OnTouched(Muscle& muscle, const physics::Contact& contact) {
    // Floors, walls and the character's own colliders are no blows.
    const Node* own = ragdoll_->TargetRoot();
    // A body under a foot pushes upwards, so standing on something movable costs no pin, while a
    // contact that pushes the foot sideways does.
    if (!IsActiveAndEnabled() || state_ != ReactionState::Avatar || ragdoll_->Mode() != RagdollMode::Active ||
        !contact.other->AttachedBody() || !own || contact.other->GetNode().IsWithin(*own) ||
        (muscle.Group() == MuscleGroup::Foot && contact.normal.y > 0)) {
        return;
    }
    const float force = contact.impulse.Magnitude() / Clock::FixedDeltaTime();
    // An impulse of 4 in a step of 0.02 s is a force of 200, which at a resistance of 400 takes
    // 0.5 off the pin. The lower bound of 1 keeps the divisor from being zero.
    muscle.SetPin(Clamp01(muscle.Pin() - force / std::max(1.0f, collisionResistance)));
    if (canUnPin && muscle.Pin() < pinWeightThreshold) {
        SetState(ReactionState::Unpinned);
    }
}

void Reaction::StepPinned(float seconds) {
    SetParked(normalMode == NormalMode::Kinematic);
    // While parked the ragdoll is kinematic, and this test is then false.
    if (IsPulledOff(1)) {
        SetState(ReactionState::Unpinned);
        return;
    }
    // One pass over the muscles: the collision pin weight as the step found the pins, summed as
    // `Ragdoll::CollisionPinWeight` sums them, and each pin regained. Once a pass has left every pin whole, and
    // nothing has written a pin since, as in a standing avatar's every step, the sum is the count, the weight 1 and a
    // regain that is not negative leaves each pin as it is, so the muscles are not read.
    const float regain = config.regainPinSpeed * seconds;
    float pinWeight = 1;
    if (wholeAt_ != Muscle::PinWrites() || !(regain >= 0)) {
        std::deque<Muscle>& muscles = ragdoll_->Muscles();
        float squares = 0;
        bool whole = true;
        for (Muscle& muscle : muscles) {
            const float pin = muscle.Pin();
            squares += pin * pin;
            // At a regain speed of 3 and a step of 0.02 s a pin gains 0.06, so one at 0.4 is whole
            // after about ten steps.
            if (const float regained = MoveTowards(pin, 1, regain); regained != pin) muscle.SetPin(regained);
            whole = whole && muscle.Pin() == 1;
        }
        pinWeight = muscles.empty() ? 1 : squares / static_cast<float>(muscles.size());
        // The count is taken after the loop's own writes, which would otherwise make the mark
        // stale at once. It is shared by all ragdolls, so a pin written on another one merely
        // causes another pass here.
        wholeAt_ = whole ? std::optional(Muscle::PinWrites()) : std::nullopt;
    }
    if (normalMode == NormalMode::Active || pinWeight < 1) {
        ragdoll_->mappingWeight = 1;
    } else {
        // A blend time of 0.2 s and a step of 0.02 s give 0.1, so the bones return to the
        // animation in about ten steps. A blend time of zero gives 1 and returns them at once.
        const float fade = seconds / std::max(seconds, blendToAnimationTime);
        ragdoll_->mappingWeight = MoveTowards(ragdoll_->mappingWeight, 0, fade);
    }
}

void Reaction::StepUnpinned() {
    if (ragdoll_->Mode() == RagdollMode::Active) {
        FollowHips();
    }
    const float speed = ragdoll_->Muscles().front().GetBody().Velocity().Magnitude();
    // The speed is that of the first muscle alone, so limbs that still swing do not delay getting
    // up.
    if (canGetUp && !ragdoll_->IsDead() && timeInState_ >= getUpDelay && speed < kMaxGetUpSpeed) {
        SetState(ReactionState::GetUp);
    }
}

void Reaction::StepGetUp() {
    if (IsPulledOff(config.getUpKnockOutDistanceMultiplier)) {
        SetState(ReactionState::Unpinned);
    } else if (timeInState_ >= minGetUpDuration) {
        SetState(ReactionState::Avatar);
    } else {
        SetPins(timeInState_ / minGetUpDuration);
    }
}

void Reaction::SetParked(bool parked) {
    if (parked && ragdoll_->Mode() == RagdollMode::Active) {
        ragdoll_->SetMode(RagdollMode::Kinematic);
        // Remembers that the kinematic mode was set here. One chosen by someone else leaves this
        // false, and unparking then does not undo it.
        parked_ = true;
    } else if (!parked && std::exchange(parked_, false) && ragdoll_->Mode() == RagdollMode::Kinematic) {
        ragdoll_->SetMode(RagdollMode::Active);
    }
}

void Reaction::SetPins(float pin) {
    for (Muscle& muscle : ragdoll_->Muscles()) {
        muscle.SetPin(pin);
    }
}

void Reaction::FollowHips() {
    Node& root = *ragdoll_->TargetRoot();
    const Vector3 hips = ragdoll_->RootPosition();
    float drop = hipHeight_;
    physics::World& world = physics::World::Of(root.GetScene());
    // All hits are needed, since the ray starts inside the body and may meet its own colliders
    // first. With a hip height of 1 m and a floor 0.3 m below the hips, the root ends up 0.3 m
    // below them; with nothing in reach, 1 m.
    for (const physics::Hit& hit :
         world.RaycastAll({hips, Vector3::Down()}, drop, {.triggers = physics::Triggers::Ignore})) {
        const Node& node = hit.collider->GetNode();
        if (!node.IsWithin(root) && !node.IsWithin(ragdoll_->GetNode())) {
            drop = std::min(drop, hit.distance);
        }
    }
    root.SetPosition(hips + Vector3::Down() * drop);
}

float Reaction::KnockOutDistance(MuscleGroup group) const {
    // The first entry that lists the group wins, so order matters if groups overlap. Groups in no
    // entry, such as `Tail` under the humanoid presets, get the general distance.
    for (const GroupOverride& entry : config.groupOverrides) {
        if (std::ranges::find(entry.groups, group) != entry.groups.end()) {
            return entry.knockOutDistance;
        }
    }
    return config.knockOutDistance;
}

bool Reaction::IsPulledOff(float tolerance) const {
    // Lag counts in proportion to the pull: with a pin of 0.5 and a pin weight of 0.8, a lag of
    // 1.5 m counts as 0.6 m. A tolerance above 1 allows more.
    return canUnPin && ragdoll_->Mode() == RagdollMode::Active &&
           std::ranges::any_of(ragdoll_->Muscles(), [&](const Muscle& muscle) {
               // A loose muscle is expected to trail.
               return muscle.Lag() * muscle.Pin() * ragdoll_->pinWeight > KnockOutDistance(muscle.Group()) * tolerance;
           });
}

}  // namespace qv::anim
