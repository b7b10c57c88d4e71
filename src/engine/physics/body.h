#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/math/quaternion.h"
#include "engine/physics/body_watcher.h"
#include "engine/physics/element.h"

namespace qv::physics {

namespace internal {
class Rigid;
}

/// The numbers are those that maps store.
enum class ForceMode : int32_t {
    Force = 0,           ///< Newtons, during the next step.
    Impulse = 1,         ///< Newton seconds, at once.
    VelocityChange = 2,  ///< m/s whatever the mass, at once.
    Acceleration = 5,    ///< m/s² whatever the mass, during the next step.
};

/// Motions that a body cannot make: along the world's axes, and about its own. Combine with `|`.
enum class Freeze : int32_t {
    None = 0,
    PositionX = 2,
    PositionY = 4,
    PositionZ = 8,
    RotationX = 16,
    RotationY = 32,
    RotationZ = 64,
    Position = PositionX | PositionY | PositionZ,
    Rotation = RotationX | RotationY | RotationZ,
    All = Position | Rotation,
};

constexpr Freeze operator|(Freeze a, Freeze b) {
    return Freeze{static_cast<int32_t>(a) | static_cast<int32_t>(b)};
}
constexpr bool HasAny(Freeze set, Freeze wanted) {
    return (static_cast<int32_t>(set) & static_cast<int32_t>(wanted)) != 0;
}

/// What `World::Interpolate` shows between two steps.
enum class Interpolation : int32_t { None, Interpolate, Extrapolate };

/// A rigid body. It moves its node, and is made of the colliders on that node and below it, down to the next body.
/// Moving the node teleports the body. A node has at most one.
///
/// Setters refuse vectors that are not finite and clamp numbers to what can be simulated.
class Body final : public Element {
public:
    Body();
    ~Body() override;

    /// In kg, from 1e-4 to 5e6; 1 at first. The inertia follows from it and the solid colliders.
    float Mass() const;
    void SetMass(float mass);

    /// A kinematic body is moved only by code. It pushes others, and wakes triggers.
    bool IsKinematic() const;
    void SetKinematic(bool kinematic);

    bool UsesGravity() const;
    void SetUseGravity(bool use);

    Freeze Frozen() const;
    void SetFrozen(Freeze frozen);

    /// The share of its speed that the body loses in a second; 0 and 0.05 at first.
    float Drag() const;
    void SetDrag(float drag);
    float AngularDrag() const;
    void SetAngularDrag(float drag);

    /// In rad/s; 7 at first.
    float MaxAngularVelocity() const;
    void SetMaxAngularVelocity(float limit);

    /// How fast an overlap is pushed apart at most, in m/s; 10 at first.
    float MaxDepenetrationVelocity() const;
    void SetMaxDepenetrationVelocity(float limit);

    /// The kinetic energy per kg below which the body may fall asleep; 0.005 at first, 0 for never.
    float SleepThreshold() const;
    void SetSleepThreshold(float energy);

    /// The solver makes at least this many passes over this body and all that it touches or is joined to.
    void SetSolverIterations(int iterations);

    Interpolation GetInterpolation() const { return interpolation_; }
    void SetInterpolation(Interpolation mode) { interpolation_ = mode; }

    /// In metres along the node's axes, whatever its scale. It follows the solid colliders until it is set.
    Vector3 CenterOfMass();
    void SetCenterOfMass(Vector3 center);
    void ResetCenterOfMass();
    Vector3 WorldCenterOfMass();

    /// The body's own pose. Setting it teleports the body, and the node follows in the next step.
    Vector3 Position();
    void SetPosition(Vector3 position);
    Quaternion Rotation();
    void SetRotation(Quaternion rotation);

    /// Changes with every change of `Position` and `Rotation` while the body works, and never comes back to an earlier
    /// value, even on another body: an equal version means an equal pose. The step's moves, teleports, a joint's and
    /// placings that wake nothing count alike. Empty while the body does not work, when its pose is its node's.
    std::optional<uint64_t> PoseVersion();

    /// Makes `watcher` the body's one watcher, told `tag`; false, with nothing changed, if another watches it already.
    /// The watch ends as the body goes; a watcher that goes first ends it with `Unwatch`.
    bool Watch(BodyWatcher& watcher, uint32_t tag);
    /// Ends that watch, if it is the body's.
    void Unwatch(const BodyWatcher& watcher, uint32_t tag);

    /// Puts the node there, as `Node::SetPositionAndRotation` does, and the body with it at the next sync, as after any
    /// move of the node. The move is the body's own, so the node does not ask each of its components whether it carries
    /// the rest: for a body that follows something in every frame, such as a ragdoll's muscle.
    void PlaceNode(Vector3 position, Quaternion rotation);

    /// Moves a kinematic body there during the next step, carrying what rests on it. Any other body is teleported.
    void MoveTo(Vector3 position, Quaternion rotation);

    /// Of the centre of mass, in m/s. Setting it does nothing on a kinematic body.
    Vector3 Velocity() const;
    void SetVelocity(Vector3 velocity);
    /// In rad/s about the world's axes.
    Vector3 AngularVelocity() const;
    void SetAngularVelocity(Vector3 velocity);
    Vector3 PointVelocity(Vector3 worldPoint);

    // Anything but zero wakes the body. They do nothing to one that is kinematic or not active.
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(Vector3 localForce, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(Vector3 localTorque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode = ForceMode::Force);

    /// Pushes the body's nearest point away from `center`, with a strength that falls linearly to 0 at `radius`, or not
    /// at all for a radius of 0. The push seems to come from `upwardBias` metres lower down.
    void AddExplosionForce(float strength, Vector3 center, float radius, float upwardBias = 0,
                           ForceMode mode = ForceMode::Force);

    /// A kinematic body sleeps whenever it is not being moved.
    bool IsSleeping();
    void Sleep();
    void WakeUp();

private:
    friend class Collider;
    friend class Joint;
    friend class WheelCollider;
    friend class World;

    /// Writes the poses of bodies to their nodes, `fraction` of a step after the last one if that is given.
    static void WritePoses(std::vector<Body*> bodies, std::optional<float> fraction);
    void WritePose(std::optional<float> fraction);

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnNodeChanged(NodeChange changes, Node& origin) override;
    /// While it is the body that its node's colliders, and those below, attach to: they move with it.
    bool CarriesSubtree() const override;
    void CloneOnto(Node& copy) const override;
    void Sync() override;
    void PrefetchSync(int step) const override;

    void InvalidateSubtree();
    /// Counts the bodies that have started or stopped working: until it changes, a collider's body stays the same
    /// unless the collider's node moves elsewhere in the tree.
    static uint32_t& Comings();
    /// The counterpart, with its colliders and its mass up to date.
    internal::Rigid& Current();
    void Push(Vector3 force, Vector3 torque, ForceMode mode);

    std::unique_ptr<internal::Rigid> rigid_;
    /// The node's pose when the two last agreed, which tells what has been changed on the node since.
    Vector3 seenPosition_;
    Quaternion seenRotation_;
    Interpolation interpolation_ = Interpolation::None;
    bool awaitsWrite_ = false;
    /// It has been found to be the first body of its node that is not destroyed, which it then stays.
    mutable bool foundFirst_ = false;
};

}  // namespace qv::physics
