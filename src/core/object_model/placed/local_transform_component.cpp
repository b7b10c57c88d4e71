/*
 * Keeps a placed object's pose in one frame, world for parts and cameras and local for the rest,
 * and converts to and from the others. Unless a Lock lives, a getter first copies the node's value
 * into the stored field. A setter takes the Lock, converts into the kept frame, marks the property
 * if the value has changed, and only then moves the node and runs the object's hooks. Conversions
 * go through the node's parent or, for local objects without one, through the parent entity's
 * transform. What is set on an object that is not executable stays stored for Awake to apply.
 */
#include "core/object_model/placed/local_transform_component.h"

#include <algorithm>
#include <cstring>

#include "core/object_model/entity_extension.h"
#include "core/object_model/object_hooks.h"
#include "core/object_model/placed/base_primitive.h"
#include "core/object_model/placed/joint_entity.h"

// The transform's frames, getters and setters. Its life and storage are in local_transform_storage.cpp.

namespace qv {
namespace {

// Takes the place of an axis that is zero or not finite. A parent's scale is a divisor in
// PositionToStore and SizeToStore, so a plain zero would spoil the values stored for its children.
constexpr float kSmallestScale = 1e-10f;

/// While a team edits, a local object's moves follow from those of its parts, except for these.
constexpr int16_t kMovedOnTheirOwn[] = {QVLightIndex,  QVParticleIndex,   QVTrailRendererIndex,
                                        QVAvatarIndex, QVAttachmentIndex, QVAccessoryIndex};

}  // namespace

QVBasePrimitive& QVLocalTransformComponent::Object() const {
    return static_cast<QVBasePrimitive&>(Entity());
}

bool QVLocalTransformComponent::IsWorldTransform() const {
    return Entity().IsKindOf(QVScenePrimitiveIndex) || Entity().IsKindOf(QVCameraIndex);
}

Node* QVLocalTransformComponent::GetNode() const {
    return Object().GetGameObject();
}

const Node* QVLocalTransformComponent::NodeToRead() const {
    return isLockSelf_ ? nullptr : GetNode();
}

Node* QVLocalTransformComponent::NodeToWrite() const {
    return Executable() ? GetNode() : nullptr;
}

const QVLocalTransformComponent* QVLocalTransformComponent::GetQVParent() const {
    const auto* parent = IsWorldTransform() ? nullptr : dynamic_cast<QVBasePrimitive*>(Entity().GetParent());
    return parent ? &parent->Transform : nullptr;
}

auto QVLocalTransformComponent::NodeParent() const -> std::optional<Placement> {
    const Node* parent = GetNode() ? GetNode()->Parent() : nullptr;
    if (!parent) return std::nullopt;
    return Placement{parent->Position(), parent->Rotation(), parent->WorldScale()};
}

// Without a node a local object climbs the entities: the parent's WorldPosition asks for its own
// parent in turn, until a node, a world object or the top ends the climb.
auto QVLocalTransformComponent::AnyParent() const -> std::optional<Placement> {
    if (const std::optional<Placement> parent = NodeParent()) return parent;
    const QVLocalTransformComponent* parent = GetQVParent();
    if (!parent) return std::nullopt;
    return Placement{parent->WorldPosition(), parent->WorldRotation(), parent->GetUGOSize()};
}

Vector3 QVLocalTransformComponent::GetDerivedLocalPosition(Coordinate frame) const {
    const bool world = IsWorldTransform();
    if (const Node* node = NodeToRead()) position_ = world ? node->Position() : node->LocalPosition();
    // The field is in the kept frame, so that frame needs no conversion. The lock covers this
    // value alone: for other frames the code below asks the node, if there is one, even while
    // locked.
    if (frame == (world ? Coordinate::World : Coordinate::Local)) return position_;

    const Node* node = GetNode();
    if (node && frame == Coordinate::World) return node->Position();
    if (node && frame == Coordinate::Local) return node->LocalPosition();
    const std::optional<Placement> parent = AnyParent();
    if (!parent) return position_;
    // GetQVParent gives a world object nothing, so this parent came from NodeParent and the node
    // is not null. Only the Parent frame gets this far, so the offset is not divided by the scale.
    if (world) return parent->rotation.Inverse() * (node->Position() - parent->position);
    // Under an unrotated parent at x = 10 with scale 2, a stored x of 3 gives 6 for Parent and,
    // where no node could answer, 16 for World.
    const Vector3 offset = Vector3::Scale(parent->scale, position_);
    return frame == Coordinate::World ? parent->position + parent->rotation * offset : offset;
}

Quaternion QVLocalTransformComponent::GetDerivedLocalOrientation(Coordinate frame) const {
    const bool world = IsWorldTransform();
    if (const Node* node = NodeToRead()) rotation_ = world ? node->Rotation() : node->LocalRotation();
    const Node* node = GetNode();
    if (world) return frame == Coordinate::Local && node ? node->LocalRotation() : rotation_;
    if (frame != Coordinate::World) return rotation_;
    if (node) return node->Rotation();
    const QVLocalTransformComponent* parent = GetQVParent();
    return parent ? parent->WorldRotation() * rotation_ : rotation_;
}

Vector3 QVLocalTransformComponent::GetDerivedLocalScale(Coordinate frame) const {
    const bool world = IsWorldTransform();
    // The node's scale includes the size rule's factor, which has to come out before the value is
    // kept as a size.
    if (const Node* node = NodeToRead()) size_ = IgnoreScaleFact(world ? node->WorldScale() : node->LocalScale());
    if (world || frame != Coordinate::World) return size_;
    if (const Node* node = GetNode()) return IgnoreScaleFact(node->WorldScale());
    const QVLocalTransformComponent* parent = GetQVParent();
    return parent ? Vector3::Scale(size_, parent->GetUGOSize()) : size_;
}

// Turns a position given in `frame` into the kept form. Without a parent node, a part cannot place
// a Parent or Local value: position_ comes back and the request changes nothing. Under an
// unrotated parent at x = 10 with scale 2, a part's Local x of 1 becomes 12 and its Parent x of 1
// becomes 11.
Vector3 QVLocalTransformComponent::PositionToStore(Vector3 position, Coordinate frame, bool world) const {
    if (world) {
        if (frame == Coordinate::World || (frame == Coordinate::Local && Entity().IsKindOf(QVCameraIndex))) {
            return position;
        }
        const std::optional<Placement> parent = NodeParent();
        if (!parent) return position_;
        const Vector3 offset = frame == Coordinate::Local ? Vector3::Scale(parent->scale, position) : position;
        return parent->position + parent->rotation * offset;
    }
    const std::optional<Placement> parent = frame == Coordinate::Local ? std::nullopt : AnyParent();
    if (!parent) return position;
    // With the same parent, a local object's world x of 16 becomes 6 here and 3 after the
    // division. A Parent value needs only the division.
    if (frame == Coordinate::World) position = parent->rotation.Inverse() * (position - parent->position);
    return DivideAxes(position, parent->scale);
}

Quaternion QVLocalTransformComponent::RotationToStore(Quaternion rotation, Coordinate frame) const {
    const bool world = IsWorldTransform();
    // The two sides are equal when the value needs no conversion: World for a world object, Parent
    // or Local for a local one. Only a value that crosses over needs a parent, and without one it
    // is stored as given.
    const std::optional<Placement> parent = world == (frame == Coordinate::World) ? std::nullopt : AnyParent();
    if (!parent) return rotation;
    return (world ? parent->rotation : parent->rotation.Inverse()) * rotation;
}

Vector3 QVLocalTransformComponent::SizeToStore(Vector3 size, Coordinate frame) const {
    const bool world = IsWorldTransform();
    const std::optional<Placement> parent = world == (frame == Coordinate::World) ? std::nullopt : AnyParent();
    if (!parent) return size;
    return world ? Vector3::Scale(parent->scale, size) : DivideAxes(size, parent->scale);
}

bool QVLocalTransformComponent::MarksMoves(bool world) const {
    return world || !ObjectHooks::Get().IsTeamEditing() ||
           std::ranges::any_of(kMovedOnTheirOwn, [&](int16_t kind) { return Entity().IsKindOf(kind); });
}

void QVLocalTransformComponent::SetDerivedLocalPosition(Vector3 position, Coordinate frame, TransformOptions options) {
    const Lock lock(*this);
    // Asked once: a script writes positions more than anything else.
    const bool world = IsWorldTransform();
    // A world object given a world place keeps it as it is: what scripts write most.
    position_ = world && frame == Coordinate::World ? position : PositionToStore(position, frame, world);

    Node* node = GetNode();
    // The node is compared as well as the record: physics may have carried it away from the last
    // marked place, and setting that place again is then a change to mark.
    const bool nodeDiffers = node && !Approximately(world ? node->Position() : node->LocalPosition(), position_);
    if (options.sync && (nodeDiffers || !Approximately(position_, positionRecord_))) {
        positionRecord_ = position_;
        if (MarksMoves(world)) {
            ReplaceProperty(kPositionKey);
            ReplaceProperty(kVersionKey);
            // Whoever hears of the change may have put the node away or destroyed it.
            node = GetNode();
        }
    }

    if (!node || !Executable()) return;
    if (!world) return Object().ApplyLocalPosition(position_, frame);
    // A node that stands at that very place already, as after most of a script's writes, is left where it is: the
    // way into its parent's frame and back need not come out bit for bit, and would only move it by a rounding.
    const Vector3 standing = node->Position();
    // Compared bit for bit, unlike the check above, so that a move too small for Approximately
    // still reaches the node. The hook runs either way.
    if (std::memcmp(&standing, &position_, sizeof(Vector3)) != 0) node->SetPosition(position_);
    Object().OnWorldPositionApplied(options);
}

void QVLocalTransformComponent::SetDerivedLocalOrientation(Quaternion rotation, Coordinate frame,
                                                           TransformOptions options) {
    const Lock lock(*this);
    rotation_ = RotationToStore(rotation, frame);

    const bool nodeDiffers = GetNode() && !Approximately(GetNode()->LocalRotation(), rotation_);
    // The rotation's record does not start at infinity as the other two do, so rotationDirty_ is
    // what makes the first set count as a change.
    if (options.sync && (nodeDiffers || !rotationDirty_ || !Approximately(rotation_, rotationRecord_))) {
        rotationDirty_ = true;
        rotationRecord_ = rotation_;
        ReplaceProperty(kRotationKey);
        ReplaceProperty(kWorldRotationKey);
    }

    Node* node = NodeToWrite();
    if (!node) return;
    IsWorldTransform() ? node->SetRotation(rotation_) : node->SetLocalRotation(rotation_);
    Object().OnRotationApplied(options);
}

void QVLocalTransformComponent::SetDerivedLocalScale(Vector3 size, Coordinate frame, TransformOptions options) {
    const Lock lock(*this);
    size_ = SizeToStore(size, frame);
    if (options.sync && !Approximately(size_, scaleRecord_)) {
        scaleRecord_ = size_;
        ReplaceProperty(kSizeKey);
    }

    // The hooks below need an executable component but no node, so a size set while there is none
    // still reaches them.
    if (!Executable()) return;
    if (Node* node = GetNode()) {
        node->SetLocalScale(CalcUGOSizeByScaleFact(size_));
        RefreshAnchor();
    }
    // What depends on the size hears of it before the culling layer is chosen from it.
    Object().OnSizeApplied(options);
    Object().AdjustCullLayer();
}

void QVLocalTransformComponent::SetSize(Vector3 size) {
    SetDerivedLocalScale(size, Entity().IsKindOf(QVScenePrimitiveIndex) ? Coordinate::World : Coordinate::Parent);
}

void QVLocalTransformComponent::LookAt(Vector3 point) {
    SetWorldRotation(Quaternion::LookRotation(point - WorldPosition()));
}

Vector3 QVLocalTransformComponent::CalcUGOSizeByScaleFact(Vector3 size) const {
    const std::optional<SizeRule> rule = isCareScaleFact_ ? Object().GetSizeRule() : std::nullopt;
    Vector3 scale = rule ? rule->ScaleFor(size) : size;
    for (float* axis : {&scale.x, &scale.y, &scale.z}) {
        // Without a rule, a size of (1, 0, 3) gives (1, 1e-10, 3). NaN and infinite axes are
        // replaced too, while negative ones are kept.
        if (!std::isfinite(*axis) || *axis == 0) *axis = kSmallestScale;
    }
    return scale;
}

Vector3 QVLocalTransformComponent::GetEntityScaleForSize(Vector3 scale) const {
    // Does not ask isCareScaleFact_, because Awake needs this before it has set that flag. A node
    // scale of 3 with a factor of 1.5 gives a size of 2.
    const std::optional<SizeRule> rule = Object().GetSizeRule();
    return rule ? DivideAxes(scale, rule->scaleFact) : scale;
}

Vector3 QVLocalTransformComponent::IgnoreScaleFact(Vector3 scale) const {
    return isCareScaleFact_ ? GetEntityScaleForSize(scale) : scale;
}

void QVLocalTransformComponent::RefreshUGOScale() {
    if (Node* node = GetNode()) node->SetLocalScale(GetUGOScale());
}

void QVLocalTransformComponent::RefreshUTransform() {
    if (Node* node = GetNode()) node->SetPositionAndRotation(WorldPosition(), WorldRotation());
    RefreshUGOScale();
}

void QVLocalTransformComponent::RefreshAnchor() {
    // The anchors of what the server made arrive from the server.
    if (Entity().IsClientEntity() && Entity().IsCreateByServer) return;
    for (JointEntity* joint : Object().RelationJoint()) {
        if (EntityExtension::IsValid(joint)) joint->RefreshScale();
    }
}

void QVLocalTransformComponent::SyncTransformInfo() {
    // Marks without comparing. The records are neither read nor changed, so later setters judge a
    // change just as they would have before.
    for (const StoredKey key : {kPositionKey, kSizeKey, kRotationKey}) ReplaceProperty(key);
}

}  // namespace qv
