#include "engine/physics/internal/rigid.h"

#include "engine/physics/internal/prefetch.h"
#include "engine/physics/internal/simulation.h"

namespace qv::physics::internal {
namespace {

constexpr float kSecondsToSleep = 0.4f;

/// No moment of inertia is smaller than this share of the largest, or the solver could not tame a needle.
constexpr float kMinInertiaShare = 1e-3f;
constexpr float kMinInertiaPerMass = 1e-5f;

constexpr float kJacobiThreshold = 1e-5f;
constexpr int kJacobiSteps = 20;

/// 0 on the axes that are frozen, of the three that start at `x`, and 1 on the others.
btVector3 FreeAxes(Freeze frozen, Freeze x) {
    btVector3 free = Splat(1);
    for (int axis = 0; axis < 3; ++axis) {
        if (HasAny(frozen, Freeze{static_cast<int32_t>(x) << axis})) free[axis] = 0;
    }
    return free;
}

/// The solid fixtures as one solid of even density, or a unit cube if there are none.
Solid Measure(const Rigid& rigid) {
    Solid whole;
    for (size_t i = 0; i < rigid.fixtures.size(); ++i) {
        if (!rigid.MayBeSolid(i)) continue;
        const Fixture* fixture = &rigid.fixtures[i];
        const Solid part = fixture->trigger ? Solid{} : fixture->shape.Measure();
        if (!(part.volume > 0)) {
            continue;
        }
        const btMatrix3x3& turn = fixture->local.getBasis();
        const btVector3 offset = fixture->local * part.centroid - whole.centroid;
        whole.volume += part.volume;
        const float share = part.volume / whole.volume;
        whole.centroid += offset * share;
        whole.covariance = whole.covariance * (1 - share) + (turn * part.covariance).timesTranspose(turn) * share +
                           Outer(offset, offset) * (share * (1 - share));
    }
    return whole.volume > 0 ? whole : Shape::Box(Vector3::One() / 2).Measure();
}

btVector3 LimitedVector(const btVector3& v, float limit) {
    return ToBullet(Limited(FromBullet(v), limit));
}

}  // namespace

Rigid::Rigid(Body* body) : owner(body) {
    // Gyroscopic torque is off: it makes long bodies tumble, and costs a solve each.
    bullet.setFlags(0);
}

btTransform Rigid::PoseAlongLastStep(float fraction) const {
    const Quaternion rotation =
        Quaternion::SlerpUnclamped(FromBullet(previousPose_.getRotation()), FromBullet(pose_.getRotation()), fraction);
    return btTransform(ToBullet(rotation), previousPose_.getOrigin().lerp(pose_.getOrigin(), fraction));
}

bool Rigid::PassesThrough(const Rigid& other) const {
    if (other.constraints.size() < constraints.size()) {
        return other.PassesThrough(*this);
    }
    return std::ranges::any_of(constraints, [&](const Constraint* constraint) {
        return constraint->Other(*this) == &other && constraint->IsActive() && !constraint->bodiesCollide;
    });
}

void Rigid::SetKinematic(bool kinematic) {
    Sleep();
    settings.kinematic = kinematic;
    TellWatcher();
    for (const Constraint* constraint : constraints) {
        if (Rigid* other = constraint->Other(*this)) other->dynamicPartners += kinematic ? -1 : 1;
    }
    InvalidateMass();
    Reconsider();
}

void Rigid::InvalidateMass() {
    massIsStale_ = true;
    if (!IsDynamic()) {
        // Only a dynamic body is sure to be refreshed before the solver sees it.
        bullet.setMassProps(0, Splat(0));
        bullet.updateInertiaTensor();
    }
    Wake();
}

void Rigid::RefreshMass() {
    if (!std::exchange(massIsStale_, false)) {
        return;
    }
    const Solid solid = Measure(*this);
    const btVector3 center = settings.centerOfMass ? ToBullet(*settings.centerOfMass) : solid.centroid;
    btMatrix3x3 spread = solid.covariance + Outer(solid.centroid - center, solid.centroid - center);
    btMatrix3x3 axes = btMatrix3x3::getIdentity();
    if (!HasAny(settings.frozen, Freeze::Rotation)) {
        spread.diagonalize(axes, kJacobiThreshold, kJacobiSteps);
    }
    // A slab's spread across itself is a twelfth of its thickness squared.
    thickness_ = std::sqrt(12 * std::max(kMinInertiaPerMass, std::min({spread[0][0], spread[1][1], spread[2][2]})));
    inertiaPerMass_ = {spread[1][1] + spread[2][2], spread[0][0] + spread[2][2], spread[0][0] + spread[1][1]};
    inertiaPerMass_.setMax(
        Splat(std::max(kMinInertiaPerMass, inertiaPerMass_[inertiaPerMass_.maxAxis()] * kMinInertiaShare)));

    // Bullet takes a mass or a moment of 0 as infinite.
    const float mass = IsDynamic() ? settings.mass : 0;
    bullet.setMassProps(mass, inertiaPerMass_ * mass * FreeAxes(settings.frozen, Freeze::RotationX));
    bullet.setLinearFactor(FreeAxes(settings.frozen, Freeze::PositionX));

    const btVector3 velocity = VelocityAt(pose_ * center);
    massFrame_ = btTransform(axes, center);
    bullet.setCenterOfMassTransform(pose_ * massFrame_);
    if (IsDynamic()) {
        bullet.setCollisionFlags(0);
        SetVelocities(velocity, bullet.getAngularVelocity());
    }
}

void Rigid::Reconsider() {
    for (Fixture* fixture : fixtures) fixture->Reconsider();
    DisturbNeighbours();
}

void Rigid::Teleport(const btTransform& pose) {
    if (pose == pose_) {
        return;
    }
    const btVector3 move = pose.getOrigin() - pose_.getOrigin();
    const uint32_t steps = simulation ? simulation->StepsTaken() : 0;
    const bool sameWorld = simulation && teleportedIn_ == simulation;
    if (sameWorld && teleportedAfterSteps_ == steps) {
        // Placed again before the next step, as a script's move and then a ground probe's: the step's moves add up.
        if (teleportsInARow_) teleported_ += move;
    } else {
        // Only a body that was also placed a few steps before is taken to go on so: a part that is loaded, respawned
        // or put somewhere once must not carry a long reach ahead in the broad phase ever after.
        teleportsInARow_ = sameWorld && steps - teleportedAfterSteps_ <= kStepsBetweenPlacings;
        teleported_ = teleportsInARow_ ? move : Splat(0);
        teleportedIn_ = simulation;
        teleportedAfterSteps_ = steps;
    }
    Place(pose);
    previousPose_ = pose;
    Wake();
    DisturbNeighbours();
}

btVector3 Rigid::TeleportsGoingOn() const {
    const bool lately = simulation && teleportedIn_ == simulation &&
                        simulation->StepsTaken() - teleportedAfterSteps_ <= kStepsBetweenPlacings;
    return lately ? teleported_ : Splat(0);
}

void Rigid::DriveTo(const btTransform& pose) {
    if (simulation) {
        target_ = pose;
        simulation->SetAwake(*this, true);
    }
}

void Rigid::SetVelocities(const btVector3& linear, const btVector3& angular) {
    bullet.setLinearVelocity(LimitedVector(linear, kMaxSpeed) * FreeAxes(settings.frozen, Freeze::PositionX));
    btVector3 spin = LimitedVector(angular, kMaxSpeed);
    if (HasAny(settings.frozen, Freeze::Rotation)) {
        spin = pose_.getBasis() * ((spin * pose_.getBasis()) * FreeAxes(settings.frozen, Freeze::RotationX));
    }
    if (const float squared = spin.length2(); squared > settings.maxAngularVelocity * settings.maxAngularVelocity) {
        spin *= settings.maxAngularVelocity / std::sqrt(squared);
    }
    bullet.setAngularVelocity(spin);
}

void Rigid::Push(btVector3 force, btVector3 torque, ForceMode mode) {
    if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) {
        const btMatrix3x3& axes = bullet.getWorldTransform().getBasis();
        force *= settings.mass;
        torque = axes * ((torque * axes) * inertiaPerMass_ * settings.mass);
    }
    if (mode == ForceMode::Impulse || mode == ForceMode::VelocityChange) {
        SetVelocities(bullet.getLinearVelocity() + force * bullet.getInvMass(),
                      bullet.getAngularVelocity() + bullet.getInvInertiaTensorWorld() * torque);
    } else {
        bullet.applyCentralForce(force);
        bullet.applyTorque(torque);
    }
    Wake();
}

void Rigid::Wake() {
    if (simulation && IsDynamic()) {
        restSeconds_ = 0;
        simulation->SetAwake(*this, true);
    }
}

void Rigid::Sleep() {
    bullet.setLinearVelocity(Splat(0));
    bullet.setAngularVelocity(Splat(0));
    bullet.clearForces();
    if (!IsDynamic()) {
        bullet.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    }
    previousPose_ = pose_;
    target_.reset();
    if (simulation) {
        simulation->SetAwake(*this, false);
    }
}

bool Rigid::IsAtRest() const {
    return restSeconds_ >= kSecondsToSleep;
}

void Rigid::BeginDrive(float seconds) {
    if (!target_) {
        Sleep();
        return;
    }
    RefreshMass();
    const btVector3 travel = *target_ * LocalCenter() - Center();
    const btVector3 turn = RotationVector(target_->getRotation() * pose_.getRotation().inverse());
    bullet.setLinearVelocity(LimitedVector(travel / seconds, kMaxSpeed));
    bullet.setAngularVelocity(turn / seconds);
    bullet.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
    // A solver built for several threads tells kinematic bodies apart by this number.
    bullet.setWorldArrayIndex(memberIndex);
    DisturbNeighbours();
}

void Rigid::FinishDrive() {
    previousPose_ = pose_;
    Place(*std::exchange(target_, std::nullopt));
    DisturbNeighbours();
}

void Rigid::ApplyForces(const btVector3& gravity, float seconds) {
    if (settings.useGravity) {
        bullet.applyCentralForce(gravity * settings.mass);
    }
    bullet.setLinearVelocity(bullet.getLinearVelocity() * std::max(0.0f, 1 - settings.drag * seconds));
    bullet.setAngularVelocity(bullet.getAngularVelocity() * std::max(0.0f, 1 - settings.angularDrag * seconds));
}

bool Rigid::Integrate(float seconds) {
    SetVelocities(bullet.getLinearVelocity(), bullet.getAngularVelocity());
    bullet.clearForces();
    previousPose_ = pose_;
    // The solver moves a body out of an overlap by its place alone, which leaves its last placing behind.
    const bool pushed = !(bullet.getWorldTransform() == bullet.getInterpolationWorldTransform());
    if (!pushed && bullet.getLinearVelocity().isZero() && bullet.getAngularVelocity().isZero()) {
        // Integrating a standstill would still round the pose through the centre of mass and a quaternion, and a
        // body held still, as a player's avatar on the server, would creep by a bit in every step and wake what it
        // touches. It keeps its pose as it is.
        restSeconds_ = 0 < settings.sleepThreshold ? restSeconds_ + seconds : 0;
        return false;
    }
    btTransform next;
    bullet.predictIntegratedTransform(seconds, next);
    if (IsInRange(FromBullet(next.getOrigin())) && IsInRange(FromBullet(next.getBasis()[0]))) {
        SetPose(next * massFrame_.inverse());
        bullet.setCenterOfMassTransform(next);
        FollowWithFixtures();
    } else {
        Place(pose_);
        SetVelocities(Splat(0), Splat(0));
    }

    const btVector3 spin = bullet.getAngularVelocity() * bullet.getWorldTransform().getBasis();
    // The distance moved also shows the push out of an overlap, which leaves no velocity behind.
    const btVector3 velocity = (pose_ * LocalCenter() - previousPose_ * LocalCenter()) / seconds;
    const float energy = (velocity.length2() + spin.dot(spin * inertiaPerMass_)) / 2;
    restSeconds_ = energy < settings.sleepThreshold ? restSeconds_ + seconds : 0;
    return true;
}

void Rigid::Place(const btTransform& pose) {
    SetPose(pose);
    const btTransform center = pose * massFrame_;
    if (IsDynamic()) {
        bullet.setCenterOfMassTransform(center);
    } else {
        // Of Bullet's own placing, only the pose: a body without dynamics has no inverse inertia however it turns
        // (`InvalidateMass` sees to it as it stops being dynamic), the solver reads only its pose and velocities, and
        // only a dynamic body's integration reads the interpolation's pose, which `RefreshMass` places anew as the
        // body becomes dynamic. A kinematic ragdoll's muscles are placed in every frame, and the rest lies on lines
        // that nothing else of the placing reaches.
        bullet.getWorldTransform() = center;
    }
    FollowWithFixtures();
}

void Rigid::PrefetchPlacing() const {
    // Bullet's pose, and ours from the settings to the frame of the masses and from the teleports on: all but Bullet's
    // velocities and solver state, our box in the trees and the drive, which a kinematic muscle's placing leaves.
    // The ranges go by the order of the fields; were it changed, a range that ended before it began asks for nothing.
    Prefetch(bullet.getWorldTransform());
    PrefetchLines(&settings, &inertiaPerMass_);
    PrefetchLines(&teleported_, this + 1);
}

void Rigid::SetPose(const btTransform& pose) {
    if (!(pose == pose_)) {
        pose_ = pose;
        movedAt_ = Fixture::NoteChange();
        TellWatcher();
    }
}

void Rigid::FollowWithFixtures() {
    // Its fixtures are all in the graph of its world: they leave it as the body does.
    if (!fixtures.empty()) {
        simulation->Graph().Follow(*this);
    }
}

void Rigid::DisturbNeighbours() {
    if (!fixtures.empty()) {
        ContactGraph& graph = simulation->Graph();
        for (Fixture* fixture : fixtures) graph.Disturb(*fixture);
    }
    // A kinematic ragdoll's muscles are joined to one another, and each is placed once a frame: reaching each joint
    // only to find nothing that could wake was much of such a placing.
    if (dynamicPartners > 0 || IsDynamic()) {
        for (Constraint* constraint : constraints) constraint->Wake();
    }
}

}  // namespace qv::physics::internal
