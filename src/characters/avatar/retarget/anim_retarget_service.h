#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/math/bounds.h"
#include "engine/math/quaternion.h"

namespace qv {

namespace anim {
class Muscle;
class Ragdoll;
class Reaction;
enum class MuscleGroup : int32_t;
}  // namespace anim

class Node;
class QVAvatar;
class QVHumanoidComponent;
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

/// The body part whose joint an attachment point marks: the text before the last English suffix, or else before the
/// last Chinese one; empty for a name with neither.
std::string AttachmentOwner(const std::string& attachmentName);
/// Completes an awake avatar and gives it the tree; without a tree it keeps the one it had.
void AddHumaniodAniReTarget(QVAvatar& avatar);
/// Marks every live avatar, so that each is completed in its next late update.
void AddHumaniodAniReTarget();
/// Asks for the avatar's rig to be built again: a fresh retarget object goes under it in place of those it had.
void AvatarRetargetAdjustment(const QVAvatar* avatar);
/// Binds the avatar's parts and computes the offsets; null for no tree. Scripts hear of it either way.
BoneNode* CompletionHumanoid(QVEntity& entity);
/// Builds the avatar's tree, or clears and binds again the one that it has.
BoneNode* CreateBoneTree(QVEntity& entity);
/// Looks up the attachment points that the configuration gives the part, in the current language; with
/// `autoAddAttachment` those that it lacks are made and their names added to `names`.
void AddMotor6DAndAttachment(QVEntity& part, std::vector<std::string>& names, bool autoAddAttachment);
/// The records, among `names`, of the attachment points at each bound bone and at its parent's, taken from the
/// skeleton's own pose. The attachment points themselves are left as they are.
void UpdateAttachmentWithBone(BoneNode& node, const std::vector<std::string>& names);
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

// Building a rig by hand: these write attachment points and Motor6D joints into the entities.

/// Gives every body part of `entity` the attachment points and Motor6D joint that the configuration names, moves the
/// attachment points to where the T-posed skeleton puts its bones, then completes an avatar again.
void TestCompletionHumanoid(QVEntity& entity, bool isReplace);
/// As TestCompletionHumanoid, with the slots in their T-pose too and the parts following the skeleton
/// (BodyPartStandardization).
void TestCompletionHumanoid2(QVEntity& entity, bool isReplace);
/// Makes the part's missing Motor6D joint, joined to the parts that the configuration names, and, with
/// `autoAddAttachment`, its missing attachment points, by their English names; every missing one is added to `names`.
void AddMotor6DAndAttachment1(QVEntity& part, const QVEntity& avatar, std::vector<std::string>& names,
                              bool autoAddAttachment);
/// Moves the attachment points of each bound part to where the skeleton's bones lie in the parts' frames, and the
/// nodes' records with them.
void TestUpdateAttachmentWithBone(BoneNode& node, const std::vector<std::string>& names);

/// Snaps the ragdoll back onto the skeleton and fits its joints and colliders to the parts, keeping its mode; nothing
/// for an avatar without a ragdoll.
void RetargetPhysAnim(QVAvatar& avatar);
/// The rebuild of RetargetPhysAnim itself.
void ExecuteRetargetPhys(QVAvatar& avatar);
void ResetPhysAnim(BoneNode& node, QVAvatar& avatar);

/// Of a mesh part, its mesh's bounds; of another part, a unit box in its own scale; of anything else, nothing.
Bounds GetBounds(const QVEntity& part);
/// 0, 1 or 2: the axis of the largest magnitude, the lower one at a tie.
int LargestComponent(Vector3 v);
/// The mean magnitude of the two axes other than `ignoreAxis`; 1 for an axis that is none of the three.
float GetScaleF(Vector3 v, int ignoreAxis);
/// The muscle whose own node that is.
anim::Muscle* GetDynaBone(anim::Ragdoll& ragdoll, const Node& node);
/// The humanoid of an avatar; null for any other entity.
QVHumanoidComponent* GetHumanoid(QVEntity& entity);

// Geometry that the rig builder's collider fitting may use.

/// 0, 1 or 2: the axis of the smallest magnitude, the lower one at a tie.
int SmallestComponent(Vector3 v);
/// The axis of LargestComponent, and v's signed component on it.
std::pair<int, float> CalculateDirection(Vector3 v);
/// The mean of the three components of the node's world scale.
float GetScaleF(const Node& node);
/// Per component, the magnitude of the world scale `worldScale` seen along the node's own axes.
Vector3 SizeScale(const Node& node, Vector3 worldScale);
/// The bounds as they are.
Bounds Clip(const Bounds& bounds);
/// A mesh part's bounds; for anything else, the bounds in `frame` of the targets of the ragdoll's muscles 1, 3, 7
/// and 9.
Bounds GetBreastBounds(const Node& frame, anim::Ragdoll& ragdoll, const QVEntity& part);
/// The index of the reaction's first group override that holds the group; -1 for none.
int GetDynaBoneIndex(anim::MuscleGroup group, const anim::Reaction& reaction);

}  // namespace AnimRetargetService
}  // namespace qv
