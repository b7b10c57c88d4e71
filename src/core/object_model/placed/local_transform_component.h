#pragma once

#include <optional>
#include <utility>

#include "core/object_model/component.h"
#include "core/scene_format/enums/part_enums.h"
#include "engine/math/quaternion.h"

namespace qv {

namespace legacy {
struct LocalTransformComponent;
struct LocalTransformNoScaleComponent;
struct TransformComponent;
}  // namespace legacy

class Node;
class QVBasePrimitive;

/// The frame of a position, rotation or size.
enum class Coordinate : int32_t {
    World,
    /// The parent's origin and axes, in world units.
    Parent,
    /// The parent's origin, axes and scale.
    Local,
};

/// What the stored values mean at the next activation.
enum class TransformType : int32_t {
    None,
    /// World values.
    Transform,
    /// Local values.
    LocalTransform,
    /// Local values that are still to be divided by the parent's size.
    LocalTransformNoScale,
};

/// How far a setter's change reaches beyond the node.
struct TransformOptions {
    /// Mark the change, so that it is saved and replicated.
    bool sync = true;
    /// A wheel's collider follows.
    bool resetWheelPos = true;
    /// A part's instanced rendering follows.
    bool updateGpu = true;
};

/// A placed object's position, rotation and size. Parts and cameras keep world values, all others local ones.
///
/// While there is a node, the node is the truth: every getter reads it back first, so a move by physics is what gets
/// saved. Without one, the stored values are. The size is what users see; SizeRule turns it into the node's scale.
class QVLocalTransformComponent : public QVComponent {
public:
    static constexpr int16_t CurVersion = 1;

    /// While one lives, the getters give the stored values and do not read the node back.
    class Lock {
    public:
        explicit Lock(QVLocalTransformComponent& transform)
            : flag_(transform.isLockSelf_), previous_(std::exchange(flag_, true)) {}
        Lock(const Lock&) = delete;
        ~Lock() { flag_ = previous_; }

    private:
        bool& flag_;
        bool previous_;
    };

    explicit QVLocalTransformComponent(QVBasePrimitive& object);
    static void Describe(Schema<QVLocalTransformComponent>& s);

    /// True for parts and cameras.
    bool IsWorldTransform() const;

    // In the object's own frame: World for parts and cameras, Parent for all others.
    Vector3 Position() const { return GetDerivedLocalPosition(OwnFrame()); }
    void SetPosition(Vector3 position) { SetDerivedLocalPosition(position, OwnFrame()); }
    Quaternion Rotation() const { return GetDerivedLocalOrientation(OwnFrame()); }
    void SetRotation(Quaternion rotation) { SetDerivedLocalOrientation(rotation, OwnFrame()); }
    Vector3 Size() const { return GetDerivedLocalScale(OwnFrame()); }
    void SetSize(Vector3 size);

    Vector3 WorldPosition() const { return GetDerivedLocalPosition(Coordinate::World); }
    void SetWorldPosition(Vector3 position) { SetDerivedLocalPosition(position, Coordinate::World); }
    Quaternion WorldRotation() const { return GetDerivedLocalOrientation(Coordinate::World); }
    void SetWorldRotation(Quaternion rotation) { SetDerivedLocalOrientation(rotation, Coordinate::World); }
    Vector3 LocalPosition() const { return GetDerivedLocalPosition(Coordinate::Local); }
    void SetLocalPosition(Vector3 position) { SetDerivedLocalPosition(position, Coordinate::Local); }
    Quaternion LocalRotation() const { return GetDerivedLocalOrientation(Coordinate::Local); }
    void SetLocalRotation(Quaternion rotation) { SetDerivedLocalOrientation(rotation, Coordinate::Local); }
    /// The size in the local frame; not the node's scale.
    Vector3 Scale() const { return GetDerivedLocalScale(Coordinate::Local); }
    void SetScale(Vector3 size) { SetDerivedLocalScale(size, Coordinate::Local); }

    /// The pose in any frame, read back from the node where there is one; the setters convert back to the kept one.
    Vector3 GetDerivedLocalPosition(Coordinate frame) const;
    Quaternion GetDerivedLocalOrientation(Coordinate frame) const;
    Vector3 GetDerivedLocalScale(Coordinate frame) const;
    void SetDerivedLocalPosition(Vector3 position, Coordinate frame, TransformOptions options = {});
    void SetDerivedLocalOrientation(Quaternion rotation, Coordinate frame, TransformOptions options = {});
    void SetDerivedLocalScale(Vector3 size, Coordinate frame, TransformOptions options = {});

    /// Turns the forward axis toward a world point.
    void LookAt(Vector3 point);
    /// Fits the size and the size rule to a part's shape, and applies them. `nodePlaced`: the node stands where this
    /// transform has just put it, with every hook of the move run, so only the size is applied again.
    void SetPartSize(MeshTypes shape, bool nodePlaced = false);

    /// The node's scale for a size. No axis is zero or not finite.
    Vector3 CalcUGOSizeByScaleFact(Vector3 size) const;
    Vector3 GetUGOSize() const { return CalcUGOSizeByScaleFact(Size()); }
    Vector3 GetUGOScale() const { return CalcUGOSizeByScaleFact(Scale()); }
    /// The size for a node's scale, whether or not the factor applies yet.
    Vector3 GetEntityScaleForSize(Vector3 scale) const;
    /// The same, but only where the factor applies.
    Vector3 IgnoreScaleFact(Vector3 scale) const;

    /// Sets the node's scale again.
    void RefreshUGOScale();
    /// Sets the node's whole pose again.
    void RefreshUTransform();
    /// Has the related joints work out their anchors again.
    void RefreshAnchor();
    /// Takes the node's pose as the stored one, without marking it.
    void SyncFromUTransform();
    /// Marks position, size and rotation, so that they are sent again.
    void SyncTransformInfo();
    /// Sets the transform of each local child from where its node is.
    void RefreshChildrenTranformByUGO();

    /// Upgrades the stored values and applies them to the node.
    void Awake();
    /// Gives a node that was put away after the wake and made again the pose that the wake gave it, marking nothing.
    /// Of the hooks that a move runs it runs only those of the node: for objects whose moves tell nobody else.
    void PlaceRemadeNode();
    /// Gives the copy this object's pose, in the frame that the object keeps.
    void Clone(QVComponent& target) const override;
    /// Into a blank that is being loaded, keeps and marks each value as the setters would, without a node.
    void OnDeserialize(msgpack::Reader& reader, int key) override;
    /// Reads the older stored form, TransformComponentIndex.
    void OldTransformDeserialize(msgpack::Reader& reader, int64_t tag);

    /// Below CurVersion, a body part's stored size still includes its scale factor.
    Property<int16_t> Version{this};

private:
    enum StoredKey : int {
        kPositionKey,
        kSizeKey,
        kRotationKey,
        kVersionKey,
        /// Marked with every rotation. It has no value, but the bit is in files and messages.
        kWorldRotationKey,
    };

    /// Where a parent stands in the world.
    struct Placement {
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
    };

    QVBasePrimitive& Object() const;
    Node* GetNode() const;
    /// The node, unless the component is locked.
    const Node* NodeToRead() const;
    /// The node, while changes take effect.
    Node* NodeToWrite() const;
    Coordinate OwnFrame() const { return IsWorldTransform() ? Coordinate::World : Coordinate::Parent; }
    TransformType OwnType() const;

    /// The transform of the parent entity; only local components look for one.
    const QVLocalTransformComponent* GetQVParent() const;
    std::optional<Placement> NodeParent() const;
    /// The node's parent or, failing that, the parent entity.
    std::optional<Placement> AnyParent() const;

    Vector3 PositionToStore(Vector3 position, Coordinate frame, bool world) const;
    Quaternion RotationToStore(Quaternion rotation, Coordinate frame) const;
    Vector3 SizeToStore(Vector3 size, Coordinate frame) const;
    /// `world` is what IsWorldTransform says.
    bool MarksMoves(bool world) const;

    Coordinate StorageFrame() const;
    /// An avatar's size is always one.
    Vector3 SizeFromFile(Vector3 size) const;
    Vector3 DivideByParentSize(Vector3 value) const;
    void ApplyPose(Vector3 position, Quaternion rotation, Vector3 size, Coordinate frame);
    /// Reads a stored position, size or rotation into a blank; false for any other key.
    bool LoadIntoBlank(msgpack::Reader& reader, int key);
    void LoadPosition(Vector3 position, Coordinate frame);
    void LoadRotation(Quaternion rotation, Coordinate frame);
    void LoadSize(Vector3 size, Coordinate frame);
    void Convert(const legacy::TransformComponent& record);
    void Convert(const legacy::LocalTransformComponent& record);
    void Convert(const legacy::LocalTransformNoScaleComponent& record);

    /// Keeps a loaded value for the next activation.
    template <class T>
    void Keep(T& stored, T value, StoredKey key) {
        stored = value;
        SetPropertyTag(key);
    }

    bool isLockSelf_ = false;
    bool isCareScaleFact_ = false;
    bool rotationDirty_ = false;

    // Mutable, because the getters read the node back into them.
    mutable Vector3 position_;
    mutable Vector3 size_ = Vector3::One();
    mutable Quaternion rotation_;

    // The values last marked. Infinity makes the first set count as a change.
    Vector3 positionRecord_ = Vector3::One() * kInfinity;
    Vector3 scaleRecord_ = Vector3::One() * kInfinity;
    Quaternion rotationRecord_;
};

}  // namespace qv
