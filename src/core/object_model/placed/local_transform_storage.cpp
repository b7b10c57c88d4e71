/*
 * Carries the pose between its stored forms and the live transform. Loading fills the fields and
 * sets the object's transformType, which tells what the values mean. Awake then upgrades them,
 * converts them to the kept frame, applies them through the setters and resets the type, so that a
 * further Awake finds nothing left to convert. A blank is filled directly, while other loads go
 * through the setters. Older records mostly leave their values unconverted for Awake, since the
 * parent may not be there yet.
 */
#include <algorithm>

#include "core/object_model/entity_extension.h"
#include "core/object_model/placed/base_primitive.h"
#include "core/object_model/placed/engine_object_factory.h"
#include "core/object_model/schema.h"
#include "core/scene_format/legacy/transform_records.h"

// The transform's schema, activation, copies and older stored forms.

namespace qv {
namespace {

constexpr double kMaxCoordinate = 4096;
constexpr double kMinSize = 0.02;
constexpr double kMaxSize = 1024;

// For these kinds Awake leaves isCareScaleFact_ off, so their size goes to the node as its scale,
// without the size rule.
constexpr int16_t kKindsWithoutScaleFactor[] = {QVAudioSourceIndex, QVLightIndex, QVParticleIndex, QVConnectPointIndex,
                                                QVHookIndex};

/// The keys of TransformComponentIndex.
enum OldKey { kOldPositionKey, kOldRotationKey, kOldSizeKey };

bool HasNaN(Vector3 v) {
    return std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z);
}

}  // namespace

QVLocalTransformComponent::QVLocalTransformComponent(QVBasePrimitive& object)
    : QVComponent(object, SchemaOf<QVLocalTransformComponent>()) {}

void QVLocalTransformComponent::Describe(Schema<QVLocalTransformComponent>& s) {
    using Self = QVLocalTransformComponent;
    s.Component("Transform", LocalTransformComponentIndex);

    // What is stored, in a frame that depends on the object, has little in common with what scripts see.
    const auto stored = [&](std::string_view name, StoredKey key, auto get, auto load) {
        const auto getter = [get](const Self& self) { return (self.*get)(self.StorageFrame()); };
        const auto setter = [load](Self& self, const auto& value) { (self.*load)(value, self.StorageFrame()); };
        s.Accessor(name, Key{key}, getter, setter).NoScript();
    };
    stored("StoredPosition", kPositionKey, &Self::GetDerivedLocalPosition, &Self::LoadPosition);
    stored("StoredSize", kSizeKey, &Self::GetDerivedLocalScale, &Self::LoadSize);
    stored("StoredRotation", kRotationKey, &Self::GetDerivedLocalOrientation, &Self::LoadRotation);
    s.Field("Version", Key{kVersionKey}, &Self::Version).Always().NoScript();

    s.Accessor("Position", ScriptIndex{0}, &Self::Position, &Self::SetPosition).Range(-kMaxCoordinate, kMaxCoordinate);
    s.Accessor("Size", ScriptIndex{1}, &Self::Size, &Self::SetSize).Range(kMinSize, kMaxSize);
    s.Accessor("Rotation", ScriptIndex{2}, &Self::Rotation, &Self::SetRotation).Euler();
    s.Accessor("WorldPosition", ScriptIndex{3}, &Self::WorldPosition, &Self::SetWorldPosition)
        .Range(-kMaxCoordinate, kMaxCoordinate);
    s.Accessor("WorldRotation", ScriptIndex{4}, &Self::WorldRotation, &Self::SetWorldRotation).Euler();
    s.Accessor("LocalPosition", ScriptIndex{5}, &Self::LocalPosition, &Self::SetLocalPosition)
        .Range(-kMaxCoordinate, kMaxCoordinate);
    s.Accessor("LocalRotation", ScriptIndex{6}, &Self::LocalRotation, &Self::SetLocalRotation).Euler();
    s.Accessor("Scale", ScriptIndex{7}, &Self::Scale, &Self::SetScale).Range(kMinSize, kMaxSize);

    const auto convert = [](Self& self, const auto& record) { self.Convert(record); };
    s.Legacy<legacy::TransformComponent>(convert);
    s.Legacy<legacy::LocalTransformComponent>(convert);
    s.Legacy<legacy::LocalTransformNoScaleComponent>(convert);
}

TransformType QVLocalTransformComponent::OwnType() const {
    return IsWorldTransform() ? TransformType::Transform : TransformType::LocalTransform;
}

// Differs from IsWorldTransform: a camera keeps world values but is stored as Local, and so is a
// part while isSerializeLocal is set.
Coordinate QVLocalTransformComponent::StorageFrame() const {
    const bool world = Entity().IsKindOf(QVScenePrimitiveIndex) && !Entity().isSerializeLocal;
    return world ? Coordinate::World : Coordinate::Local;
}

Vector3 QVLocalTransformComponent::SizeFromFile(Vector3 size) const {
    return EntityExtension::IsAvatar(&Entity()) ? Vector3::One() : size;
}

// Divides by the parent's size, not by its node's scale: 6 under a parent of size 3 becomes 2.
// World objects get the value back unchanged, as GetQVParent finds them no parent.
Vector3 QVLocalTransformComponent::DivideByParentSize(Vector3 value) const {
    const QVLocalTransformComponent* parent = GetQVParent();
    return parent ? DivideAxes(value, parent->GetDerivedLocalScale(Coordinate::World)) : value;
}

void QVLocalTransformComponent::ApplyPose(Vector3 position, Quaternion rotation, Vector3 size, Coordinate frame) {
    // Held across all three setters, so that a hook reading the pose in between cannot pull values
    // from a half-placed node back into the fields.
    const Lock lock(*this);
    SetDerivedLocalPosition(position, frame);
    SetDerivedLocalOrientation(rotation, frame);
    SetDerivedLocalScale(size, frame);
}

void QVLocalTransformComponent::Awake() {
    const Lock lock(*this);
    // A version 0 size of 3 with a factor of 1.5 becomes 2. Setting the version right after keeps
    // a second Awake, such as the one SetPartSize makes, from dividing again.
    if (Version() == 0 && EntityExtension::IsHumaniodPart(&Entity())) size_ = GetEntityScaleForSize(size_);
    Version.Set(CurVersion);
    // Must come before ApplyPose, whose scale setter uses the size rule only if this flag is on.
    isCareScaleFact_ =
        std::ranges::none_of(kKindsWithoutScaleFactor, [&](int16_t kind) { return Entity().IsKindOf(kind); });

    // The old type says how to read the fields, the new one how they stand after ApplyPose.
    // Without the exchange, the next Awake would divide or convert values that are already in the
    // kept frame.
    const TransformType type = std::exchange(Object().transformType, OwnType());
    if (type == TransformType::LocalTransformNoScale) {
        position_ = DivideByParentSize(position_);
        size_ = DivideByParentSize(size_);
    }
    // None is read as Local. World values of a local object are converted here: x = 16 under an
    // unrotated parent at x = 10 with scale 2 is stored as 3.
    ApplyPose(position_, rotation_, size_, type == TransformType::Transform ? Coordinate::World : Coordinate::Local);
}

void QVLocalTransformComponent::PlaceRemadeNode() {
    Node* node = NodeToWrite();
    if (!node) return;
    // The fields are written as they are, so Awake must already have brought them into the kept
    // frame and set isCareScaleFact_. The lock keeps a hook from reading the new node's unfinished
    // pose over them.
    const Lock lock(*this);
    if (IsWorldTransform()) {
        node->SetPosition(position_);
        node->SetRotation(rotation_);
    } else {
        Object().ApplyLocalPosition(position_, Coordinate::Local);
        node->SetLocalRotation(rotation_);
    }
    node->SetLocalScale(CalcUGOSizeByScaleFact(size_));
    Object().AdjustCullLayer();
}

void QVLocalTransformComponent::SetPartSize(MeshTypes shape, bool nodePlaced) {
    // Read back first, or a part that physics has moved would return to where it was last asked for.
    const Vector3 size = Size();
    GetDerivedLocalPosition(OwnFrame());
    GetDerivedLocalOrientation(OwnFrame());

    // Taken only after the reads above, since locked getters would not ask the node. The size also
    // has to be read before StoreSizeRule: the node's scale must be divided by the factor it was
    // made with, not by the new one.
    const Lock lock(*this);
    size_ = SizeRule::FitToShape(size, shape);
    Object().StoreSizeRule(SizeRule::ForShape(shape));
    // Setting the pose that the node already has would only run the hooks of the move again.
    const TransformType type = OwnType();
    // A type other than the kept one means that the fields still await conversion, so even a
    // placed node then needs the whole Awake.
    if (!nodePlaced || Object().transformType != type) return Awake();
    SetDerivedLocalScale(size_, type == TransformType::Transform ? Coordinate::World : Coordinate::Local);
}

void QVLocalTransformComponent::SyncFromUTransform() {
    // Does nothing without a node or while locked. The getters refresh the fields and the records
    // follow, so setting the same position or size again does not count as a change.
    if (!NodeToRead()) return;
    const Coordinate frame = IsWorldTransform() ? Coordinate::World : Coordinate::Local;
    positionRecord_ = GetDerivedLocalPosition(frame);
    rotationRecord_ = GetDerivedLocalOrientation(frame);
    scaleRecord_ = GetDerivedLocalScale(frame);
}

void QVLocalTransformComponent::RefreshChildrenTranformByUGO() {
    if (!GetNode()) return;
    for (const Node* node : GetNode()->Children().ToVector()) {
        auto* child = dynamic_cast<QVBasePrimitive*>(GameObjectExtensions::GetQVEntity(node));
        if (!EntityExtension::IsLocal(child) || child->IsKindOf(QVConnectPointIndex)) continue;
        // The child's own rule turns the node's scale back into a size, because the setter applies
        // that rule again. A raw scale would have the factor counted twice.
        child->Transform.ApplyPose(node->LocalPosition(), node->LocalRotation(),
                                   child->Transform.IgnoreScaleFact(node->LocalScale()), Coordinate::Local);
    }
}

void QVLocalTransformComponent::Clone(QVComponent& target) const {
    auto* copy = dynamic_cast<QVLocalTransformComponent*>(&target);
    if (!copy) return;
    copy->Object().transformType = Object().transformType = OwnType();
    // The version has to travel with the size: it decides whether Awake still divides the factor
    // out of a copied body part.
    copy->Version.Set(Version());
    const Coordinate frame = IsWorldTransform() ? Coordinate::World : Coordinate::Local;
    copy->ApplyPose(GetDerivedLocalPosition(frame), GetDerivedLocalOrientation(frame), GetDerivedLocalScale(frame),
                    frame);
}

void QVLocalTransformComponent::OnDeserialize(msgpack::Reader& reader, int key) {
    Object().transformType = OwnType();
    // A blank being loaded is asleep, has no node and tells nobody of a change, so its setters would convert no frame
    // and run no hook: each value is kept and marked here as they would keep and mark it.
    if (!Entity().IsDeserialized && !Executable() && !GetNode() && LoadIntoBlank(reader, key)) return;
    QVComponent::OnDeserialize(reader, key);
}

bool QVLocalTransformComponent::LoadIntoBlank(msgpack::Reader& reader, int key) {
    switch (key) {
        case kPositionKey:
            position_ = msgpack::Read<Vector3>(reader);
            if (!Approximately(position_, positionRecord_)) {
                positionRecord_ = position_;
                if (MarksMoves(IsWorldTransform())) {
                    SetPropertyTag(kPositionKey);
                    SetPropertyTag(kVersionKey);
                }
            }
            return true;
        case kSizeKey:
            size_ = SizeFromFile(msgpack::Read<Vector3>(reader));
            if (!Approximately(size_, scaleRecord_)) {
                scaleRecord_ = size_;
                SetPropertyTag(kSizeKey);
            }
            return true;
        case kRotationKey:
            rotation_ = msgpack::Read<Quaternion>(reader);
            if (!rotationDirty_ || !Approximately(rotation_, rotationRecord_)) {
                rotationDirty_ = true;
                rotationRecord_ = rotation_;
                SetPropertyTag(kRotationKey);
                SetPropertyTag(kWorldRotationKey);
            }
            return true;
        // Nothing has been read from the reader at this point, so the base class can still take
        // the value.
        default: return false;
    }
}

// Each stores the value first, for the frames in which a set without a node keeps what it has.

void QVLocalTransformComponent::LoadPosition(Vector3 position, Coordinate frame) {
    // For a part stored as Local that has no node, PositionToStore finds no parent and returns
    // position_. A loaded x of 5 survives only because it is already there.
    position_ = position;
    SetDerivedLocalPosition(position, frame);
}

void QVLocalTransformComponent::LoadRotation(Quaternion rotation, Coordinate frame) {
    rotation_ = rotation;
    SetDerivedLocalOrientation(rotation, frame);
}

void QVLocalTransformComponent::LoadSize(Vector3 size, Coordinate frame) {
    size_ = SizeFromFile(size);
    SetDerivedLocalScale(size_, frame);
}

void QVLocalTransformComponent::OldTransformDeserialize(msgpack::Reader& reader, int64_t tag) {
    // Bit n tells whether key n is present: a tag of 5, binary 101, means a position followed by a
    // size. The values are read in bit order, but marked under StoredKey, where size comes before
    // rotation.
    const auto has = [&](OldKey key) { return (tag >> key & 1) != 0; };
    if (tag != 0) Object().transformType = TransformType::Transform;
    if (has(kOldPositionKey)) Keep(position_, msgpack::Read<Vector3>(reader), kPositionKey);
    if (has(kOldRotationKey)) Keep(rotation_, msgpack::Read<Quaternion>(reader), kRotationKey);
    if (has(kOldSizeKey)) Keep(size_, SizeFromFile(msgpack::Read<Vector3>(reader)), kSizeKey);
}

void QVLocalTransformComponent::Convert(const legacy::TransformComponent& record) {
    Object().transformType = TransformType::Transform;
    if (!Approximately(record.Position, position_)) Keep(position_, record.Position, kPositionKey);
    if (!Approximately(record.Rotation, rotation_)) Keep(rotation_, record.Rotation, kRotationKey);
    // A scale with a NaN axis is dropped, which leaves size_ and its mark as they were. The values
    // kept here stay in world terms until Awake converts them.
    if (!Approximately(record.Scale, size_) && !HasNaN(record.Scale)) Keep(size_, SizeFromFile(record.Scale), kSizeKey);
}

void QVLocalTransformComponent::Convert(const legacy::LocalTransformComponent& record) {
    Object().transformType = TransformType::LocalTransform;
    // These values are Local already and owe nothing to the parent's size, so they can go through
    // the setters at once.
    if (!Approximately(record.Position, position_)) LoadPosition(record.Position, Coordinate::Local);
    if (!Approximately(record.Rotation, rotation_)) LoadRotation(record.Rotation, Coordinate::Local);
    if (!Approximately(record.Scale, size_)) LoadSize(record.Scale, Coordinate::Local);
}

void QVLocalTransformComponent::Convert(const legacy::LocalTransformNoScaleComponent& record) {
    // Activation divides by the parent's size, once, whether or not the parent can be found yet.
    Object().transformType = TransformType::LocalTransformNoScale;
    // Kept without a setter, which would take the undivided value for a finished Local one and
    // pass it on as such.
    if (!Approximately(record.Position, position_)) Keep(position_, record.Position, kPositionKey);
    if (!Approximately(record.Rotation, rotation_)) Keep(rotation_, record.Rotation, kRotationKey);
    if (!Approximately(record.Scale, size_)) Keep(size_, SizeFromFile(record.Scale), kSizeKey);
}

}  // namespace qv
