/*
 * Couples simulated muscles to animated bones in two alternating steps. The late step stores each
 * bone's pose relative to the target root, and the fixed steps that follow pull the bodies towards
 * that stored aim. In active mode the late step then blends the bodies' poses back onto the bones,
 * so the animation has to write the bones afresh before the next one. Moves that are not simulated
 * drop the muscles' last goals, so that they count neither as lag nor as a teleported animation.
 */
#include "engine/ragdoll/ragdoll.h"

#include <algorithm>

#include "engine/scene/handle_expirations.h"
#include "engine/tasks/clock.h"

namespace qv::anim {
namespace {

/// An animation that moves this many metres in one step has been teleported, and is not chased through the scenery.
constexpr float kTeleportDistance = 2;

// Sits on a muscle's node and passes its contacts on to the ragdoll's signal. The handle is tested
// before the muscle is used, because the muscle lives inside the ragdoll and goes with it.
class TouchRelay final : public physics::ContactListener {
public:
    TouchRelay(Ragdoll& ragdoll, Muscle& muscle) : ragdoll_(ragdoll), muscle_(muscle) {}

    void OnContact(physics::ContactPhase phase, const physics::Contact& contact) override {
        if (ragdoll_ && phase != physics::ContactPhase::Exit &&
            !contact.other->GetNode().IsWithin(ragdoll_->GetNode())) {
            ragdoll_->touched.Emit(muscle_, contact);
        }
    }

private:
    Handle<Ragdoll> ragdoll_;
    Muscle& muscle_;
};

}  // namespace

Muscle& Ragdoll::AddMuscle(Node& bone, const MuscleSettings& settings) {
    Muscle* parent = nullptr;
    // The nearest ancestor with a muscle wins, so bones without one may lie between. A parent
    // added after its child would not be found here, and the child would stay joined to the first
    // muscle.
    for (const Node* above = bone.Parent(); above && !parent; above = above->Parent()) {
        parent = FindMuscle(*above);
    }
    if (!parent && !muscles_.empty()) {
        parent = &muscles_.front();
    }
    Node& node = Node::Create(bone.Name(), &GetNode());
    node.SetLayer(GetNode().Layer());
    // A deque leaves its elements in place when it grows at the end, which the parent pointers,
    // the relay's reference and the returned reference rely on.
    Muscle& muscle = muscles_.emplace_back(node, bone, parent, settings);
    // Adding a muscle expires no handle, so the cached answer has to be dropped by hand. An empty
    // mark equals no count.
    intactAt_.reset();
    node.AddComponent<TouchRelay>(*this, muscle);
    // Gives the muscle an aim at once, as a fixed step or a snap may come before the next late
    // step.
    if (targetRoot_) {
        muscle.ReadTarget(*targetRoot_);
    }
    ApplyMode(muscle);
    return muscle;
}

Muscle* Ragdoll::FindMuscle(const Node& bone) {
    const auto found = std::ranges::find(muscles_, &bone, &Muscle::Target);
    return found != muscles_.end() ? &*found : nullptr;
}

bool Ragdoll::IsIntact() const {
    if (intactAt_ != HandleExpirations()) {
        intact_ = targetRoot_ && !muscles_.empty() && std::ranges::all_of(muscles_, &Muscle::IsIntact);
        intactAt_ = HandleExpirations();
    }
    return intact_;
}

void Ragdoll::ApplyMode(Muscle& muscle) const {
    // Forgets the last carry, so that the next one places the muscle instead of taking it to be
    // there already.
    muscle.carried_.reset();
    muscle.GetBody().SetKinematic(mode_ != RagdollMode::Active);
    muscle.GetNode().SetActive(mode_ != RagdollMode::Disabled);
}

void Ragdoll::SetMode(RagdollMode mode) {
    // The mode is stored even when the ragdoll is not intact. Set before there are muscles, it
    // reaches each of them through `AddMuscle`.
    if (std::exchange(mode_, mode) == mode || !IsIntact()) {
        return;
    }
    for (Muscle& muscle : muscles_) {
        ApplyMode(muscle);
    }
    SnapToAnimation();
}

void Ragdoll::SnapToAnimation() {
    for (Muscle& muscle : muscles_) {
        // The stored aim is applied to the root where it stands now, so this also works right
        // after the root has been moved.
        const Muscle::Pose pose = muscle.AnimatedPose(*targetRoot_);
        muscle.GetNode().SetPositionAndRotation(pose.position, pose.rotation);
        muscle.ClearVelocities();
        muscle.lastGoal_.reset();
    }
}

void Ragdoll::SetLimbsCollide(bool collide) {
    // Inactive colliders are included, so the setting also reaches limbs whose nodes are switched
    // off by the disabled mode.
    const std::vector colliders = GetNode().GetComponentsInChildren<physics::Collider>(Inactive::Include);
    for (size_t i = 0; i < colliders.size(); ++i) {
        // Visits each pair once and no collider with itself: four colliders give six pairs.
        for (size_t j = 0; j < i; ++j) {
            colliders[i]->IgnoreCollision(*colliders[j], !collide);
        }
    }
}

void Ragdoll::SetSolverIterations(int iterations) {
    for (Muscle& muscle : muscles_) {
        muscle.GetBody().SetSolverIterations(iterations);
    }
}

float Ragdoll::CollisionPinWeight() const {
    float sum = 0;
    for (const Muscle& muscle : muscles_) {
        // Squaring makes the mean fall faster than the pins: with all pins at 0.5 it is 0.25.
        sum += muscle.Pin() * muscle.Pin();
    }
    return muscles_.empty() ? 1 : sum / static_cast<float>(muscles_.size());
}

Vector3 Ragdoll::RootPosition() const {
    return (IsIntact() ? muscles_.front().GetNode() : GetNode()).Position();
}

void Ragdoll::SetRootPosition(Vector3 position) {
    if (!IsIntact()) {
        return;
    }
    // Worked out once before the loop, since `RootPosition` reads the first muscle, which the loop
    // moves. Velocities are kept, unlike in a teleport.
    const Vector3 shift = position - RootPosition();
    for (Muscle& muscle : muscles_) {
        muscle.GetNode().SetPosition(muscle.GetNode().Position() + shift);
        muscle.lastGoal_.reset();
    }
}

void Ragdoll::Teleport(Vector3 position, Quaternion rotation, bool moveToTarget) {
    if (!IsIntact()) {
        return;
    }
    // The old position and the turn must be taken before the root moves. After a half turn about
    // the vertical axis, a muscle that stood 1 m along x from the old origin stands 1 m along
    // negative x from the new one.
    const Vector3 origin = targetRoot_->Position();
    const Quaternion turn = rotation * targetRoot_->Rotation().Inverse();
    targetRoot_->SetPositionAndRotation(position, rotation);
    if (moveToTarget) {
        SnapToAnimation();
        return;
    }
    for (Muscle& muscle : muscles_) {
        Node& node = muscle.GetNode();
        node.SetPositionAndRotation(position + turn * (node.Position() - origin), turn * node.Rotation());
        muscle.ClearVelocities();
        muscle.lastGoal_.reset();
    }
}

void Ragdoll::TeleportBy(Vector3 offset) {
    if (!IsIntact()) return;
    for (Muscle& muscle : muscles_) {
        Node& node = muscle.GetNode();
        node.SetPosition(node.Position() + offset);
        muscle.ClearVelocities();
        // Were the goal kept, an offset of more than `kTeleportDistance` would look like a
        // teleported animation in the next step, and the pose would be lost to a snap.
        muscle.lastGoal_.reset();
    }
}

void Ragdoll::Kill() {
    dead_ = true;
    // A ragdoll that is already active returns early from this call and falls on with the
    // velocities it has. From another mode it is first snapped to the animation and starts at
    // rest.
    SetMode(RagdollMode::Active);
}

void Ragdoll::FixedUpdate() {
    if (mode_ != RagdollMode::Active || !IsIntact()) {
        return;
    }
    const float pin = dead_ ? 0 : pinWeight;
    // Death takes away the spring but leaves the damper, so limp joints still resist fast bending.
    const physics::Drive drive{.spring = dead_ ? 0 : muscleSpring, .damper = muscleDamper};
    const Muscle& first = muscles_.front();
    // Compares the first muscle's goal in the previous step with its goal now. With no pull on
    // that muscle the test is skipped, so a limp body is not fetched to a distant animation.
    if (pin * first.Pin() > 0 && first.lastGoal_ &&
        Vector3::Distance(*first.lastGoal_, first.AnimatedPose(*targetRoot_).position) > kTeleportDistance) {
        SnapToAnimation();
    }
    for (Muscle& muscle : muscles_) {
        const Muscle::Pose goal = muscle.AnimatedPose(*targetRoot_);
        // With a falloff of 5 and a body 0.5 m off its goal, this is 1 + 5 × 0.25 = 2.25, and a
        // full pin pulls with a strength of about 0.44.
        const float falloff = 1 + pinDistanceFalloff * (goal.position - muscle.GetBody().Position()).SqrMagnitude();
        muscle.Flex(drive, angularLimits || dead_, followsTranslation);
        muscle.PullToward(goal, Clamp01(pin * muscle.Pin() / falloff), Clock::FixedDeltaTime());
    }
}

void Ragdoll::LateStep() {
    if (!IsActiveAndEnabled() || !IsIntact()) {
        return;
    }
    // After the sleep between frames the muscles, their bones and their nodes are cold, and each would be reached
    // through the one before.
    for (const Muscle& muscle : muscles_) muscle.Prefetch();
    // Each bone is read once, for the aim and for the kinematic muscle that stands on it. The muscles lie outside the
    // target root, so that placing one moves no bone, nor the root.
    const Vector3 rootPosition = targetRoot_->Position();
    const Quaternion toRoot = targetRoot_->Rotation().Inverse();
    const bool carried = mode_ == RagdollMode::Kinematic;
    for (Muscle& muscle : muscles_) {
        const Muscle::Pose bone = muscle.TargetPose();
        muscle.Aim(bone, rootPosition, toRoot);
        if (carried) muscle.Carry(bone);
    }
    // Runs only after the loop above has read all bones, as writing them earlier would mix
    // simulated poses into the aims. Placing a bone also moves those below it, so muscles must be
    // stored parents first for each bone to end where it was put. A weight of 0.25 shows a bone a
    // quarter of the way from its animated pose to its muscle.
    if (const float shown = dead_ ? 1 : mappingWeight; mode_ == RagdollMode::Active && shown > 0) {
        for (const Muscle& muscle : muscles_) {
            const Muscle::Pose animated = muscle.AnimatedPose(*targetRoot_);
            const Node& node = muscle.GetNode();
            muscle.Target()->SetPositionAndRotation(Vector3::Lerp(animated.position, node.Position(), shown),
                                                    Quaternion::Slerp(animated.rotation, node.Rotation(), shown));
        }
    }
}

}  // namespace qv::anim
