#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/math/quaternion.h"

// The one description of the figure, from which all of its assets are made. See docs/figure.md.
namespace qv::assets::figure {

/// The value is the sign of x on that side.
enum class Side { Left = -1, Middle = 0, Right = 1 };

/// A bone, or a pair of them, and the body part on it.
enum class Limb { Root, Hip, Waist, Chest, Head, Crown, Shoulder, Arm, Forearm, Palm, Thigh, Calf, Foot, Toe };

/// `v` as described for the right side, on `side`.
Vector3 OnSide(Vector3 v, Side side);
/// The same for Euler angles.
Vector3 TurnOnSide(Vector3 turn, Side side);

struct Bone {
    std::string name;
    const Bone* parent = nullptr;
    Limb limb = Limb::Root;
    Side side = Side::Middle;
    /// In the T-pose, from between the soles.
    Vector3 position;
    /// The bone's axes when the figure stands with its arms hanging.
    Quaternion standing;
    /// What takes it from there to the T-pose.
    Quaternion spread;

    Quaternion Rotation() const { return spread * standing; }
    Vector3 LocalPosition() const;
    Quaternion LocalRotation() const;
    /// From the node that holds the skeleton.
    std::string Path() const;
};

/// Where things are hung on a part.
struct Point {
    std::string name;
    /// In the slot.
    Vector3 position;
};

struct Part {
    std::string name;
    std::string chineseName;
    Limb limb = Limb::Root;
    const Bone* bone = nullptr;
    /// In the order of their keys.
    std::vector<Point> points;

    std::string SlotName() const;
    /// The axes of the slot and of the part in it, in the T-pose.
    Quaternion Rotation() const;
    Quaternion SlotLocalRotation() const { return bone->Rotation().Inverse() * Rotation(); }
    /// Whether retargeting measures its bone by it. That is so for all but the waist, which shares the hip's.
    bool OwnsBone() const { return limb == bone->limb; }
};

/// Parents come first.
const std::vector<Bone>& Bones();
const std::vector<Part>& Parts();

/// The part that owns the bone; null if there is none.
const Part* PartOn(const Bone* bone);
/// Those whose joints lie on `part`: itself, then the parts next further out.
std::vector<const Part*> JointsOn(const Part& part);

/// Parts are described upright, but their own axes are width, depth (backward) and height.
Vector3 ToPartAxes(Vector3 upright);

/// Lengths of the leg, in metres.
inline constexpr float kHipHeight = 0.56f, kThighLength = 0.22f, kCalfLength = 0.22f;
inline constexpr float kArmLength = 0.16f, kForearmLength = 0.145f;

inline constexpr std::string_view kSkeletonName = "Skeleton_R13a";
inline constexpr std::string_view kAttachmentSuffix = "Attachment";

}  // namespace qv::assets::figure
