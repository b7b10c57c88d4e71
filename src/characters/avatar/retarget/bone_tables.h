#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace qv {

namespace config {
struct BodyPartAddMotor6DAndAttachmentConfig;
}

class Node;
class QVEntity;
struct BoneNode;

/// A bone of a reference pose, relative to its parent bone.
struct BoneInfo {
    std::string boneName;
    Vector3 localPosition;
    Quaternion localRotation;
    /// Of the slot below it.
    Vector3 slotLocalPosition;
    Quaternion slotLocalRotation;
};

/// The reference poses of the standard skeleton, and the lookups of retargeting.
namespace AnimRetargetUtil {

using BoneTable = std::unordered_map<std::string, BoneInfo>;

/// The standard T-pose, read from "Text/basicTposInfo" on first use; empty while that cannot be read.
const BoneTable& TposBones();
/// The pose from which recorded motions start, from "Text/boneCompareInfo".
const BoneTable& BoneCompareInfo();
/// Reads a table of the form {"infos": [{"boneName", "localPosition", ...}]}; empty when it is not one.
BoneTable ParseBoneTable(std::string_view json);

/// A new tree of the bones at and below `bone`: its children whose names begin with "Bip001", and theirs.
std::unique_ptr<BoneNode> GetBoneNode(Node& bone);
/// The first node, depth first, whose bone has that name.
BoneNode* GetBoneNodeByBoneName(BoneNode& node, std::string_view name);
/// The text, in the current language, of the language row that holds the name in any of its languages; empty when
/// none does. Body parts may so be named in any of them.
std::string NormalisedName(std::string_view name);
/// The first configuration row whose body-part name reads `text` in the current language; null for none.
const config::BodyPartAddMotor6DAndAttachmentConfig* GetMotor6DAndAttachmentConfig(std::string_view text);
/// The first direct child that is a scene object with a node and whose normalised name is `text`; null for none.
QVEntity* GetEntityByInfoName(const QVEntity& entity, std::string_view text);
/// Tells the application that the view's anchors are to be placed again.
void RefreshViewAnchor();

}  // namespace AnimRetargetUtil
}  // namespace qv
