#include "engine/physics/body.h"

#include "engine/physics/collider.h"
#include "engine/physics/contact_listener.h"
#include "engine/physics/internal/narrow_phase.h"
#include "engine/physics/internal/prefetch.h"
#include "engine/physics/internal/simulation.h"
#include "engine/physics/settings.h"
#include "engine/physics/world.h"
#include "engine/scene/node.h"

namespace qv::physics {

using namespace internal;

namespace {

constexpr float kMinMass = 1e-4f;
/// Bullet's solver takes a heavier body for a static one.
constexpr float kMaxMass = 5e6f;
constexpr int kMaxSolverIterations = 255;

/// The run of `Body::WritePoses` that is under way.
struct Writing {
    std::vector<Body*>* queue = nullptr;
    const Body* body = nullptr;
} writing;

/// The point of a body's solid colliders that is nearest to `point`; its centre of mass if it has none.
btVector3 NearestPoint(const Rigid& rigid, const btVector3& point) {
    const Shape probe = Shape::Capsule({}, 0);
    const btTransform probePose(btMatrix3x3::getIdentity(), point);
    btVector3 nearest = rigid.Center();
    float least = kInfinity;
    for (const Fixture* fixture : rigid.fixtures) {
        const auto gap =
            fixture->trigger ? std::nullopt : Nearest({probe, probePose}, fixture->Place(), kMaxCoordinate);
        if (gap && gap->distance < least) {
            least = gap->distance;
            nearest = least > 0 ? gap->pointOnB : point;
        }
    }
    return nearest;
}

}  // namespace

Body::Body() : Element(Stage::Body), rigid_(std::make_unique<Rigid>(this)) {}
Body::~Body() = default;

float Body::Mass() const {
    return rigid_->settings.mass;
}
bool Body::IsKinematic() const {
    return rigid_->settings.kinematic;
}
bool Body::UsesGravity() const {
    return rigid_->settings.useGravity;
}
Freeze Body::Frozen() const {
    return rigid_->settings.frozen;
}
float Body::Drag() const {
    return rigid_->settings.drag;
}
float Body::AngularDrag() const {
    return rigid_->settings.angularDrag;
}
float Body::MaxAngularVelocity() const {
    return rigid_->settings.maxAngularVelocity;
}
float Body::MaxDepenetrationVelocity() const {
    return rigid_->settings.maxDepenetrationVelocity;
}
float Body::SleepThreshold() const {
    return rigid_->settings.sleepThreshold;
}

void Body::SetDrag(float drag) {
    rigid_->settings.drag = NonNegative(drag);
}
void Body::SetAngularDrag(float drag) {
    rigid_->settings.angularDrag = NonNegative(drag);
}
void Body::SetMaxAngularVelocity(float limit) {
    rigid_->settings.maxAngularVelocity = Limited(limit, 0, kMaxSpeed);
}
void Body::SetMaxDepenetrationVelocity(float limit) {
    rigid_->settings.maxDepenetrationVelocity = NonNegative(limit);
}
void Body::SetSleepThreshold(float energy) {
    rigid_->settings.sleepThreshold = NonNegative(energy);
}

void Body::SetSolverIterations(int iterations) {
    rigid_->settings.solverIterations = std::clamp(iterations, 0, kMaxSolverIterations);
}

void Body::SetMass(float mass) {
    mass = Limited(mass, kMinMass, kMaxMass);
    if (std::exchange(rigid_->settings.mass, mass) != mass) {
        rigid_->InvalidateMass();
    }
}

void Body::SetKinematic(bool kinematic) {
    if (kinematic == IsKinematic()) {
        return;
    }
    rigid_->SetKinematic(kinematic);
    // An exact mesh collides as its hull while its body is dynamic.
    for (const Fixture* fixture : rigid_->fixtures) {
        if (fixture->shape.mesh) InvalidateAllOn(fixture->owner->GetNode());
    }
}

void Body::SetUseGravity(bool use) {
    if (std::exchange(rigid_->settings.useGravity, use) != use) {
        rigid_->Wake();
    }
}

void Body::SetFrozen(Freeze frozen) {
    if (std::exchange(rigid_->settings.frozen, frozen) != frozen) {
        rigid_->InvalidateMass();
    }
}

Vector3 Body::CenterOfMass() {
    return rigid_->settings.centerOfMass.value_or(FromBullet(Current().LocalCenter()));
}
Vector3 Body::WorldCenterOfMass() {
    return FromBullet(Current().Center());
}

void Body::SetCenterOfMass(Vector3 center) {
    if (IsInRange(center) && std::exchange(rigid_->settings.centerOfMass, center) != center) {
        rigid_->InvalidateMass();
    }
}

void Body::ResetCenterOfMass() {
    rigid_->settings.centerOfMass.reset();
    rigid_->InvalidateMass();
}

Vector3 Body::Position() {
    if (AutoSyncTransforms() || !rigid_->simulation) SyncNow();
    return IsActiveAndEnabled() ? FromBullet(rigid_->Pose().getOrigin()) : GetNode().Position();
}

Quaternion Body::Rotation() {
    if (AutoSyncTransforms() || !rigid_->simulation) SyncNow();
    return IsActiveAndEnabled() ? FromBullet(rigid_->Pose().getRotation()) : GetNode().Rotation();
}

std::optional<uint64_t> Body::PoseVersion() {
    if (AutoSyncTransforms() || !rigid_->simulation) SyncNow();
    return IsActiveAndEnabled() ? std::optional(rigid_->MovedAt()) : std::nullopt;
}

void Body::SetPosition(Vector3 position) {
    SyncNow();
    if (IsInRange(position) && rigid_->simulation) {
        rigid_->Teleport(btTransform(rigid_->Pose().getBasis(), ToBullet(position)));
        rigid_->simulation->MarkMoved(*rigid_);
    }
}

void Body::SetRotation(Quaternion rotation) {
    SyncNow();
    if (rotation.IsFinite() && rigid_->simulation) {
        rigid_->Teleport(btTransform(ToBullet(rotation.Normalized()), rigid_->Pose().getOrigin()));
        rigid_->simulation->MarkMoved(*rigid_);
    }
}

bool Body::Watch(BodyWatcher& watcher, uint32_t tag) {
    if (rigid_->IsWatchedBy(nullptr, 0)) rigid_->SetWatcher(&watcher, tag);
    return rigid_->IsWatchedBy(&watcher, tag);
}

void Body::Unwatch(const BodyWatcher& watcher, uint32_t tag) {
    if (rigid_->IsWatchedBy(&watcher, tag)) rigid_->SetWatcher(nullptr, 0);
}

void Body::PlaceNode(Vector3 position, Quaternion rotation) {
    Node& node = GetNode();
    node.SetPositionAndRotation(position, rotation, *this);
    // The sync reads the node's world pose in the next step, when the parent's that it is made from would be cold
    // again; working it out now, while the write has it at hand, gives the same pose.
    static_cast<void>(node.Position());
    OnNodeChanged(NodeChange::Moved, node);
}

void Body::MoveTo(Vector3 position, Quaternion rotation) {
    SyncNow();
    if (!IsKinematic()) {
        SetPosition(position);
        SetRotation(rotation);
    } else if (IsInRange(position) && rotation.IsFinite()) {
        rigid_->DriveTo(ToBullet(position, rotation.Normalized()));
    }
}

Vector3 Body::Velocity() const {
    return FromBullet(rigid_->bullet.getLinearVelocity());
}
Vector3 Body::AngularVelocity() const {
    return FromBullet(rigid_->bullet.getAngularVelocity());
}
Vector3 Body::PointVelocity(Vector3 worldPoint) {
    return FromBullet(Current().VelocityAt(ToBullet(worldPoint)));
}

void Body::SetVelocity(Vector3 velocity) {
    if (velocity.IsFinite() && !IsKinematic()) {
        rigid_->SetVelocities(ToBullet(velocity), rigid_->bullet.getAngularVelocity());
        if (velocity != Vector3::Zero()) rigid_->Wake();
    }
}

void Body::SetAngularVelocity(Vector3 velocity) {
    if (velocity.IsFinite() && !IsKinematic()) {
        Current().SetVelocities(rigid_->bullet.getLinearVelocity(), ToBullet(velocity));
        if (velocity != Vector3::Zero()) rigid_->Wake();
    }
}

void Body::AddForce(Vector3 force, ForceMode mode) {
    Push(force, {}, mode);
}
void Body::AddTorque(Vector3 torque, ForceMode mode) {
    Push({}, torque, mode);
}
void Body::AddRelativeForce(Vector3 localForce, ForceMode mode) {
    AddForce(Rotation() * localForce, mode);
}
void Body::AddRelativeTorque(Vector3 localTorque, ForceMode mode) {
    AddTorque(Rotation() * localTorque, mode);
}

void Body::AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode) {
    if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) {
        force *= Mass();
        mode = mode == ForceMode::Acceleration ? ForceMode::Force : ForceMode::Impulse;
    }
    Push(force, Vector3::Cross(worldPoint - WorldCenterOfMass(), force), mode);
}

void Body::AddExplosionForce(float strength, Vector3 center, float radius, float upwardBias, ForceMode mode) {
    const Vector3 source = center + Vector3::Down() * upwardBias;
    if (!IsInRange(center) || !IsInRange(source) || IsKinematic()) {
        return;
    }
    const Rigid& rigid = Current();
    const float distance = NearestPoint(rigid, ToBullet(center)).distance(ToBullet(center));
    const float falloff = radius > 0 ? std::max(0.0f, 1 - distance / radius) : 1;
    const btVector3 point = NearestPoint(rigid, ToBullet(source));
    // From inside a collider, the push goes through the centre of mass.
    const btVector3 outward = NormalizedOr(rigid.Center() - ToBullet(source), {0, 1, 0});
    const btVector3 direction = NormalizedOr(point - ToBullet(source), outward);
    AddForceAtPosition(FromBullet(direction) * (strength * falloff), FromBullet(point), mode);
}

void Body::Push(Vector3 force, Vector3 torque, ForceMode mode) {
    const bool isZero = force == Vector3::Zero() && torque == Vector3::Zero();
    if (isZero || !force.IsFinite() || !torque.IsFinite() || IsKinematic() || !IsActiveAndEnabled()) {
        return;
    }
    Current().Push(ToBullet(Limited(force, kMaxMagnitude)), ToBullet(Limited(torque, kMaxMagnitude)), mode);
}

bool Body::IsSleeping() {
    if (AutoSyncTransforms()) SyncNow();
    return !rigid_->IsAwake();
}

void Body::Sleep() {
    // Changes still on their way would wake it again.
    SyncTransforms();
    rigid_->Sleep();
}

void Body::WakeUp() {
    rigid_->Wake();
}

Rigid& Body::Current() {
    if (AutoSyncTransforms() || !rigid_->simulation) SyncTransforms();
    rigid_->RefreshMass();
    return *rigid_;
}

void Body::OnCreate() {
    WatchNode(NodeChange::Moved, Carrying::Carrier);
}
void Body::OnEnable() {
    ++Comings();
    rigid_->TellWatcher();
    InvalidateSubtree();
}

void Body::OnDisable() {
    ++Comings();
    rigid_->TellWatcher();
    if (rigid_->simulation) {
        rigid_->simulation->Remove(*rigid_);
    }
    InvalidateSubtree();
}

void Body::OnDestroy() {
    // Its handles turn null after this.
    rigid_->TellWatcher();
    rigid_->SetWatcher(nullptr, 0);
    while (!rigid_->constraints.empty()) {
        Constraint& constraint = *rigid_->constraints.back();
        // A wheel that only stood on this body stays on its own.
        constraint.Link(constraint.A() == rigid_.get() ? nullptr : constraint.A(), nullptr);
        if (constraint.joint) constraint.joint->DestroyImmediate();
    }
}

uint32_t& Body::Comings() {
    static uint32_t comings = 0;
    return comings;
}

void Body::InvalidateSubtree() {
    if (GetNode().IsActiveInHierarchy()) {
        GetNode().ForEachInSubtree(InvalidateAllOn);
    }
}

void Body::OnNodeChanged(NodeChange, Node&) {
    if (writing.body == this) {
        return;
    }
    // A dynamic body does not ride along when the step moves an ancestor of its node: it puts the node back.
    if (writing.queue && rigid_->simulation && !IsKinematic()) {
        if (!std::exchange(awaitsWrite_, true)) writing.queue->push_back(this);
    } else {
        Invalidate();
        rigid_->TellWatcher();
    }
}

bool Body::CarriesSubtree() const {
    // Exactly the body that `FindBody` stops at: the first body of the node, while it works. A collider below that
    // has synced since bodies last came or went is attached to it or to one further down, and so moves with it.
    // Components come after those already on the node and a destroyed one never works again, so a body found first
    // stays first: a muscle asked in every placing need not look through its node's components again.
    if (!IsActiveAndEnabled()) return false;
    if (!foundFirst_) foundFirst_ = GetNode().GetComponent<Body>() == this;
    return foundFirst_;
}

void Body::CloneOnto(Node& copy) const {
    Body& body = copy.GetOrAddComponent<Body>();
    body.SetKinematic(IsKinematic());
    body.rigid_->settings = rigid_->settings;
    body.interpolation_ = interpolation_;
    body.SetEnabled(IsEnabled());
}

void Body::Sync() {
    // Its fixtures, which the teleport disturbs, through the list of them that has come.
    for (const Fixture* fixture : rigid_->fixtures) __builtin_prefetch(&fixture->disturbedIndex);
    const Node& node = GetNode();
    Simulation& simulation = *World::Of(node.GetScene()).simulation_;
    const bool joins = rigid_->simulation != &simulation;
    if (joins) {
        simulation.Add(*rigid_);
    }
    rigid_->reported = IsListenedTo();

    // What has not changed on the node stays, so that turning the node does not undo a `SetPosition`.
    const bool moved = std::exchange(seenPosition_, node.Position()) != node.Position() || joins;
    const bool turned = std::exchange(seenRotation_, node.Rotation()) != node.Rotation() || joins;
    // Read after the pose, which leaves the node's world pose fresh: a stale node would climb to the root for it.
    rigid_->scale = ToBullet(node.WorldScale());
    btTransform pose = rigid_->Pose();
    if (moved) pose.setOrigin(ToBullet(Limited(seenPosition_, kMaxCoordinate)));
    if (turned) pose.setRotation(ToBullet(seenRotation_));
    if (moved || turned) rigid_->Teleport(pose);
}

void Body::PrefetchSync(int step) const {
    if (step == 0) {
        rigid_->PrefetchPlacing();
        Prefetch(GetNode());
    } else {
        // The row of its followed fixtures and the list of them, which the teleport reaches through the body.
        Prefetch(rigid_->followed.data(), rigid_->followed.size() * sizeof(FollowedFixture));
        if (!rigid_->fixtures.empty()) __builtin_prefetch(&*rigid_->fixtures.begin());
    }
}

void Body::WritePoses(std::vector<Body*> bodies, std::optional<float> fraction) {
    for (Body* body : bodies) body->awaitsWrite_ = true;
    writing.queue = &bodies;
    for (size_t i = 0; i < bodies.size(); ++i) {
        writing.body = bodies[i];
        bodies[i]->WritePose(fraction);
    }
    writing = {};
}

void Body::WritePose(std::optional<float> fraction) {
    btTransform pose = rigid_->Pose();
    if (fraction && interpolation_ != Interpolation::None) {
        pose = rigid_->PoseAlongLastStep(*fraction + (interpolation_ == Interpolation::Extrapolate ? 1 : 0));
    }
    Node& node = GetNode();
    node.SetPositionAndRotation(FromBullet(pose.getOrigin()), FromBullet(pose.getRotation()), *this);
    seenPosition_ = node.Position();
    seenRotation_ = node.Rotation();
    awaitsWrite_ = false;
}

}  // namespace qv::physics
