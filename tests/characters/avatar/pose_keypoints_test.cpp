/*
 * Checks the keypoint and bone tables, the chest rotation worked out from keypoints, and the
 * display that draws a pose as balls joined by boxes. Points and segments are enums used as array
 * indices, so names, segment ends, positions, balls and boxes all have to agree on one numbering.
 * BodyRot reads a list of kPointCount positions, while BodyShow creates nodes from a template
 * ball, which the tests destroy themselves.
 */
#include "characters/avatar/retarget/pose_keypoints.h"

#include "characters/avatar/retarget/pose_debugging.h"
#include "engine/scene/node.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(PoseKeypointsTest, PointsHaveNamesAndSegmentsJoinPoints) {
    EXPECT_EQ(AIC::I2S(2), "wri_r");
    EXPECT_EQ(AIC::E2S(AIC::EP::sim_bip_spine), "sim_bip_spine");
    // uv_cnt is a count that shares its number with a real point, so it prints that point's name.
    EXPECT_EQ(AIC::E2S(AIC::EP::uv_cnt), "sp2");
    // A number outside the table, above or below, comes back as its own digits.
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

TEST(PoseKeypointsTest, BipedBonesAndTheirKeypoints) {
    EXPECT_EQ(BIP::I2S(12), "r_upper_arm");
    EXPECT_EQ(std::string(BIP::desc[12]), "Right UpperArm");
    // The two tables disagree about bone 7, 5 against 4, so one cannot stand in for the other.
    EXPECT_EQ(BIP::PID[7], 5);
    EXPECT_EQ(BIP::PID_normal[7], 4);
    EXPECT_EQ(BIP::B2A[22], AIC::E2I(AIC::EP::toe_r));
}

TEST(PoseKeypointsTest, AChestFacesAwayFromTheShouldersPlane) {
    std::vector<Vector3> points(AIC::kPointCount);
    // Returns a reference into the list, so a point can be assigned by its enum name.
    const auto at = [&](AIC::EP point) -> Vector3& { return points[AIC::E2I(point)]; };
    at(AIC::EP::neck) = {0, 1.5f, 0};
    at(AIC::EP::sho_r) = {0.2f, 1.5f, 0};
    at(AIC::EP::sho_l) = {-0.2f, 1.5f, 0};
    at(AIC::EP::hip_r) = {0.1f, 1, 0};
    at(AIC::EP::hip_l) = {-0.1f, 1, 0};
    at(AIC::EP::elb_r) = {0.5f, 1.5f, 0};
    const BodyRot rot(points);
    const Vector3 forward = rot.chest_rot * Vector3::Forward();
    // All points lie in the plane z = 0, so the chest has to face along z; the test accepts either
    // direction.
    EXPECT_NEAR(std::abs(forward.z), 1, 1e-4);
    EXPECT_EQ(rot.connects_rot[1], Quaternion::Identity()) << "the right upper arm's full turn is not solved";
    // All zeros is not a rotation at all, unlike the identity expected for segment 1.
    EXPECT_EQ(rot.connects_rot[6], Quaternion(0, 0, 0, 0));
}

TEST(PoseKeypointsTest, TheShouldersTermOfTheChestKeepsItsLength) {
    std::vector<Vector3> points(AIC::kPointCount);
    const auto at = [&](AIC::EP point) -> Vector3& { return points[AIC::E2I(point)]; };
    at(AIC::EP::neck) = {0, 1.5f, 0};
    // The 0.557 is the sine of the angle between the directions from the neck to the shoulders.
    // The offsets (0.2, -0.05, 0.05) and (-0.2, -0.05, 0.02) have a cross product 0.0245 long, and
    // dividing by their lengths, 0.2121 and 0.2071, gives 0.557.
    at(AIC::EP::sho_r) = {0.2f, 1.45f, 0.05f};
    at(AIC::EP::sho_l) = {-0.2f, 1.45f, 0.02f};
    at(AIC::EP::hip_r) = {0.1f, 1, 0};
    at(AIC::EP::hip_l) = {-0.1f, 1, 0};
    // Worked by hand: the shoulders' cross product is 0.557 long here, and a unit one would tilt the chest to y 0.201.
    const Vector3 forward = BodyRot(points).chest_rot * Vector3::Forward();
    EXPECT_NEAR(forward.x, -0.0724f, 1e-3f);
    EXPECT_NEAR(forward.y, 0.1302f, 1e-3f);
    EXPECT_NEAR(forward.z, 0.9888f, 1e-3f);
}

TEST(PoseKeypointsTest, ABoxSpansItsTwoBallsInItsParentsScale) {
    Node& ball = Node::Create("Ball");
    BodyShow show(ball, Color{1, 1, 1, 1}, Color{0, 0, 0, 0}, "Pose", 0.05f, 2);
    show.balls[0]->SetPosition({0, 1, 0});
    show.balls[1]->SetPosition({0, 1, 0.5f});
    // The boxes are laid out from the current ball positions, so the balls have to be moved first.
    show.UpdateConnects(0.02f);
    const Node& box = *show.connects[static_cast<size_t>(AIC::EC::sho_elb_r)];
    EXPECT_LT((box.Position() - Vector3{0, 1, 0.25f}).Magnitude(), 1e-5f);
    EXPECT_LT((box.Rotation() * Vector3::Right() - Vector3{0, 0, 1}).Magnitude(), 1e-5f);
    // The box hangs under ball a, which is 0.05 across.
    EXPECT_LT((box.LocalScale() - Vector3{10, 0.4f, 0.4f}).Magnitude(), 1e-4f);
    show.root->DestroyImmediate();
    ball.DestroyImmediate();
}

TEST(PoseKeypointsTest, ADisplayDrawsOnlySegmentsWhoseBallsExist) {
    Node& ball = Node::Create("Ball");
    const BodyShow show(ball, Color{1, 1, 1, 1}, Color{0, 0, 0, 0}, "Pose", 0.05f, 3);
    ASSERT_EQ(show.balls.size(), 3u);
    EXPECT_EQ(show.balls[2]->Name(), "wri_r");
    EXPECT_TRUE(show.connects[static_cast<size_t>(AIC::EC::sho_elb_r)]);
    // A segment that is not drawn keeps its place as an empty entry, so the list can still be
    // indexed by segment.
    EXPECT_FALSE(show.connects[static_cast<size_t>(AIC::EC::neck_sho_r)]) << "the neck has no ball";
    EXPECT_EQ(show.connects[1]->Name(), "sho_r_to_elb_r");
    show.root->DestroyImmediate();
    ball.DestroyImmediate();
}

}  // namespace
}  // namespace qv
