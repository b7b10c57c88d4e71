#pragma once

#include <deque>

#include "engine/physics/contact_listener.h"
#include "engine/ragdoll/muscle.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/signal.h"

namespace qv::anim {

enum class RagdollMode : int32_t {
    Active,     ///< Simulated, and shown on the bones.
    Kinematic,  ///< Carried by the animation. It still pushes others.
    Disabled,   ///< Out of the physics world.
};

/// A simulated double of an animated skeleton. Pins pull each muscle to where the animation has its bone, and springs
/// bend the joints as the animation does. Its node holds the muscles, and must not lie below the target root.
///
/// An `Animator` must rewrite the bones in every frame, and the owner calls `LateStep` once the pose is final.
class Ragdoll final : public Behaviour {
public:
    /// `targetRoot` is the node that carries the skeleton about.
    explicit Ragdoll(Node& targetRoot) : targetRoot_(targetRoot) {}

    float pinWeight = 1;           ///< From 0, left to its springs, to 1, held to the animation.
    float pinDistanceFalloff = 0;  ///< Weakens a pin by 1 + this × its squared length.
    float mappingWeight = 1;       ///< How far the bones show the muscles rather than the animation.
    float muscleSpring = 100;      ///< In N·m per radian.
    float muscleDamper = 1;
    bool angularLimits = false;
    bool followsTranslation = false;  ///< Joints move with bones whose local position is animated.

    /// Makes a muscle for a bone, joined to that of the nearest bone above it, or else to the first. Add parents first,
    /// with the skeleton in the pose from which the limits count.
    Muscle& AddMuscle(Node& bone, const MuscleSettings& settings);
    std::deque<Muscle>& Muscles() { return muscles_; }
    /// The muscle that follows a bone, or null.
    Muscle* FindMuscle(const Node& bone);

    Node* TargetRoot() const { return targetRoot_.Get(); }
    /// False without muscles, and once a bone or a body has been destroyed. It then stands still.
    bool IsIntact() const;

    RagdollMode Mode() const { return mode_; }
    void SetMode(RagdollMode mode);

    // These act on the muscles and colliders that it has now.
    void SetLayer(int layer) { GetNode().SetLayerRecursively(layer); }
    void SetLimbsCollide(bool collide);
    void SetSolverIterations(int iterations);

    /// The mean of the muscles' squared pins: 1 when unhurt, 0 when limp.
    float CollisionPinWeight() const;

    /// Of the first muscle. Setting it shifts all muscles alike.
    Vector3 RootPosition() const;
    void SetRootPosition(Vector3 position);

    /// Puts the target root there. The muscles come to rest, on their bones or else in the pose that they have.
    void Teleport(Vector3 position, Quaternion rotation, bool moveToTarget);
    /// Moves the muscles by `offset` as one, in the pose that they have, and brings them to rest: for a target root
    /// that its owner has just moved by as much.
    void TeleportBy(Vector3 offset);

    /// Makes it active and lets it fall limp for good: without pins or springs, whatever they are set to later, and
    /// within its joints' limits. A `Reaction` on it stays unpinned. Modes may still be set.
    void Kill();
    bool IsDead() const { return dead_; }

    /// Takes the bones' pose as the aim of the coming steps, then shows the muscles on the bones.
    void LateStep();

    /// Emitted for each step in which a muscle touches something outside the ragdoll.
    Signal<Muscle&, const physics::Contact&> touched;

private:
    void FixedUpdate() override;

    void ApplyMode(Muscle& muscle) const;
    void SnapToAnimation();

    Handle<Node> targetRoot_;
    std::deque<Muscle> muscles_;
    /// `IsIntact` as it was last worked out, and the count of expired handles then: asked in every step and frame, it
    /// changes only when something is destroyed or a muscle is added.
    mutable bool intact_ = false;
    mutable std::optional<uint64_t> intactAt_;
    RagdollMode mode_ = RagdollMode::Active;
    bool dead_ = false;
};

}  // namespace qv::anim
