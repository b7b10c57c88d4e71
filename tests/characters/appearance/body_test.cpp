#include "characters/appearance/attachment.h"
#include "characters/appearance/body_point_service.h"
#include "characters/appearance/body_size_controller.h"
#include "characters/appearance/body_size_service.h"
#include "characters/avatar/outfit/body_size.h"
#include "core/scene_format/legacy/avatar_records.h"
#include "dressed_test.h"
#include "world/parts/containers/model.h"

namespace qv {
namespace {

using test::IsAt;
using BodyTest = DressedTest;

TEST_F(BodyTest, FactorsReachTheAvatarAndScaleTheHeadApart) {
    QVAvatar& avatar = AddAvatar();
    QVBodySizeComponent& size = avatar.GetChild<QVBodySize>()->BodySize;
    avatar.IsMarkRetarget = false;
    size.WidthScale.Set(1.2f);
    size.DepthScale.Set(0.9f);
    size.HeightScale.Set(1.1f);
    size.HeadScale.Set(1.5f);
    EXPECT_TRUE(avatar.IsMarkRetarget);
    EXPECT_EQ(avatar.HipHeightScale, 1.1f);

    using BodySizeService::GetBodySizeScale;
    EXPECT_THAT(GetBodySizeScale(*avatar.GetAvatarHead(), size), IsAt(1.5f, 1.5f, 1.5f));
    EXPECT_THAT(GetBodySizeScale(*avatar.GetAvatarChest(), size), IsAt(1.2f, 0.9f, 1.1f));
    EXPECT_THAT(GetBodySizeScale(HookHumanoidBodyPart::EarringPoint, size), IsAt(1.5f, 1.5f, 1.5f));
    EXPECT_THAT(GetBodySizeScale(HookHumanoidBodyPart::ChestPoint, size), IsAt(1.2f, 0.9f, 1.1f));
}

TEST_F(BodyTest, TheSlidersOfAnOldRecordShapeThePartsButAreNeitherSavedNorCloned) {
    legacy::BodySizeComponent old;
    old.Body = 1.1f, old.Fat = 1.2f, old.Chest = 0.9f, old.Arm = 1.3f, old.Leg = 0.8f;
    auto& size = Spawn<QVBodySize>(Workspace());
    ASSERT_TRUE(size.IComponentToQVComponent(old));

    const auto scaleOf = [&](const char* part) {
        return BodySizeService::GetOldBodySizeScale(Spawn(Workspace(), part), size.BodySize);
    };
    EXPECT_THAT(scaleOf("LeftHand"), IsAt(1.32f, 1.32f, 1.287f));
    EXPECT_THAT(scaleOf("RightFoot"), IsAt(1.32f, 1.32f, 0.792f));
    EXPECT_THAT(scaleOf("Head"), IsAt(1.32f, 1.32f, 0.99f));
    EXPECT_EQ(Reloaded(size).BodySize.Arm(), 1);
    EXPECT_EQ(size.Clone().As<QVBodySize>()->BodySize.Arm(), 1);
}

TEST_F(BodyTest, PointsKeepTheirPlaceOnAResizedPart) {
    QVAvatar& avatar = AddAvatar("Avatarshop", {1, 0, 2}, 70);
    QVScenePrimitive& head = *avatar.GetAvatarHead();
    QVBodyPoint* points = avatar.Outfit.Get<QVBodyPoint>();
    const auto fromMiddle = [&] { return avatar.GetSoltByName("HatPoint")->Position() - head.Transform.Position(); };
    const Vector3 before = fromMiddle();
    ASSERT_GT(before.y, 0.15f);

    const TemCoords coordinates = BodyPointSevice::GetPointTemCoords(points, head);
    head.Transform.SetSize(head.Transform.Size() * 2);
    BodyPointSevice::SetPointOffset(points, head, coordinates);
    EXPECT_THAT(fromMiddle(), test::IsWithin(0.001f, before * 2));
}

TEST_F(BodyTest, AnAttachmentIsAwakeOnlyOnAnAwakePart) {
    QVPart& part = AddPart({0, 5, 0});
    auto& point = Spawn<QVAttachment>(part);
    point.Transform.SetPosition({1, 0, 0});
    EXPECT_TRUE(point.IsActive);

    part.SetParent(&Root(FrameWorkType::ServerStorage));
    EXPECT_FALSE(point.IsActive);
    part.SetParent(&Workspace());
    EXPECT_TRUE(point.IsActive);
    EXPECT_THAT(point.Transform.WorldPosition(), IsAt(1, 5, 0));

    point.SetParent(&Spawn<QVModel>(Workspace()));
    EXPECT_FALSE(point.IsActive);
}

TEST_F(BodyTest, TheControllerStretchesAnAnimatedBoneOnceAndKeepsTheFootDown) {
    Node& top = Node::Create("Top");
    Node& hips = Node::Create("Hips", &top);
    Node& foot = Node::Create("Foot", &hips);
    const auto animate = [&] {
        hips.SetLocalPosition({0, 1, 0});
        foot.SetLocalPosition({0, -1, 0});
    };
    animate();
    auto& controller = top.AddComponent<BodySizeController>();
    controller.SetAdjustCenter("Hips", "Foot");
    controller.AddAdjustPos("Legs", "Foot", 2);
    controller.AddAdjustScale("Legs", "Foot", 2, EScaleDir::XZ);
    controller.AddAdjustPos("Legs", "Missing", 2);
    controller.DoAdjust("Legs", 0);
    controller.DoAdjust("Legs", 3);
    test::StepFrames(2);
    EXPECT_THAT(foot.LocalPosition(), IsAt(0, -3, 0));
    EXPECT_THAT(foot.LocalScale(), IsAt(3, 1, 3));

    animate();
    test::StepFrames(1);
    EXPECT_THAT(hips.Position(), IsAt(0, 3, 0));
    EXPECT_THAT(foot.Position(), IsAt(0, 0, 0));
}

}  // namespace
}  // namespace qv
