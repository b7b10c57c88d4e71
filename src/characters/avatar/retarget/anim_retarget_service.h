#pragma once

#include <memory>
#include <string_view>

#include "engine/math/bounds.h"
#include "engine/math/quaternion.h"

namespace qv {

namespace anim {
class Muscle;
class Ragdoll;
}  // namespace anim

class Node;
class QVAvatar;
struct PoseBatchRecord;
class QVEntity;
struct BoneNode;

/// Where a slot must stand for its part's own attachment point to lie on the bone.
struct SoltTransform {
    Vector3 localPosition;
    Quaternion localRotation;
};

/// Fits the standard skeleton's motions to a body whose parts are shaped and jointed otherwise: completion binds the
/// parts to the bones and measures, from their attachment points, how far the body departs from the T-pose; every
/// frame the bones are then shifted and turned by that much, and the ragdoll is refitted when the rig changes.
namespace AnimRetargetService {

/// Completes an awake avatar and gives it the tree; without a tree it keeps the one it had.
void AddHumaniodAniReTarget(QVAvatar& avatar);
/// Binds the avatar's parts and computes the offsets; null for no tree. Scripts hear of it either way.
BoneNode* CompletionHumanoid(QVEntity& entity);
/// Builds the avatar's tree, or clears and binds again the one that it has.
BoneNode* CreateBoneTree(QVEntity& entity);
/// Forgets what a binding wrote, below and at `node`; the bones, slots and script offsets stay.
void BoneNodeClear(BoneNode& node);
void CalculateBoneOffsetWithTpos(BoneNode& node);
SoltTransform CalculateSoltTransform(const BoneNode& node);
void CalculateRootOffset(const QVAvatar& avatar, BoneNode& root);

/// Adds the offsets to the pose that the animation gave the bones this frame. Given what the animation's pose told, it
/// tells the bones' watchers nothing that they still wait with.
void Retargeting(BoneNode& node, PoseBatchRecord* animation = nullptr);
/// Says that a binding or an offset of `node`, or of another node of its tree, has changed.
void OffsetsChanged(BoneNode& node);
/// Puts the bones, and with `isResetSlot` their slots, into the T-pose.
void BoneStandardization(BoneNode& node, bool isResetSlot);
/// Puts every bound body part on its skinned mesh's offset and, with `isReplace`, stores the pose that its node has
/// then as the part's own: a step of building a rig by hand.
void BodyPartStandardization(BoneNode& root, bool isReplace);

/// Snaps the ragdoll back onto the skeleton and fits its joints and colliders to the parts, keeping its mode.
void RetargetPhysAnim(QVAvatar& avatar);
void ResetPhysAnim(BoneNode& node, QVAvatar& avatar);

/// Of a mesh part, its mesh's bounds; of another part, a unit box in its own scale; of anything else, nothing.
Bounds GetBounds(const QVEntity& part);
/// 0, 1 or 2: the axis of the largest magnitude, the lower one at a tie.
int LargestComponent(Vector3 v);
/// The mean magnitude of the two axes other than `ignoreAxis`; 1 for an axis that is none of the three.
float GetScaleF(Vector3 v, int ignoreAxis);
/// The muscle whose own node that is.
anim::Muscle* GetDynaBone(anim::Ragdoll& ragdoll, const Node& node);

}  // namespace AnimRetargetService
}  // namespace qv
