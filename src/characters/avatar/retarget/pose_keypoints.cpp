/*
 * Holds the names, joints, colours and length ratios of the keypoint skeleton, and converts spine
 * and head lengths to the biped's and back. The tables are read by the numeric values of their
 * enums, so a new point or segment must take the same place in the enum and in its tables.
 */
#include "characters/avatar/retarget/pose_keypoints.h"

namespace qv::AIC {
namespace {

// Fewer names than points would still compile and leave empty names at the end.
constexpr std::array<std::string_view, kPointCount> kNames{
    "sho_r",        "elb_r",        "wri_r",         "sho_l",         "elb_l",         "wri_l",  "hip_r",
    "kne_r",        "ank_r",        "hip_l",         "kne_l",         "ank_l",         "head",   "neck",
    "sp2",          "sp1",          "toe_r",         "toe_l",         "heel_l",        "heel_r", "sim_bip_pelvis",
    "sim_bip_neck", "sim_bip_head", "sim_bip_cla_l", "sim_bip_cla_r", "sim_bip_spine",
};

float Ratio(SegRatioEnum which) {
    return SegRatio[static_cast<size_t>(which)];
}

}  // namespace

// A pair runs from its first point to its second, and BodyRot::CaclUpperArmRot depends on that
// direction: {0, 1} starts at the shoulder. The first 16 rows are the basic segments.
const std::array<std::array<int32_t, 2>, kSegmentCount> connects{{
    {13, 0},  {0, 1},   {1, 2},   {13, 3},  {3, 4},   {4, 5},   {20, 6},  {6, 7},  {7, 8},   {20, 9},
    {9, 10},  {10, 11}, {12, 13}, {13, 14}, {14, 15}, {15, 20}, {8, 16},  {8, 19}, {19, 16}, {11, 17},
    {11, 18}, {18, 17}, {22, 21}, {21, 14}, {21, 24}, {24, 0},  {21, 23}, {23, 3},
}};

const std::array<Color, kPointCount> part_color{{
    {1, 0.6f, 0, 1},    {1, 1, 0, 1},          {0.6f, 1, 0, 1},       {0.4f, 0, 1, 1},       {0, 0, 0.6f, 1},
    {0.4f, 0, 0.6f, 1}, {1, 0.6f, 0.2f, 1},    {1, 1, 0.2f, 1},       {0.6f, 1, 0.2f, 1},    {0.4f, 0.2f, 1, 1},
    {0, 0.2f, 0.6f, 1}, {0.4f, 0.2f, 0.6f, 1}, {1, 0, 1, 1},          {0.7f, 0, 0.7f, 1},    {0, 0, 0, 1},
    {1, 1, 1, 1},       {0.5f, 0.5f, 0.5f, 1}, {0.8f, 0.8f, 0.8f, 1}, {0.5f, 0.5f, 0.5f, 1}, {0.8f, 0.8f, 0.8f, 1},
    {0, 1, 1, 1},       {0, 1, 1, 1},          {0, 1, 1, 1},          {0, 1, 1, 1},          {0, 1, 1, 1},
    {0, 1, 1, 1},
}};

// The first three add up to 1 and so divide one whole length among them.
const std::array<float, 6> SegRatio{0.4f, 0.2f, 0.4f, 0.3f, 0.01f, 0.2f};

std::string E2S(EP point) {
    return I2S(E2I(point));
}

std::string I2S(int32_t value) {
    if (value >= 0 && static_cast<size_t>(value) < kNames.size()) return std::string(kNames[value]);
    return std::to_string(value);
}

float GetBipSpineLen(float length) {
    return length * (1 - Ratio(SegRatioEnum::neck_offset));
}

float GetAICSpineLen(float length) {
    return length / (1 - Ratio(SegRatioEnum::neck_offset));
}

float GetBipNeckHeadLen(float length) {
    return length * Ratio(SegRatioEnum::neck_head);
}

float GetAICNeckHeadLen(float length) {
    return length / Ratio(SegRatioEnum::neck_head);
}

}  // namespace qv::AIC
