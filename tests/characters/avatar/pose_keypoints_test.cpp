#include "characters/avatar/retarget/pose_keypoints.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(PoseKeypointsTest, PointsHaveNamesAndSegmentsJoinPoints) {
    EXPECT_EQ(AIC::I2S(2), "wri_r");
    EXPECT_EQ(AIC::E2S(AIC::EP::sim_bip_spine), "sim_bip_spine");
    EXPECT_EQ(AIC::E2S(AIC::EP::uv_cnt), "sp2");
    EXPECT_EQ(AIC::I2S(99), "99");
    EXPECT_EQ(AIC::I2S(-1), "-1");
    for (const auto& [first, second] : AIC::connects) {
        EXPECT_LT(first, AIC::E2I(AIC::EP::total_cnt));
        EXPECT_LT(second, AIC::E2I(AIC::EP::total_cnt));
    }
    EXPECT_EQ(AIC::connects[static_cast<size_t>(AIC::EC::sp1_pelvis)][1], AIC::E2I(AIC::EP::sim_bip_pelvis));
    EXPECT_EQ(AIC::connects[static_cast<size_t>(AIC::EC::sim_cla_sho_l)][1], AIC::E2I(AIC::EP::sho_l));
}

TEST(PoseKeypointsTest, LengthsConvertToTheBipedAndBack) {
    EXPECT_FLOAT_EQ(AIC::GetBipSpineLen(1), 0.99f);
    EXPECT_FLOAT_EQ(AIC::GetAICSpineLen(AIC::GetBipSpineLen(1.7f)), 1.7f);
    EXPECT_FLOAT_EQ(AIC::GetBipNeckHeadLen(1), 0.3f);
    EXPECT_FLOAT_EQ(AIC::GetAICNeckHeadLen(AIC::GetBipNeckHeadLen(0.4f)), 0.4f);
}

}  // namespace
}  // namespace qv
