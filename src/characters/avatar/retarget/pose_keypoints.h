#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/math/color.h"

namespace qv {

/// The points and segments of a pose-keypoint skeleton, and how its lengths compare with the biped skeleton's.
namespace AIC {

inline constexpr int32_t part_14 = 14;
inline constexpr int32_t part_cnt = 18;
inline constexpr int32_t j3d_part_cnt = 18;
inline constexpr int32_t connects_cnt = 16;

/// The body points. The counts share values with points.
enum class EP : int32_t {
    sho_r = 0,
    elb_r = 1,
    wri_r = 2,
    sho_l = 3,
    elb_l = 4,
    wri_l = 5,
    hip_r = 6,
    kne_r = 7,
    ank_r = 8,
    hip_l = 9,
    kne_l = 10,
    ank_l = 11,
    head = 12,
    neck = 13,
    sp2 = 14,
    sp1 = 15,
    toe_r = 16,
    toe_l = 17,
    heel_l = 18,
    heel_r = 19,
    sim_bip_pelvis = 20,
    sim_bip_neck = 21,
    sim_bip_head = 22,
    sim_bip_cla_l = 23,
    sim_bip_cla_r = 24,
    sim_bip_spine = 25,
    uv_cnt = 14,
    bp_cnt = 18,
    on_ground_cnt = 21,
    sim_bip_cnt = 26,
    total_cnt = 26,
};

/// The segments between points, in the rows of `connects`.
enum class EC : int32_t {
    neck_sho_r = 0,
    sho_elb_r,
    elb_wri_r,
    neck_sho_l,
    sho_elb_l,
    elb_wri_l,
    pelvis_hip_r,
    hip_kne_r,
    kne_ank_r,
    pelvis_hip_l,
    hip_kne_l,
    kne_ank_l,
    head_neck,
    neck_sp2,
    sp2_sp1,
    sp1_pelvis,
    ank_toe_r,
    ank_heel_r,
    heel_toe_r,
    ank_toe_l,
    ank_heel_l,
    heel_toe_l,
    sim_head_neck,
    sim_neck_sp2,
    sim_neck_cla_r,
    sim_cla_sho_r,
    sim_neck_cla_l,
    sim_cla_sho_l,
    basic_cnt = 16,
    on_ground_cnt = 22,
    sim_bip_cnt = 28,
    total_cnt = 28,
};

/// The indexes of `SegRatio`.
enum class SegRatioEnum : int32_t { plvs_sp1 = 0, sp1_sp2, sp2_neck, neck_head, neck_offset, clavicle_offset };

inline constexpr size_t kPointCount = static_cast<size_t>(EP::total_cnt);
inline constexpr size_t kSegmentCount = static_cast<size_t>(EC::total_cnt);

/// The first and the second point of each segment.
extern const std::array<std::array<int32_t, 2>, kSegmentCount> connects;
/// The colour in which each point is shown.
extern const std::array<Color, kPointCount> part_color;
/// Lengths of spine and head segments as fractions, by SegRatioEnum.
extern const std::array<float, 6> SegRatio;

constexpr int32_t E2I(EP point) {
    return static_cast<int32_t>(point);
}
constexpr EP I2E(int32_t value) {
    return static_cast<EP>(value);
}
/// The point's name; a count that shares its value names the point.
std::string E2S(EP point);
/// The name of the point with that value, or the number itself.
std::string I2S(int32_t value);

/// From a spine length of this skeleton to the biped's, and back.
float GetBipSpineLen(float length);
float GetAICSpineLen(float length);
/// From a neck-to-head length of this skeleton to the biped's, and back.
float GetBipNeckHeadLen(float length);
float GetAICNeckHeadLen(float length);

}  // namespace AIC
}  // namespace qv
