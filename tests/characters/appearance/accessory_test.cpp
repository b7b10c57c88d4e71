/*
 * Checks what happens to an accessory and its hooks as the accessory changes parents. Setting the
 * parent drives everything: under an avatar the hooks hang on body points and the avatar's outfit
 * lists the accessory; away from it they return to the owner's root, collide again and get their
 * first size back. The tests change the parent and then compare the entity side, such as lists and
 * holder, with the engine side, such as node parent, layer and position. Most start from AddHat,
 * which hands out the hook, and climb to the accessory through AccessoryOf.
 */
#include "characters/appearance/accessory.h"

#include "characters/appearance/body_size_fitting.h"
#include "characters/avatar/outfit/body_size.h"
#include "characters/tools/hook.h"
#include "characters/tools/tool_entity_service.h"
#include "core/object_model/entity_cloning.h"
#include "core/object_model/guid_helper.h"
#include "core/object_model/placed/engine_object_factory.h"
#include "core/runtime/layer_define.h"
#include "dressed_test.h"
#include "world/joints/joints_module.h"
#include "world/joints/welds/split_joint.h"
#include "world/joints/welds/split_parent.h"
#include "world/parts/part.h"

namespace qv {
namespace {

using test::IsAt;

class AccessoryTest : public DressedTest {
protected:
    /// An accessory with one hook for the hat's point, lying in the workspace.
    static QVHook& AddHat(const QVEntity& parent) {
        // The hook is a child of the accessory, and the accessory a child of the given parent.
        // With an avatar as that parent, the hat is worn once this returns.
        auto& hat = Spawn<QVAccessory>(parent);
        auto& hook = Spawn<QVHook>(hat, "Brim");
        hook.Transform.SetSize({0.3f, 0.1f, 0.3f});
        hook.Hook.HookPart.Set(HookHumanoidBodyPart::HatPoint);
        return hook;
    }

    // The cast is unchecked, so the hook's parent has to be an accessory, as it is for hooks made
    // by AddHat.
    static QVAccessory& AccessoryOf(const QVHook& hook) { return *static_cast<QVAccessory*>(hook.GetParent()); }

    // Hanging takes three things together: the hook's node sits under the avatar's hat point, is
    // on the avatar layer and does not collide. A hook without a node does not hang.
    static bool HangsOn(const QVHook& hook, QVAvatar& avatar) {
        const Node* node = hook.GetGameObject();
        return node && node->Parent() == avatar.GetSoltByName("HatPoint") &&
               node->Layer() == LayerDefine::AvatarLayer && !hook.PhysicsProperty.CanCollide();
    }
};

TEST_F(AccessoryTest, AWornHatHangsOnItsPointAndLandsInFrontOfItsAvatarWhenTakenOff) {
    QVAvatar& avatar = AddAvatar("Avatarshop", {2, 0, 1}, 90);
    QVHook& hook = AddHat(Workspace());
    QVAccessory& hat = AccessoryOf(hook);
    EXPECT_THAT(hat.Hooklist(), testing::ElementsAre(&hook));

    hat.SetParent(&avatar);
    EXPECT_THAT(avatar.Outfit.AvatarAccessoryList(), testing::ElementsAre(&hat));
    EXPECT_EQ(hat.HolderAvatar(), &avatar);
    EXPECT_TRUE(HangsOn(hook, avatar));

    // Taken while the hat is still worn, as the place where it is expected to land.
    const Vector3 ahead = CoreFunction::GetMainPlayerForwardPosition(avatar);
    hat.SetParent(&Workspace());
    EXPECT_TRUE(avatar.Outfit.AvatarAccessoryList().empty());
    EXPECT_EQ(hat.HolderAvatar(), nullptr);
    const Node* node = hook.GetGameObject();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->Parent(), &EngineObjectFactory::GetRoot(SERVER_OWNER));
    EXPECT_EQ(node->Layer(), LayerDefine::DefaultLayer);
    EXPECT_TRUE(hook.PhysicsProperty.CanCollide());
    EXPECT_THAT(hook.Transform.WorldPosition(), test::IsWithin(1e-4f, ahead));
    // The avatar stands at x 2, z 1 and is turned by 90 degrees, so ahead is along x: one unit on
    // gives x 3 with z still 1.
    EXPECT_THAT(ahead, test::IsWithin(1e-4f, Vector3{3, avatar.Transform.WorldPosition().y, 1}));

    // Putting it on again shows that taking it off left nothing behind that keeps the hook from
    // hanging.
    hat.SetParent(&avatar);
    EXPECT_TRUE(HangsOn(hook, avatar));
}

TEST_F(AccessoryTest, TheHumanoidHangsWhatItsAvatarWearsBackOnItsPoints) {
    QVAvatar& avatar = AddAvatar();
    QVHook& hook = AddHat(avatar);
    ASSERT_TRUE(HangsOn(hook, avatar));
    // Moves only the engine node and leaves the entity's parent alone, so the avatar still wears
    // the hat while its hook hangs elsewhere. The assertion after it makes sure that AttachHook
    // has something to repair.
    EngineObjectFactory::SetParent(hook.GetGameObject(), hook.owner);
    ASSERT_FALSE(HangsOn(hook, avatar));

    avatar.Humanoid.AttachHook();
    EXPECT_TRUE(HangsOn(hook, avatar));
}

TEST_F(AccessoryTest, ADroppedHookGetsItsFirstSizeBack) {
    QVAvatar& avatar = AddAvatar();
    avatar.GetChild<QVBodySize>()->BodySize.HeadScale.Set(2);
    QVHook& hook = AddHat(avatar);
    BodySizeFitting::AdjustHookWithOriginalSize(avatar);
    // A hat point follows the head factor on all three axes: 0.3, 0.1, 0.3 times 2. Leaving the
    // avatar must undo this, or the hat would grow with each wearer.
    EXPECT_THAT(hook.Transform.Size(), IsAt(0.6f, 0.2f, 0.6f));
    AccessoryOf(hook).SetParent(&Workspace());
    EXPECT_THAT(hook.Transform.Size(), IsAt(0.3f, 0.1f, 0.3f));
}

TEST_F(AccessoryTest, FromAnythingButAnAvatarItsHooksAreFreedWhereTheyAre) {
    auto& model = Spawn<QVModel>(Workspace());
    QVHook& hook = AddHat(model);
    // A place far from the origin, so that a hook moved to a default position would be noticed.
    // Only a hat taken from an avatar is put in front of someone.
    hook.Transform.SetWorldPosition({5, 2, 5});
    QVToolEntityService::SetAllChildsColliderValue(hook, true);

    AccessoryOf(hook).SetParent(&Workspace());
    EXPECT_TRUE(hook.PhysicsProperty.CanCollide());
    EXPECT_EQ(hook.GetGameObject()->Parent(), &EngineObjectFactory::GetRoot(SERVER_OWNER));
    EXPECT_THAT(hook.Transform.WorldPosition(), IsAt(5, 2, 5));
}

TEST_F(AccessoryTest, AWeldedHookTakesItsWholeAssemblyAlong) {
    RegisterJointClasses();
    QVAvatar& avatar = AddAvatar();
    QVHook& hook = AddHat(Workspace());
    QVAccessory& hat = AccessoryOf(hook);
    auto& feather = Spawn<QVPart>(hat, "Feather");
    feather.Transform.SetWorldPosition({0, 0.2f, 0});
    auto& weld = MakeEntity<QVSplitJoint>(SERVER_OWNER);
    // The weld joins the feather, its parent, to the hook, its target. Target and tree id are set
    // before it enters the world, and ExecuteSplitTree then builds the assembly that both parts
    // belong to.
    weld.joint.ConnectedTarget.Set(hook.GetGuid());
    weld.joint.SplitTreeGuid.Set(GuidHelper::CreateGuid());
    weld.EnterWorld();
    weld.SetParent(&feather);
    QVSplitParent::ExecuteSplitTree(SERVER_OWNER);
    ASSERT_NE(hook.SplitParent(), nullptr);

    hat.SetParent(&avatar);
    test::StepFrames(2);
    const Vector3 ahead = CoreFunction::GetMainPlayerForwardPosition(avatar);
    hat.SetParent(&Workspace());
    // Asked for again after the move instead of being kept from before. The position is checked on
    // the assembly, because welded parts move with it and not on their own.
    const WeldedAssembly* assembly = hook.SplitParent();
    ASSERT_NE(assembly, nullptr);
    EXPECT_EQ(assembly->GetGameObject()->Parent(), &EngineObjectFactory::GetRoot(SERVER_OWNER));
    EXPECT_THAT(assembly->Transform.WorldPosition(), test::IsWithin(1e-4f, ahead));
    EXPECT_TRUE(hook.PhysicsProperty.CanCollide() && feather.PhysicsProperty.CanCollide());
    // The feather is no hook, yet it has to leave the avatar layer with the rest of its assembly.
    EXPECT_EQ(feather.GetGameObject()->Layer(), LayerDefine::DefaultLayer);
}

TEST_F(AccessoryTest, KeepsTheAvatarsListInStepWithItsParent) {
    QVAvatar& first = AddAvatar();
    QVAvatar& second = AddAvatar("Avatarshop", {3, 0, 0});
    QVAccessory& hat = AccessoryOf(AddHat(first));
    EXPECT_TRUE(first.Outfit.IsContianAccessory(hat));
    // The copy's list must name the copy's own hat. A list copied as it stands would point at the
    // hat of the first avatar, which must keep its single entry.
    auto& copy = *CoreFunction::Clone(first, &Workspace())->As<QVAvatar>();
    QVAccessory* copied = copy.GetChild<QVAccessory>();
    ASSERT_NE(copied, nullptr);
    EXPECT_THAT(copy.Outfit.AvatarAccessoryList(), testing::ElementsAre(copied));
    // One hook, not two: cloning must not enter the same hook twice.
    EXPECT_THAT(copied->Hooklist(), testing::SizeIs(1));
    EXPECT_THAT(first.Outfit.AvatarAccessoryList(), testing::ElementsAre(&hat));

    // Without a parent it is still worn; straight to another avatar it is worn by that one only.
    hat.GoTree.ClearParent();
    EXPECT_TRUE(first.Outfit.IsContianAccessory(hat));
    hat.SetParent(&second);
    EXPECT_FALSE(first.Outfit.IsContianAccessory(hat));
    EXPECT_THAT(second.Outfit.AvatarAccessoryList(), testing::ElementsAre(&hat));

    // Destroying a worn hat has to take it off the list, which would otherwise hold a pointer to a
    // dead entity.
    hat.Destroy();
    EXPECT_TRUE(second.Outfit.AvatarAccessoryList().empty());
}

TEST_F(AccessoryTest, WakesOnlyInTheWorkspaceOrOnAnAwakeAvatar) {
    // Server storage keeps its content asleep; the same hat wakes on the move to the workspace
    // without being made anew.
    QVAccessory& hat = AccessoryOf(AddHat(Root(FrameWorkType::ServerStorage)));
    EXPECT_FALSE(hat.IsActive);
    hat.SetParent(&Workspace());
    EXPECT_TRUE(hat.IsActive);
    EXPECT_FALSE(hat.CheckAwake(FrameWorkType::WorkSpace, FrameWorkType::ServerStorage));
}
}  // namespace
}  // namespace qv
