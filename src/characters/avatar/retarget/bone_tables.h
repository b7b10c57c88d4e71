#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace qv {

class Node;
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

}  // namespace AnimRetargetUtil
}  // namespace qv
