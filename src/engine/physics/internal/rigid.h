#pragma once

#include <BulletDynamics/Dynamics/btRigidBody.h>

#include "engine/physics/body.h"
#include "engine/physics/internal/broad_phase.h"

namespace qv::physics::internal {

class Constraint;
class Simulation;

/// No body is faster than this along any axis, in m/s or rad/s.
inline constexpr float kMaxSpeed = 1e4f;

/// A body placed at most this many steps after its last placing goes on a run of them. A body that follows
/// something once a frame is placed every few steps where frames are slower than steps, as on the room server.
inline constexpr uint32_t kStepsBetweenPlacings = 4;

/// The counterpart of a body. Its pose is that of its node; Bullet's body sits at the centre of mass, along the
/// principal axes.
class Rigid {
public:
    struct Settings {
        float mass = 1;
        float drag = 0;
        float angularDrag = 0.05f;
        float maxAngularVelocity = 7;
        float maxDepenetrationVelocity = 10;
        float sleepThreshold = 0.005f;
        int solverIterations = 0;
        std::optional<Vector3> centerOfMass;
        Freeze frozen = Freeze::None;
        bool useGravity = true;
        bool kinematic = false;
    };

    explicit Rigid(Body* body);

    bool IsDynamic() const { return !settings.kinematic; }
    bool IsAwake() const { return awakeIndex != kUnlisted; }
    const btTransform& Pose() const { return pose_; }
    /// The change count of its last move, which its fixtures' poses are worked out against. It changes with every
    /// change of `Pose`, whatever made it, and never comes back to an earlier value, even on another body.
    uint64_t MovedAt() const { return movedAt_; }
    /// See `Body::Watch`.
    void SetWatcher(BodyWatcher* watcher, uint32_t tag) {
        watcher_ = watcher;
        watchTag_ = tag;
    }
    bool IsWatchedBy(const BodyWatcher* watcher, uint32_t tag) const { return watcher_ == watcher && watchTag_ == tag; }
    /// Tells the watcher that the body may read otherwise.
    void TellWatcher() const {
        if (watcher_) watcher_->BodyChanged(watchTag_);
    }
    const btVector3& Center() const { return bullet.getCenterOfMassPosition(); }
    const btVector3& LocalCenter() const { return massFrame_.getOrigin(); }
    btVector3 VelocityAt(const btVector3& point) const { return bullet.getVelocityInLocalPoint(point - Center()); }

    /// Roughly its smallest size, in metres.
    float Thickness() const { return thickness_; }

    /// 0 is where the last step began, 1 where it ended.
    btTransform PoseAlongLastStep(float fraction) const;

    /// True if a joint keeps the two from colliding.
    bool PassesThrough(const Rigid& other) const;

    void SetKinematic(bool kinematic);
    void InvalidateMass();
    void RefreshMass();
    /// Has the pairs of all its fixtures looked at again.
    void Reconsider();

    /// Sets the pose and wakes nothing.
    void Place(const btTransform& pose);
    /// Asks ahead, without waiting, for the memory that a teleport reads and writes.
    void PrefetchPlacing() const;
    void Teleport(const btTransform& pose);
    /// How far its last teleport moved it, in metres, while it is placed anew every few steps (such a body moves
    /// without a velocity); zero for a body placed only once, and once `kStepsBetweenPlacings` have passed without one.
    btVector3 TeleportsGoingOn() const;
    /// Gives a kinematic body a pose to reach in the next step.
    void DriveTo(const btTransform& pose);
    /// Limits them, and leaves out what is frozen.
    void SetVelocities(const btVector3& linear, const btVector3& angular);
    void Push(btVector3 force, btVector3 torque, ForceMode mode);

    /// Only a dynamic body can be woken.
    void Wake();
    void Sleep();
    /// True once it has been slow for long enough to fall asleep.
    bool IsAtRest() const;

    // The parts of a step, for a kinematic body and for a dynamic one.
    void BeginDrive(float seconds);
    void FinishDrive();
    void ApplyForces(const btVector3& gravity, float seconds);
    /// False if it stood still, which leaves its pose exactly as it was.
    bool Integrate(float seconds);

    btRigidBody bullet{0, nullptr, nullptr};
    Settings settings;
    btVector3 scale = Splat(1);  ///< Of its node, for the anchors of joints.
    Body* owner;
    Simulation* simulation = nullptr;  ///< Null while it is in no world.
    IndexedList<Fixture, &Fixture::rigidIndex> fixtures;
    /// A bit for each of its first `kMarkedFixtures` fixtures that has pairs, kept by `Fixture::NotePairs`. Growing an
    /// island passes over the others without reaching them: an avatar carries a score of fixtures, and in a step most
    /// of them meet nothing.
    uint64_t pairedFixtures = 0;
    static constexpr size_t kMarkedFixtures = 64;
    /// False only if the fixture at this place in `fixtures` has no pairs.
    bool MayHavePairs(size_t index) const { return index >= kMarkedFixtures || (pairedFixtures >> index & 1) != 0; }
    /// A bit for each of its first `kMarkedFixtures` fixtures that is solid, kept by `Fixture::NotePlace`: its mass is
    /// worked out from those alone, and an avatar's limbs are triggers, most of them.
    uint64_t solidFixtures = 0;
    /// False only if the fixture at this place in `fixtures` is a trigger.
    bool MayBeSolid(size_t index) const { return index >= kMarkedFixtures || (solidFixtures >> index & 1) != 0; }
    /// What following it needs of its fixtures, in their order; `ContactGraph::Follow` keeps it.
    std::vector<FollowedFixture> followed;
    /// A bit for each of its first `kMarkedFixtures` fixtures that has moved or changed on it since its entry in
    /// `followed` was made.
    uint64_t outdatedFollowed = 0;
    /// Its box in the broad phase's trees of bodies.
    BodyBox box{this};
    std::vector<Constraint*> constraints;
    /// How many of `constraints` join it to a dynamic body, whether enabled or not: while there are none, a move of it
    /// has no other body to wake through them.
    int dynamicPartners = 0;
    bool reported = false;  ///< A listener is on its node.

    int memberIndex = kUnlisted;
    int awakeIndex = kUnlisted;
    int movedIndex = kUnlisted;
    uint32_t visitedInStep = 0;

private:
    /// Sets the pose without telling the fixtures.
    void SetPose(const btTransform& pose);
    void FollowWithFixtures();
    void DisturbNeighbours();

    btTransform pose_ = btTransform::getIdentity();
    uint64_t movedAt_ = Fixture::NoteChange();
    BodyWatcher* watcher_ = nullptr;
    uint32_t watchTag_ = 0;
    btTransform previousPose_ = btTransform::getIdentity();
    btTransform massFrame_ = btTransform::getIdentity();
    btVector3 inertiaPerMass_ = Splat(0);
    std::optional<btTransform> target_;
    float thickness_ = 1;
    float restSeconds_ = 0;
    btVector3 teleported_ = Splat(0);
    /// The world of its last teleport, and how many steps that world had taken then.
    const Simulation* teleportedIn_ = nullptr;
    uint32_t teleportedAfterSteps_ = 0;
    /// Whether the teleports since the last step go on a run of them, a few steps apart at most.
    bool teleportsInARow_ = false;
    bool massIsStale_ = true;
};

}  // namespace qv::physics::internal
