#pragma once

#include <array>
#include <string>
#include <vector>

#include "characters/avatar/retarget/pose_keypoints.h"
#include "engine/math/quaternion.h"
#include "engine/scene/handle.h"

namespace qv {

class Node;

/// The 23 bones of the biped skeleton, with their parents and the keypoints that stand for them.
namespace BIP {

enum class EP : int32_t {
    root,
    pelvis,
    spine,
    spine1,
    spine2,
    neck,
    head,
    l_clavicle,
    l_upper_arm,
    l_fore_arm,
    l_hand,
    r_clavicle,
    r_upper_arm,
    r_fore_arm,
    r_hand,
    l_thigh,
    l_calf,
    l_foot,
    l_toe0,
    r_thigh,
    r_calf,
    r_foot,
    r_toe0,
};

inline constexpr int32_t bip_num = 23;
inline constexpr float spine_r = 0.4f;

extern const std::array<const char*, bip_num> desc;
/// The parent of each bone, -1 for the root: as the skeleton stands, and as the pose solver walks it.
extern const std::array<int32_t, bip_num> PID_normal;
extern const std::array<int32_t, bip_num> PID;
/// The keypoint of each bone, -1 for the root.
extern const std::array<int32_t, bip_num> B2A;

std::string E2S(EP bone);
/// The bone's name, or the number itself for none.
std::string I2S(int32_t value);

}  // namespace BIP

/// The chest and arm rotations that keypoints give, for looking at a recorded pose.
class BodyRot {
public:
    /// One position per keypoint, as AIC numbers them.
    explicit BodyRot(const std::vector<Vector3>& points);

    Quaternion chest_rot, pelvis_rot;
    Quaternion r_clavicle_rot, r_upper_arm_rot, r_upper_arm_rot_yz, r_lower_arm_rot;
    Quaternion l_clavicle_rot, l_upper_arm_rot, l_lower_arm_rot;
    float r_upper_arm_rot_x = 0;
    /// The rotations of the basic segments; those of the arms are filled.
    std::array<Quaternion, AIC::connects_cnt> connects_rot;

private:
    using Points = std::vector<Vector3>;
    void CaclChestRot(const Points& p);
    Quaternion CaclClavicleRot(const Points& p, AIC::EP shoulder) const;
    void CaclUpperArmRot(const Points& p, AIC::EC segment);
};

/// Keypoints shown as balls joined by thin boxes.
class BodyShow {
public:
    /// Over balls that exist, one per keypoint.
    BodyShow(Node& root, std::vector<Handle<Node>> balls, Color connectColor);
    /// Makes a ball for each of the first `pointCount` keypoints from `ballTemplate`, tinted by its keypoint's colour.
    BodyShow(const Node& ballTemplate, Color connectColor, Color colorMultiplier, const std::string& rootName,
             float ballSize, int32_t pointCount);

    /// Moves each box between its two balls, `thickness` thick.
    void UpdateConnects(float thickness);

    Handle<Node> root;
    std::vector<Handle<Node>> balls;
    /// Null where a segment lacks a ball.
    std::array<Handle<Node>, AIC::kSegmentCount> connects;

private:
    void CreateConnects(Color color);
};

}  // namespace qv
