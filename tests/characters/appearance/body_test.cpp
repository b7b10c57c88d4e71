/*
 * Checks how body size factors and body points shape an avatar, its parts and the hooks it
 * carries. Factors set on the body size component are turned into a scale per part or hook point,
 * and BodySizeFitting applies that scale to a hook's size, offset and special mesh, starting from
 * a remembered first size. Body points go through coordinates relative to their part, read before
 * a resize and written back after it. The bone controller is tested apart from avatars, on three
 * bare nodes that the test animates itself.
 */
#include "characters/appearance/attachment.h"
#include "characters/appearance/body_point_service.h"
#include "characters/appearance/body_size_controller.h"
#include "characters/appearance/body_size_fitting.h"
#include "characters/appearance/body_size_service.h"
#include "characters/avatar/outfit/body_size.h"
#include "characters/tools/hook.h"
#include "characters/tools/tool.h"
#include "core/scene_format/legacy/avatar_records.h"
#include "dressed_test.h"
#include "world/parts/containers/model.h"
#include "world/parts/meshes/special_mesh.h"
#include "world/physics/physics_hooks.h"

namespace qv {
namespace {

using test::IsAt;

class BodyTest : public DressedTest {
protected:
    /// A hook of a tool that lies free in the workspace, with an offset and a special mesh to be stretched with it.
    static QVHook& AddHook(HookHumanoidBodyPart point) {
        // Each call makes a new tool, so hooks of different cases share no state. The numbers
        // differ from axis to axis so that a scale applied to the wrong one shows.
        auto& hook = Spawn<QVHook>(Spawn<QVTool>(Workspace()));
        hook.Transform.SetSize({0.2f, 0.4f, 0.5f});
        hook.Hook.HookPart.Set(point);
        hook.Hook.PositionOffset.Set({0.1f, 0.2f, 0.3f});
        Spawn<QVSpecialMesh>(hook).SpecialMeshTransform.Scale.Set({1, 2, 4});
        return hook;
    }
};

TEST_F(BodyTest, FactorsReachTheAvatarAndScaleTheHeadApart) {
    QVAvatar& avatar = AddAvatar();
    QVBodySizeComponent& size = avatar.GetChild<QVBodySize>()->BodySize;
    // Cleared by hand, since only a mark set after this point tells whether a factor caused it.
    avatar.IsMarkRetarget = false;
    size.HeightScale.Set(1);
    EXPECT_FALSE(avatar.IsMarkRetarget) << "an equal factor changes nothing";
    EXPECT_EQ(size.Tag(), 0);
    size.WidthScale.Set(1.2f);
    size.DepthScale.Set(0.9f);
    size.HeightScale.Set(1.1f);
    size.HeadScale.Set(1.5f);
    EXPECT_TRUE(avatar.IsMarkRetarget);
    EXPECT_EQ(avatar.HipHeightScale, 1.1f);

    using BodySizeService::GetBodySizeScale;
    // The head takes its own factor on all axes and ignores the other three. Other parts take
    // width, depth and height as x, y and z in that order, so height acts on z.
    EXPECT_THAT(GetBodySizeScale(*avatar.GetAvatarHead(), size), IsAt(1.5f, 1.5f, 1.5f));
    EXPECT_THAT(GetBodySizeScale(*avatar.GetAvatarChest(), size), IsAt(1.2f, 0.9f, 1.1f));
    // Hook points follow the same split: an earring belongs to the head, a chest point to the
    // body.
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
    // Across, a part grows by body times fat: 1.1 * 1.2 = 1.32. Along z it is body times chest
    // times the limb: 1.1 * 0.9 * 1.3 = 1.287 for the hand, with 0.8 for the leg 0.792 for the
    // foot, and 0.99 for the head, which has no limb factor.
    EXPECT_THAT(scaleOf("LeftHand"), IsAt(1.32f, 1.32f, 1.287f));
    EXPECT_THAT(scaleOf("RightFoot"), IsAt(1.32f, 1.32f, 0.792f));
    EXPECT_THAT(scaleOf("Head"), IsAt(1.32f, 1.32f, 0.99f));
    // The record set the arm to 1.3; both the reloaded entity and the clone are back at 1, the
    // neutral factor.
    EXPECT_EQ(Reloaded(size).BodySize.Arm(), 1);
    EXPECT_EQ(size.Clone().As<QVBodySize>()->BodySize.Arm(), 1);
}

TEST_F(BodyTest, PointsKeepTheirPlaceOnAResizedPart) {
    // Standing off the origin and turned by 70 degrees, the avatar would expose a mix-up of world
    // and local coordinates.
    QVAvatar& avatar = AddAvatar("Avatarshop", {1, 0, 2}, 70);
    QVScenePrimitive& head = *avatar.GetAvatarHead();
    QVBodyPoint* points = avatar.Outfit.Get<QVBodyPoint>();
    const auto fromMiddle = [&] { return avatar.GetSoltByName("HatPoint")->Position() - head.Transform.Position(); };
    const Vector3 before = fromMiddle();
    // A point in the middle of the head would stay there at any size and prove nothing, so it has
    // to lie clearly above.
    ASSERT_GT(before.y, 0.15f);

    // The order matters: the coordinates must be read at the old size. Read after the resize, they
    // would describe the point relative to the larger head and put it back where it was.
    const TemCoords coordinates = BodyPointSevice::GetPointTemCoords(points, head);
    head.Transform.SetSize(head.Transform.Size() * 2);
    BodyPointSevice::SetPointOffset(points, head, coordinates);
    EXPECT_THAT(fromMiddle(), test::IsWithin(0.001f, before * 2));
}

TEST_F(BodyTest, TemplateCoordinatesUseThePartsPointsAndItsExactName) {
    auto& points = Spawn<QVBodyPoint>(Workspace());
    for (int key = 0; key < 7; ++key) points.Head.SetPoint(key, {0, 2, static_cast<float>(key)});
    points.LeftArm.SetPoint(0, {0, 2, 0});
    auto& head = Spawn<QVPart>(Workspace(), "Head");
    head.Transform.SetLocalPosition({0, 1, 0});
    head.Transform.SetScale({2, 2, 2});

    // A coordinate is the point minus the part's position, divided by its scale. With the head at
    // y 1 and scale 2, y 2 becomes (2 - 1) / 2 = 0.5 and z 6 becomes 3.
    TemCoords coordinates = BodyPointSevice::GetPointTemCoords(&points, head);
    EXPECT_THAT(coordinates[0], IsAt(0, 0.5f, 0));
    EXPECT_THAT(coordinates[6], IsAt(0, 0.5f, 3));
    // Writing back reverses this at the new scale: 1 + 0.5 * 4 = 3 for y and 3 * 4 = 12 for z.
    head.Transform.SetScale({4, 4, 4});
    BodyPointSevice::SetPointOffset(&points, head, coordinates);
    EXPECT_THAT(points.Head.Point(0), IsAt(0, 3, 0));
    EXPECT_THAT(points.Head.Point(6), IsAt(0, 3, 12));

    auto& arm = Spawn<QVPart>(Workspace(), "LeftArm");
    arm.Transform.SetScale({1, 1, 1});
    coordinates = BodyPointSevice::GetPointTemCoords(&points, arm);
    EXPECT_THAT(coordinates[0], IsAt(0, 2, 0));
    EXPECT_THAT(coordinates[1], IsAt(0, 0, 0)) << "an arm has one point";

    auto& waist = Spawn<QVPart>(Workspace(), "Waist");
    waist.Transform.SetScale({1, 1, 1});
    // The whole array is filled, but only the entries the part has points for may be taken. The
    // tag then shows bits 0 and 1 and no more.
    coordinates.fill({5, 5, 5});
    BodyPointSevice::SetPointOffset(&points, waist, coordinates);
    EXPECT_THAT(points.Waist.Point(1), IsAt(5, 5, 5));
    EXPECT_EQ(points.Waist.Tag(), 0b11) << "a waist has two points";

    // Names are matched by case. For an unknown name reading gives zeros and writing does nothing,
    // so the head's point stays at y 3; without a point component reading gives zeros as well.
    auto& lower = Spawn<QVPart>(Workspace(), "head");
    EXPECT_THAT(BodyPointSevice::GetPointTemCoords(&points, lower)[0], IsAt(0, 0, 0));
    BodyPointSevice::SetPointOffset(&points, lower, coordinates);
    EXPECT_THAT(points.Head.Point(0), IsAt(0, 3, 0));
    EXPECT_THAT(BodyPointSevice::GetPointTemCoords(nullptr, head)[0], IsAt(0, 0, 0));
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
    // The offset of 1 along x is kept through sleep and waking, on top of the part at y 5.
    EXPECT_THAT(point.Transform.WorldPosition(), IsAt(1, 5, 0));

    // The model is in the workspace, but it is no part, so the attachment sleeps under it.
    point.SetParent(&Spawn<QVModel>(Workspace()));
    EXPECT_FALSE(point.IsActive);
}

TEST_F(BodyTest, TheControllerStretchesAnAnimatedBoneOnceAndKeepsTheFootDown) {
    Node& top = Node::Create("Top");
    Node& hips = Node::Create("Hips", &top);
    Node& foot = Node::Create("Foot", &hips);
    // Stands in for an animation, which writes the bones' local positions anew. The controller has
    // to adjust what was written last.
    const auto animate = [&] {
        hips.SetLocalPosition({0, 1, 0});
        foot.SetLocalPosition({0, -1, 0});
    };
    animate();
    auto& controller = top.AddComponent<BodySizeController>();
    controller.SetAdjustCenter("Hips", "Foot");
    controller.AddAdjustPos("Legs", "Foot", 2);
    controller.AddAdjustScale("Legs", "Foot", 2, EScaleDir::XZ);
    // A bone that is not in the hierarchy must not disturb the others.
    controller.AddAdjustPos("Legs", "Missing", 2);
    controller.DoAdjust("Legs", 0);
    controller.DoAdjust("Legs", 3);
    // Nothing animates the bones between these two frames. A controller that multiplied its own
    // result would take the foot from -3 to -9 in the second one.
    test::StepFrames(2);
    EXPECT_THAT(foot.LocalPosition(), IsAt(0, -3, 0));
    EXPECT_THAT(foot.LocalScale(), IsAt(3, 1, 3));

    animate();
    test::StepFrames(1);
    // The stretched leg reaches 3 down instead of 1, so the hips rise from 1 to 3 and the foot
    // stays at height 0.
    EXPECT_THAT(hips.Position(), IsAt(0, 3, 0));
    EXPECT_THAT(foot.Position(), IsAt(0, 0, 0));
}

TEST_F(BodyTest, HooksAreSizedForTheirBodyPointFromTheirFirstSizeAndGivenItBack) {
    QVAvatar& avatar = AddAvatar();
    QVBodySizeComponent& size = avatar.GetChild<QVBodySize>()->BodySize;
    size.HeightScale.Set(2);
    size.HeadScale.Set(3);
    const struct {
        HookHumanoidBodyPart point;
        Vector3 scale;
    } cases[] = {{HookHumanoidBodyPart::ChestPoint, {1, 1, 2}}, {HookHumanoidBodyPart::HatPoint, {3, 3, 3}}};
    for (const auto& [point, scale] : cases) {
        SCOPED_TRACE(static_cast<int>(point));
        QVHook& hook = AddHook(point);
        const QVSpecialMesh& mesh = *hook.GetChild<QVSpecialMesh>();
        // Reverting a hook that was never fitted must leave it alone and must not record a size
        // for it.
        BodySizeFitting::RevertHookWitOriginalSize(hook);
        EXPECT_THAT(hook.Transform.Size(), IsAt(0.2f, 0.4f, 0.5f));
        EXPECT_EQ(BodySizeFitting::FindOriginalSize(hook), nullptr);

        // Fitting again starts from the first size and does not compound.
        for (int time = 0; time < 2; ++time) BodySizeFitting::AdjustHookSingleWithOriginalSize(avatar, hook);
        // With the chest scale, z goes from 0.5 to 1 on both passes; a fit that started from the
        // last result would reach 2. Offset and mesh are scaled by the same vector as the size.
        EXPECT_THAT(hook.Transform.Size(), test::IsWithin(1e-5f, Vector3::Scale({0.2f, 0.4f, 0.5f}, scale)));
        EXPECT_THAT(hook.Hook.PositionOffset(), test::IsWithin(1e-5f, Vector3::Scale({0.1f, 0.2f, 0.3f}, scale)));
        EXPECT_THAT(mesh.SpecialMeshTransform.Scale(), test::IsWithin(1e-5f, Vector3::Scale({1, 2, 4}, scale)));

        BodySizeFitting::RevertHookWitOriginalSize(hook);
        EXPECT_THAT(hook.Transform.Size(), IsAt(0.2f, 0.4f, 0.5f));
        EXPECT_THAT(hook.Hook.PositionOffset(), IsAt(0.1f, 0.2f, 0.3f));
        EXPECT_THAT(mesh.SpecialMeshTransform.Scale(), IsAt(1, 2, 4));
        // The first size is still remembered after the revert, so a later fit starts from it
        // again.
        EXPECT_NE(BodySizeFitting::FindOriginalSize(hook), nullptr);
    }
}

TEST_F(BodyTest, ATakenToolsHookFitsItsHolderAndIsGivenBackItsSizeWhenPutDown) {
    QVAvatar& avatar = AddAvatar();
    avatar.GetChild<QVBodySize>()->BodySize.HeightScale.Set(2);
    QVHook& hook = AddHook(HookHumanoidBodyPart::RightPalmPoint);
    hook.IsCreateByServer = true;
    // A tool cannot be picked up for a while, so the clock is moved just past that time before the
    // touch.
    test::StepSeconds(QVTool::kPickUpBlockSeconds + 0.1);

    // The touch is announced directly instead of being brought about by moving bodies. The
    // assertion after it makes sure the avatar really took the tool.
    PhysicsHooks::Get().hookTouched.Emit(hook, *avatar.GetBodyPart(BodySlot::RightHand));
    ASSERT_EQ(hook.GetParent()->GetParent(), &avatar);
    // The palm follows the body factors, of which only height is changed: z goes from 0.5 to 1,
    // and the offset's z from 0.3 to 0.6.
    EXPECT_THAT(hook.Transform.Size(), IsAt(0.2f, 0.4f, 1));
    EXPECT_THAT(hook.Hook.PositionOffset(), IsAt(0.1f, 0.2f, 0.6f));

    hook.GetParent()->SetParent(&Workspace());
    EXPECT_THAT(hook.Transform.Size(), IsAt(0.2f, 0.4f, 0.5f));
    EXPECT_THAT(hook.Hook.PositionOffset(), IsAt(0.1f, 0.2f, 0.3f));
}

}  // namespace
}  // namespace qv
