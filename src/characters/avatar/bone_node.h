#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/object_model/placed/base_primitive.h"
#include "engine/math/matrix4x4.h"

namespace qv {

/// An attachment point of a body part, in that part's space.
struct BodyAttachment {
    std::string name;
    Vector3 localPosition;
    Quaternion localRotation;
};

/// The two transforms that a Motor6D joint joins.
struct BodyMotor6D {
    std::string name;
    Handle<Node> part0;
    Handle<Node> part1;
};

/// One write of each frame's retargeting: a bone with a live part, and the offsets that it adds to the animation's
/// pose, summed as that write sums them, so that the bone's pose comes out bit for bit as it would from the tree.
struct RetargetRow {
    Handle<Node> handle;
    Node* bone;  ///< The handle's target, good while no handle has expired since the rows were made.
    Vector3 position;
    Quaternion rotation;
};

/// One bone of an avatar's skeleton, with the body part on it and the offsets that take it from the standard pose to
/// that body's proportions. Retargeting builds and applies the tree; the avatar owns it.
struct BoneNode {
    // What the retargeting reads of every bone in each frame comes first, so that it lies on as few cache lines as it
    // will go: the rest is read only when the tree is built or bound again.
    Handle<Node> bone;
    std::vector<std::unique_ptr<BoneNode>> children;
    /// Whether a live part is bound. The offsets from the standard pose and the rest of the part's group mean nothing
    /// without one.
    bool activeSelf = false;
    Vector3 tposPositionOffset;
    Quaternion tposRotationOffset;
    /// Added by scripts. They outlast a rebuild of the tree.
    Vector3 addPosition;
    Quaternion addRotation;

    /// Where the part hangs, below the bone.
    Handle<Node> slot;
    BoneNode* parent = nullptr;
    Handle<QVBasePrimitive> bPartEntity;
    /// The part's local pose and scale.
    Matrix4x4 bPartMatrix = Matrix4x4::Identity();
    std::vector<BodyAttachment> attachments;
    /// Emptied when the tree is built again; the retargeting binds parts, not joints.
    std::optional<BodyMotor6D> motor6D;
    /// The slot's local rotation when the part was bound, and how far it has been turned since.
    Quaternion slotOriginalRot;
    Quaternion relateSoltQuaternion;

    /// Of the root alone: the writes of the whole tree in the order of its walk, in one block rather than spread over
    /// its nodes, and the count of expired handles when they were made. Whatever changes a binding or an offset marks
    /// them stale through `AnimRetargetService::OffsetsChanged`.
    std::vector<RetargetRow> rows;
    uint64_t rowsAt = 0;
    bool rowsStale = true;
};

/// Holds the root of a bone tree for whoever keeps one apart from an avatar, which keeps its own.
class BoneNodeComponent {
public:
    void SetRootNode(BoneNode* node) { boneNode_ = node; }
    BoneNode* GetRootNode() const { return boneNode_; }

private:
    BoneNode* boneNode_ = nullptr;
};

}  // namespace qv
