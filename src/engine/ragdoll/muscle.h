#pragma once

#include <optional>
#include <vector>

#include "engine/physics/body.h"
#include "engine/physics/collider.h"
#include "engine/physics/joints.h"
#include "engine/scene/node.h"

namespace qv::anim {

enum class MuscleGroup : int32_t { Hips, Spine, Head, Arm, Hand, Leg, Foot, Tail, Prop };

struct MuscleSettings {
    MuscleGroup group = MuscleGroup::Hips;
    float mass = 1;
    Vector3 twistAxis = Vector3::Right();  ///< Along the limb, in the bone's space.
    physics::BallJoint::ConeLimits limits{-30, 30, 60, 60};
};

/// One body of a ragdoll, which follows one bone. Its node's origin and axes are those of the bone.
class Muscle {
public:
    Muscle(Node& node, Node& target, Muscle* parent, const MuscleSettings& settings);

    MuscleGroup Group() const { return settings_.group; }
    Node& GetNode() const { return *node_; }
    physics::Body& GetBody() const { return *body_; }
    /// The bone; null once that is destroyed.
    Node* Target() const { return target_.Get(); }
    /// The muscle that it is joined to; null for the first.
    Muscle* Parent() const { return parent_; }

    /// Adds a collider on a node of its own, which may be moved and turned to fit the limb.
    template <class T, class... Args>
    T& AddCollider(Args&&... args) {
        Node& holder = Node::Create("Collider", node_.Get());
        holder.SetLayer(node_->Layer());
        T& collider = holder.AddComponent<T>(std::forward<Args>(args)...);
        colliders_.emplace_back(&collider);
        return collider;
    }
    const std::vector<Handle<physics::Collider>>& Colliders() const { return colliders_; }

    /// Where it is joined, in the parent muscle's space. The joint's limits stay where they were.
    Vector3 ConnectedAnchor() const { return joint_ ? joint_->ConnectedAnchor() : Vector3{}; }
    void SetConnectedAnchor(Vector3 anchor);

    /// Puts it where its bone stands now.
    void MoveToTarget();
    void ClearVelocities();

    /// How far the last step left it from where the animation wanted it, in metres.
    float Lag() const;

    /// Its share of the ragdoll's pin weight, from 0 to 1.
    float Pin() const { return pin_; }
    void SetPin(float pin) {
        pin_ = pin;
        ++pinWrites_;
    }
    /// Counts the writes of every muscle's pin, so that a reaction that has seen all of its muscles' pins whole knows
    /// when it must look again.
    static uint64_t PinWrites() { return pinWrites_; }

private:
    friend class Ragdoll;

    struct Pose {
        Vector3 position;
        Quaternion rotation;
    };

    bool IsIntact() const { return body_ && target_ && (!parent_ || joint_); }
    void ReadTarget(const Node& root);
    /// Where its bone stands in the world now. The bone must be there.
    Pose TargetPose() const { return {target_->Position(), target_->Rotation()}; }
    /// Takes `bone`, its bone's pose, as the aim, relative to a target root at `rootPosition` turned by the inverse of
    /// `toRoot`.
    void Aim(const Pose& bone, const Vector3& rootPosition, const Quaternion& toRoot);
    /// Puts it at `bone`, where its bone stands.
    void MoveTo(const Pose& bone);
    /// `MoveTo` for a kinematic muscle in each frame, which leaves out a move that would place it where it stands.
    void Carry(const Pose& bone);
    /// Asks for what the late step reads of it: its record, its bone and its node.
    void Prefetch() const;
    Pose AnimatedPose(const Node& root) const;
    void PullToward(const Pose& goal, float strength, float seconds);
    void Flex(const physics::Drive& drive, bool limited, bool followTranslation);

    static inline uint64_t pinWrites_ = 0;

    // What the late step and the reaction's step read of every muscle in each frame comes first, so that it lies on as
    // few cache lines as it will go.
    float pin_ = 1;
    Handle<Node> target_;
    Handle<physics::Body> body_;
    Pose animated_;  ///< Relative to the target root, which may move between the steps of a frame.
    std::optional<Vector3> lastGoal_;
    /// What the last carry placed it on, and the marks of its node's change and of the tree's shape just after.
    struct Carried {
        Pose bone;
        uint64_t changed;
        uint64_t reshaped;
    };
    std::optional<Carried> carried_;
    MuscleSettings settings_;
    Handle<Node> node_;
    Handle<physics::BallJoint> joint_;
    Muscle* parent_;
    std::vector<Handle<physics::Collider>> colliders_;
    Quaternion rest_;  ///< Relative to the parent muscle.
};

}  // namespace qv::anim
