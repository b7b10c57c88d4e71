#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/base/console.h"
#include "engine/scene/node.h"

namespace qv {
namespace {

constexpr float kUnitLengthTolerance = 1e-6f;

/// Leaves a rotation that is already of unit length as it is, so that it reads back bit for bit.
Quaternion ToUnitLength(const Quaternion& q) {
    return std::abs(Quaternion::Dot(q, q) - 1) <= kUnitLengthTolerance ? q : q.Normalized();
}

/// Whether the value has exactly these bits. Unlike `==`, -0 is not 0 here.
template <class T>
bool HasBits(const T& value, const T& bits) {
    using Words = std::array<uint32_t, sizeof(T) / sizeof(uint32_t)>;
    return std::bit_cast<Words>(value) == std::bit_cast<Words>(bits);
}

Vector3 DivideOrZero(const Vector3& a, const Vector3& b) {
    const auto divide = [](float value, float by) { return std::isfinite(value / by) ? value / by : 0.0f; };
    return {divide(a.x, b.x), divide(a.y, b.y), divide(a.z, b.z)};
}

}  // namespace

Vector3 Node::LocalEulerAngles() const {
    return localRotation_.EulerAngles();
}

void Node::SetLocalPosition(const Vector3& position) {
    // The rotation stays as it is. An equal place changes nothing, so it is not looked at further.
    if (position == localPosition_) return;
    if (!position.IsFinite()) return ReportNotFinite();
    localPosition_ = position;
    PoseChanged(NodeChange::Moved, *this);
}

void Node::SetLocalRotation(const Quaternion& rotation) {
    SetLocalPositionAndRotation(localPosition_, rotation);
}

void Node::SetLocalScale(const Vector3& scale) {
    if (!scale.IsFinite()) {
        ReportNotFinite();
    } else if (scale != localScale_) {
        localScale_ = scale;
        PoseChanged(NodeChange::Moved | NodeChange::Scaled, *this);
    }
}

void Node::SetLocalEulerAngles(const Vector3& degrees) {
    SetLocalRotation(Quaternion::Euler(degrees));
}

void Node::SetLocalPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
    if (Place(position, rotation)) PoseChanged(NodeChange::Moved, *this);
}

bool Node::Place(const Vector3& position, const Quaternion& rotation) {
    // An equal pose changes nothing, so it is not looked at further.
    if (position == localPosition_ && rotation == localRotation_) return false;
    if (!position.IsFinite() || !rotation.IsFinite()) {
        ReportNotFinite();
        return false;
    }
    localPosition_ = position;
    localRotation_ = ToUnitLength(rotation);
    return true;
}

Vector3 Node::EulerAngles() const {
    return Rotation().EulerAngles();
}

void Node::SetPosition(const Vector3& position) {
    // A place that the node has already is the commonest write, and it needs no further call.
    const Vector3 local = PositionInParent(position);
    if (local != localPosition_) SetLocalPosition(local);
}

void Node::SetRotation(const Quaternion& rotation) {
    SetLocalRotation(RotationInParent(rotation));
}

void Node::SetEulerAngles(const Vector3& degrees) {
    SetRotation(Quaternion::Euler(degrees));
}

void Node::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
    SetLocalPositionAndRotation(PositionInParent(position), RotationInParent(rotation));
}

void Node::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation, const Component& mover) {
    if (Place(PositionInParent(position), RotationInParent(rotation))) {
        changedAt_ = NextChangeCount();
        MarkStale(NodeChange::Moved, *this, false, &mover);
    }
}

Vector3 Node::Right() const {
    return TransformDirection(Vector3::Right());
}

Vector3 Node::Up() const {
    return TransformDirection(Vector3::Up());
}

Vector3 Node::Forward() const {
    return TransformDirection(Vector3::Forward());
}

void Node::LookAt(const Vector3& target, const Vector3& up) {
    if (!Approximately(target, Position())) {
        SetRotation(Quaternion::LookRotation(target - Position(), up));
    }
}

void Node::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    const Quaternion turn = Quaternion::AngleAxis(degrees, axis);
    SetPositionAndRotation(point + turn * (Position() - point), turn * Rotation());
}

Vector3 Node::WorldScale() const {
    // Worked out without the rest of a stale pose, in the same order as that would be: a collider asks for its scale in
    // every sync, and each pose made fresh for it had to be made stale again by the next move of its body.
    if (!worldIsStale_) return world_.scale;
    return parent_ ? Vector3::Scale(parent_->WorldScale(), localScale_) : localScale_;
}

Matrix4x4 Node::WorldToLocal() const {
    return LocalToWorld().Inverse();
}

Vector3 Node::TransformPoint(const Vector3& point) const {
    return LocalToWorld().MultiplyPoint(point);
}

Vector3 Node::TransformVector(const Vector3& vector) const {
    return LocalToWorld().MultiplyVector(vector);
}

Vector3 Node::TransformDirection(const Vector3& direction) const {
    return Rotation() * direction;
}

Vector3 Node::InverseTransformPoint(const Vector3& point) const {
    const Vector3 inParent = PositionInParent(point);
    // Most of the tree, a world's folders above all, sits at its parent's origin unturned and unscaled, and an object
    // placed in it passes that on every write. The general sum gives back each axis that is not zero bit for bit;
    // a zero may come back with the other sign, so those take the sum. The pose is compared bit for bit, which is
    // cheaper than comparing floats, and a parent at -0 takes the sum too, which gives the same place.
    const bool unmoved = HasBits(localPosition_, Vector3::Zero()) && HasBits(localRotation_, Quaternion::Identity()) &&
                         HasBits(localScale_, Vector3::One());
    if (unmoved && inParent.x != 0 && inParent.y != 0 && inParent.z != 0) return inParent;
    return DivideOrZero(localRotation_.Inverse() * (inParent - localPosition_), localScale_);
}

Vector3 Node::InverseTransformVector(const Vector3& vector) const {
    const Vector3 inParent = parent_ ? parent_->InverseTransformVector(vector) : vector;
    return DivideOrZero(localRotation_.Inverse() * inParent, localScale_);
}

Vector3 Node::InverseTransformDirection(const Vector3& direction) const {
    return Rotation().Inverse() * direction;
}

Vector3 Node::PositionInParent(const Vector3& worldPosition) const {
    // A position that is not finite passes unchanged, for the setter to refuse.
    return parent_ && worldPosition.IsFinite() ? parent_->InverseTransformPoint(worldPosition) : worldPosition;
}

Quaternion Node::RotationInParent(const Quaternion& worldRotation) const {
    return parent_ ? parent_->Rotation().Inverse() * worldRotation : worldRotation;
}

void Node::ComputeWorld() const {
    if (parent_) {
        const Matrix4x4& above = parent_->LocalToWorld();
        world_.rotation = parent_->world_.rotation * localRotation_;
        world_.position = above.MultiplyPoint(localPosition_);
        world_.scale = Vector3::Scale(parent_->world_.scale, localScale_);
    } else {
        world_.rotation = localRotation_;
        world_.position = localPosition_;
        world_.scale = localScale_;
    }
    worldIsStale_ = false;
    matrixIsStale_ = true;
}

void Node::ComputeMatrix() const {
    // The parent's matrix is that of its pose now: a change above a fresh node always marks it stale.
    const Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    world_.matrix = parent_ ? parent_->LocalToWorld() * local : local;
    matrixIsStale_ = false;
}

void Node::AdoptWorldPose(const WorldPose& pose) {
    localPosition_ = PositionInParent(pose.position);
    localRotation_ = ToUnitLength(RotationInParent(pose.rotation));
    localScale_ = parent_ ? DivideOrZero(pose.scale, parent_->WorldScale()) : pose.scale;
}

void Node::ReportNotFinite() const {
    console::Error("Node \"{}\" ignores a position, rotation or scale that is not finite", name_);
}

uint64_t Node::NextChangeCount() {
    // One count for all nodes of the process, as a change and a clearing on different nodes are compared.
    static uint64_t count = 0;
    return ++count;
}

bool Node::HasChanged() const {
    for (const Node* node = this; node; node = node->parent_) {
        if (node->changedAt_ > clearedAt_) return true;
    }
    return false;
}

uint64_t Node::LastChange() const {
    uint64_t last = 0;
    for (const Node* node = this; node; node = node->parent_) last = std::max(last, node->changedAt_);
    return last;
}

void Node::ClearChanged() {
    clearedAt_ = NextChangeCount();
}

void Node::Watch(NodeChange changes) {
    watchedHere_ = watchedHere_ | changes;
    WatchBelow(changes);
}

void Node::WatchBelow(NodeChange changes) {
    for (Node* node = this; node && !HasAll(node->watchedBelow_, changes); node = node->parent_) {
        node->watchedBelow_ = node->watchedBelow_ | changes;
    }
}

void Node::CountMoveWatchers(int added) {
    for (Node* node = this; node; node = node->parent_) {
        node->moveWatchersBelow_ += added;
    }
}

bool Node::Notify(NodeChange changes, Node& origin, bool carried, const Component* mover) {
    if (!HasAny(changes, watchedHere_)) return carried;
    // A body's pose written back after each step, on a node where only its colliders ride: the one component here or
    // below that hears every move is the mover itself, and it carries the rest. That spares the look at each
    // component, whose memory a step of two thousand bodies would otherwise go through.
    if (mover && moveWatchersBelow_ == 1 && changes == NodeChange::Moved && mover->node_ == this &&
        mover->carrying_ == Carrying::Carrier && mover->HearsEveryMove() && mover->CarriesSubtree()) {
        return true;
    }
    // A carrier here carries its own node's riders too, so it is asked before any of them is told.
    if (!carried && changes == NodeChange::Moved) carried = CarriesHere();
    for (const auto& component : components_) {
        const bool ridesAlong = carried && component->carrying_ == Carrying::Rider;
        if (HasAny(changes, component->watched_) && !component->destroyed_ && !ridesAlong && component.get() != mover) {
            component->OnNodeChanged(changes, origin);
        }
    }
    return carried;
}

bool Node::CarriesHere() const {
    return carriers_ > 0 && std::ranges::any_of(components_, [](const auto& component) {
               return component->carrying_ == Carrying::Carrier && !component->destroyed_ &&
                      component->CarriesSubtree();
           });
}

void Node::PoseChanged(NodeChange changes, Node& origin) {
    changedAt_ = NextChangeCount();
    MarkStale(changes, origin, false);
}

void Node::MarkStale(NodeChange changes, Node& origin, bool carried, const Component* mover) {
    worldIsStale_ = true;
    carried = Notify(changes, origin, carried, mover);
    // Once carried, the walk goes only where a node must be marked stale or where something other than a rider
    // watches: an avatar's body moves a tree of a hundred nodes whose colliders all ride on it.
    for (Node* child = children_.First(); child; child = child->next_) {
        const bool watched = carried ? child->moveWatchersBelow_ > 0 : HasAny(changes, child->watchedBelow_);
        if (!child->worldIsStale_ || watched) child->MarkStale(changes, origin, carried);
    }
}

}  // namespace qv
