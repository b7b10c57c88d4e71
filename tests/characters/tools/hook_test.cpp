/*
 * Follows a tool and its hook through being touched, taken in hand, put away, dropped and blocked
 * for a while. Most tests run in a server world: they add a tool with AddTool, wait until it may
 * be picked up, and then report a touch or change the tool's parent. The parent decides the rest,
 * for the hook hangs itself on the avatar's body, leaves it again and raises the script events
 * accordingly. Some tests call QVToolEntityService directly to check its single steps. Events are
 * delivered by stepping a frame and cleared by reading them.
 */
#include "characters/tools/hook.h"

#include "characters/avatar/avatar_hooks.h"
#include "characters/players/backpack.h"
#include "characters/players/player.h"
#include "characters/players/players_module.h"
#include "characters/tools/tool.h"
#include "characters/tools/tool_entity_service.h"
#include "characters/tools/tools_module.h"
#include "core/object_model/entity_cloning.h"
#include "core/runtime/layer_define.h"
#include "core/scene_format/legacy/physics_records.h"
#include "fixtures/avatar/avatar_test.h"
#include "fixtures/parts/stand_ins.h"
#include "support/frames.h"
#include "world/joints/joints_module.h"
#include "world/joints/welds/split_joint.h"
#include "world/parts/containers/folder.h"
#include "world/physics/physics_hooks.h"
#include "world/physics/physics_module.h"

namespace qv::test {
namespace {

class HookTest : public AvatarTest {
protected:
    HookTest() {
        RegisterToolClasses();
        // The constructor runs for each test, but ConnectTools must connect its handlers once in
        // the whole process.
        static std::once_flag connected;
        std::call_once(connected, ConnectTools);
    }

    /// A free tool lying in the server's workspace, with one hook.
    static QVHook& AddTool(Vector3 position = {3, 0.5f, 0}, int32_t owner = SERVER_OWNER) {
        // The hook gets its place and its anchor before it enters the world and joins the tool.
        // Being anchored it does not fall, so tests can compare its position exactly, for instance
        // with (7, 3, 0).
        auto& tool = Spawn<QVTool>(Workspace(owner));
        auto& hook = MakeEntity<QVHook>(owner);
        hook.Transform.SetPosition(position);
        hook.PhysicsProperty.Anchored.Set(true);
        hook.EnterWorld();
        hook.SetParent(&tool);
        return hook;
    }

    // Holds just for a hook directly below a tool, as AddTool makes it; the cast is not checked.
    static QVTool& ToolOf(const QVHook& hook) { return *static_cast<QVTool*>(hook.GetParent()); }

    /// A tool that has just been put down cannot be picked up for a while.
    static void WaitForPickUp() { StepSeconds(QVTool::kPickUpBlockSeconds + 0.1); }

    /// Player 5 with a backpack, and the character of it standing at the place.
    struct Bearer {
        QVPlayer& player;
        QVBackpack& backpack;
        QVAvatar& avatar;
    };
    // Player and avatar name each other by guid. A tool can thus find the backpack from the avatar
    // that holds it, and the character from the backpack it lies in.
    Bearer AddBearer(Vector3 at) {
        auto& player = Spawn<QVPlayer>(Root(FrameWorkType::Players));
        player.Player.PlayerUid.Set(5);
        auto& backpack = Spawn<QVBackpack>(player);
        QVAvatar& avatar = AddAvatar(SERVER_OWNER, 5, at);
        avatar.PlayerCharacter.PlayerGuid.Set(player.GetGuid());
        player.Player.CharacterGuid.Set(avatar.GetGuid());
        return {player, backpack, avatar};
    }
};

// Scripts reach a tool's uploaded asset id and its tip as a model's, and a copy of the tool keeps its tip.
TEST_F(HookTest, ScriptsReachTheToolsUploadIdAndTipAndACopyKeepsTheTip) {
    QVTool& tool = ToolOf(AddTool());
    tool.SetValueForLua(UpLoadComponentIndex, 0, std::string("asset-7"));
    tool.SetValueForLua(ToolTipsComponentIndex, 0, std::string("Press E"));
    tool.SetValueForLua(ToolTipsComponentIndex, 1, true);
    EXPECT_EQ(tool.UploadComponent.QvID(), "asset-7");
    EXPECT_EQ(tool.GetValueForLua(UpLoadComponentIndex, 0), PropertyValue(std::string("asset-7")));
    EXPECT_EQ(tool.GetValueForLua(ToolTipsComponentIndex, 0), PropertyValue(std::string("Press E")));
    EXPECT_EQ(tool.GetValueForLua(ToolTipsComponentIndex, 1), PropertyValue(true));

    // The copy is placed in the workspace, beside the original, and is a separate tool with its
    // own tip.
    auto* copy = CoreFunction::Clone(tool, &Workspace())->As<QVTool>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->ToolTips.ToolTips(), "Press E");
    EXPECT_TRUE(copy->ToolTips.IsShow());
}

TEST_F(HookTest, ANewHookHangsFromTheRightPalmAndScriptWritesAreClamped) {
    QVHook& hook = AddTool();
    EXPECT_EQ(hook.Hook.PositionOffset(), Vector3{});
    EXPECT_EQ(hook.Hook.DirectionOffset(), Vector3{});
    EXPECT_EQ(hook.Hook.HookPart(), HookHumanoidBodyPart::RightPalmPoint);
    EXPECT_EQ(hook.Hook.HookPartName(), "RightPalmPoint");
    EXPECT_TRUE(hook.IsA(QVHookIndex) && hook.IsA(QVBasePartIndex));

    // Each axis is limited by itself to ±999: 1500 becomes 999, -2000 becomes -999 and 3 stays.
    hook.SetValueForLua(HookComponentIndex, 0, Vector3{1500, -2000, 3});
    EXPECT_EQ(hook.Hook.PositionOffset(), (Vector3{999, -999, 3}));
    hook.SetValueForLua(HookComponentIndex, 1, Vector3{0, 1000, -5});
    EXPECT_EQ(hook.Hook.DirectionOffset(), (Vector3{0, 999, -5}));

    // A value that names no body point is kept, and its number serves as its name.
    hook.Hook.HookPart.Set(HookHumanoidBodyPart{77});
    EXPECT_EQ(hook.Hook.HookPartName(), "77");
}

TEST_F(HookTest, KeepsItsHolderListsInStepWithItsParent) {
    QVHook& hook = AddTool();
    QVTool& first = ToolOf(hook);
    auto& second = Spawn<QVTool>(Workspace());
    EXPECT_THAT(first.Hooklist(), testing::ElementsAre(&hook));

    hook.SetParent(&second);
    EXPECT_TRUE(first.Hooklist().empty());
    EXPECT_THAT(second.Hooklist(), testing::ElementsAre(&hook));
    EXPECT_EQ(hook.Holder(), &second);

    // A folder is no tool, so the hook has no holder there although it still has a parent.
    hook.SetParent(&Spawn<QVFolder>(Workspace()));
    EXPECT_TRUE(second.Hooklist().empty());
    EXPECT_EQ(hook.Holder(), nullptr);

    hook.SetParent(&second);
    // Destroying the hook takes it off its holder's list too, without a change of parent by the
    // test.
    hook.Destroy();
    EXPECT_TRUE(second.Hooklist().empty());
}

TEST_F(HookTest, ALivingAvatarsTouchTakesTheToolAndHangsItOnItsPalm) {
    RecordEvents(SERVER_OWNER);
    QVAvatar& avatar = AddAvatar(SERVER_OWNER, 5);
    // The body is loaded over the first frames; before that there is no hand to touch with and no
    // palm to hang from.
    StepFrames(3);
    ASSERT_TRUE(avatar.IsHumanLoaded);
    QVHook& hook = AddTool();
    hook.IsCreateByServer = true;
    WaitForPickUp();
    // The whole condition is compared with false, so this demands that the hook has a node and no
    // rigid body.
    ASSERT_NE(hook.PhysicsProperty.Rigidbody() == nullptr && hook.GetGameObject() != nullptr, false);
    EXPECT_EQ(hook.GetOwnerAvatar(true), nullptr);

    // As the collision collector reports a touch in the server world.
    PhysicsHooks::Get().hookTouched.Emit(hook, *avatar.GetBodyPart(BodySlot::RightHand));
    // The tool changes its parent, not the hook, which stays below the tool; the avatar is
    // therefore two levels up.
    ASSERT_EQ(hook.GetParent()->GetParent(), &avatar);
    const std::string tool = std::to_string(ToolOf(hook).GetGuid());
    const std::initializer_list<int> kToolEvents{49, 50, 51};
    StepFrames(1);
    // Event 49 tells of taking in hand, 50 of letting go and 51 of dropping to the ground.
    EXPECT_EQ(Events(kToolEvents), "49 " + tool);
    EXPECT_TRUE(hook.IsEquip());
    EXPECT_EQ(hook.GetOwnerAvatar(true), &avatar);

    const Node* node = hook.GetGameObject();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->Parent()->Name(), "RightPalmPoint");
    // While held, the hook is on the avatar's layer and collides with nothing.
    EXPECT_EQ(node->Layer(), LayerDefine::AvatarLayer);
    EXPECT_EQ(hook.PhysicsProperty.Rigidbody(), nullptr);
    EXPECT_FALSE(hook.PhysicsProperty.CanCollide());

    // The offsets now apply at once, in the palm's space.
    hook.Hook.PositionOffset.Set({0, 0.25f, 0});
    EXPECT_THAT(node->LocalPosition(), IsAt(0, 0.25f, 0));
    // A quarter turn about y carries the forward direction from +z to +x.
    hook.Hook.DirectionOffset.Set({0, 90, 0});
    EXPECT_THAT(node->LocalRotation() * Vector3::Forward(), IsAt(1, 0, 0));

    // Put down, it is an ordinary part again.
    ToolOf(hook).SetParent(&Workspace());
    StepFrames(1);
    EXPECT_EQ(Events(kToolEvents), "50 " + tool + "|51 " + tool);
    EXPECT_FALSE(hook.IsEquip());
    EXPECT_TRUE(hook.PhysicsProperty.CanCollide());
    EXPECT_NE(hook.GetGameObject()->Parent()->Name(), "RightPalmPoint");
}

TEST_F(HookTest, AnAvatarThatTouchesAToolInTheServerWorldPicksItUp) {
    // Here the touch comes from the simulated contact and not from a call by the test.
    ConnectPhysicsOnce();
    AddFloor(SERVER_OWNER);
    QVHook& hook = AddTool({0, 1, 0});
    hook.IsCreateByServer = true;
    // The wait comes before the avatar is added, which then appears right where the tool is. The
    // check below shows that the tool was still lying free.
    WaitForPickUp();
    ASSERT_EQ(ToolOf(hook).GetParent(), &Workspace());

    QVAvatar& avatar = AddAvatar(SERVER_OWNER, 5, {0, 0.5f, 0});
    StepFrames(10);
    EXPECT_EQ(ToolOf(hook).GetParent(), &avatar);
}

TEST_F(HookTest, AToolPutDownIsBlockedForAWhileInPlayButNotWhileTheEditorEdits) {
    RunAs(ApplicationType::Studio);
    QVAppService& app = QVAppService::sharedInstance();
    for (const PlayingMode mode : {PlayingMode::nonePlay, PlayingMode::runPlay}) {
        // Set before the tool is spawned, because arriving in the workspace is what blocks it.
        app.IsPlayingMode = mode;
        QVTool& tool = ToolOf(AddTool());
        // What the author wrote is what the editor saves: a tool placed in the edited map stays free.
        EXPECT_EQ(tool.Tool.IsCouldPickUp(), mode == PlayingMode::nonePlay);
        WaitForPickUp();
        EXPECT_TRUE(tool.Tool.IsCouldPickUp());
    }
    // The service is shared by the whole process, so the mode must not leak into the next test.
    app.IsPlayingMode = PlayingMode::nonePlay;
}

TEST_F(HookTest, AClientWorldLeavesPickingUpByTouchToTheServer) {
    ConnectPhysicsOnce();
    RunAs(ApplicationType::Client);
    for (const bool local : {false, true}) {
        QVAppService::sharedInstance().IsLocalMode = local;
        // The second round takes place 10 away from the first, so that its avatar cannot touch the
        // tool left over there.
        const float x = local ? 10 : 0;
        AddFloor(CLIENT_OWNER);
        // As a room's client gets it from the server; a local game's client world too, whose server world decides.
        QVHook& hook = AddTool({x, 1, 0}, CLIENT_OWNER);
        hook.IsCreateByServer = !local;
        WaitForPickUp();

        AddAvatar(CLIENT_OWNER, local ? 6 : 5, {x, 0.5f, 0});
        // As many frames as the server world above needs for a pick-up, so a tool still lying
        // there was really left alone.
        StepFrames(10);
        EXPECT_EQ(ToolOf(hook).GetParent(), &Workspace(CLIENT_OWNER)) << local;
    }
}

TEST_F(HookTest, TouchesTakeOneToolAtATimeAndOnlyFromLivingBodyParts) {
    QVAvatar& one = AddAvatar(SERVER_OWNER, 5);
    QVAvatar& other = AddAvatar(SERVER_OWNER, 6, {6, 0, 0});
    StepFrames(3);
    QVHook& first = AddTool();
    QVHook& second = AddTool({-3, 0.5f, 0});
    QVHook& third = AddTool({0, 0.5f, 3});
    WaitForPickUp();

    // The workspace is not a body part, so this touch does nothing.
    first.EquipHook(&Workspace());
    EXPECT_EQ(ToolOf(first).GetParent(), &Workspace());

    first.EquipHook(one.GetBodyPart(BodySlot::LeftFoot));
    // This touch comes in the same frame as the successful one before it and is refused, although
    // it is another avatar and another tool. Two frames later the same touch succeeds.
    second.EquipHook(other.GetBodyPart(BodySlot::LeftFoot));
    EXPECT_EQ(ToolOf(first).GetParent(), &one);
    EXPECT_EQ(ToolOf(second).GetParent(), &Workspace());

    StepFrames(2);
    second.EquipHook(other.GetBodyPart(BodySlot::LeftFoot));
    EXPECT_EQ(ToolOf(second).GetParent(), &other);

    // The pause lets the last pick-up pass, so that the refusal below is not owed to it but to the
    // avatar's death.
    StepFrames(2);
    other.Humanoid.Health.Set(0);
    third.EquipHook(other.GetBodyPart(BodySlot::Head));
    EXPECT_EQ(ToolOf(third).GetParent(), &Workspace());
}

TEST_F(HookTest, AToolThatTheBackpackHasNoRoomForStaysButItsHookIsFittedToWhoeverTouchedIt) {
    RegisterPlayerClasses();
    auto& player = Spawn<QVPlayer>(Root(FrameWorkType::Players));
    player.Player.PlayerUid.Set(5);
    Spawn<QVBackpack>(player);
    // With no cells at all, the backpack has no room for even one tool.
    Root(FrameWorkType::StarterPack).As<QVStarterPack>()->BackpackInit.BackpackCellCount.Set(0);
    QVAvatar& avatar = AddAvatar(SERVER_OWNER, 5);
    avatar.PlayerCharacter.PlayerGuid.Set(player.GetGuid());
    StepFrames(3);
    QVHook& hook = AddTool();
    WaitForPickUp();

    std::vector<std::pair<const QVAvatar*, const QVHook*>> fitted;
    auto& fit = AvatarHooks::Get().fitHookToBodySize;
    // The shared function is swapped for one that records who was fitted with what. It captures a
    // local list by reference, so the kept one has to be put back before the test ends.
    const auto kept = std::exchange(fit, [&](const QVAvatar& who, QVHook& what) { fitted.emplace_back(&who, &what); });
    hook.EquipHook(avatar.GetBodyPart(BodySlot::LeftFoot));
    fit = kept;
    EXPECT_EQ(ToolOf(hook).GetParent(), &Workspace());
    EXPECT_THAT(fitted, testing::ElementsAre(std::pair(&avatar, &hook)));
}

TEST_F(HookTest, WhenItsWearerDiesAHookGoesOnWithTheHandThatHeldIt) {
    QVAvatar& avatar = AddAvatar(SERVER_OWNER, 5);
    StepFrames(3);
    QVHook& hook = AddTool();
    WaitForPickUp();
    // The touching part does not decide where the hook goes: the chest touches, but the hook hangs
    // from the palm.
    hook.EquipHook(avatar.GetBodyPart(BodySlot::Chest));
    ASSERT_TRUE(hook.IsEquip());
    avatar.Humanoid.Health.Set(0);
    // Health at zero takes effect at once, with no frame stepped: the hook's node is then directly
    // below the right hand's node.
    EXPECT_EQ(hook.GetGameObject()->Parent(), avatar.GetBodyPart(BodySlot::RightHand)->GetGameObject());
}

TEST_F(HookTest, AHookWithoutABodyPointIsNeverWorn) {
    QVAvatar& avatar = AddAvatar(SERVER_OWNER, 5);
    StepFrames(3);
    QVHook& hook = AddTool();
    // Set before the touch, since the body point is looked up when the tool is taken.
    hook.Hook.HookPart.Set(HookHumanoidBodyPart::None);
    WaitForPickUp();
    hook.EquipHook(avatar.GetBodyPart(BodySlot::Chest));
    ASSERT_EQ(ToolOf(hook).GetParent(), &avatar);
    EXPECT_FALSE(hook.IsEquip());
    // With true the avatar counts only if the hook is worn on it; with false it is enough that the
    // tool is below it.
    EXPECT_EQ(hook.GetOwnerAvatar(true), nullptr);
    EXPECT_EQ(hook.GetOwnerAvatar(false), &avatar);
    EXPECT_NE(hook.GetGameObject()->Layer(), LayerDefine::AvatarLayer);
}

TEST_F(HookTest, AnOlderRecordWithTwoEntriesHangsFromTheHead) {
    QVHook& hook = AddTool();
    // Only the offset is filled in; the head point comes from what the older record means when its
    // body point is left as it is.
    legacy::HookComponent old;
    old.PositionOffset = {1, 2, 3};
    ASSERT_TRUE(hook.IComponentToQVComponent(old));
    EXPECT_EQ(hook.Hook.PositionOffset(), (Vector3{1, 2, 3}));
    EXPECT_EQ(hook.Hook.HookPart(), HookHumanoidBodyPart::HeadPoint);
}

TEST_F(HookTest, TheServicesEquipSendsTheOtherToolsBelowTheHumanoidToItsBackpackOrAway) {
    RegisterPlayerClasses();
    auto& player = Spawn<QVPlayer>(Root(FrameWorkType::Players));
    player.Player.PlayerUid.Set(5);
    auto& backpack = Spawn<QVBackpack>(player);
    // The first round has a player with a backpack behind the avatar, the second has nobody, so
    // the other tools have nowhere to go.
    for (const int32_t uid : {5, -1}) {
        SCOPED_TRACE(uid);
        QVAvatar& avatar = AddAvatar(SERVER_OWNER, uid);
        if (uid == 5) avatar.PlayerCharacter.PlayerGuid.Set(player.GetGuid());
        // In a folder, none of them is taken in hand by the move.
        auto& bag = Spawn<QVFolder>(avatar);
        QVHook& held = AddTool();
        ToolOf(held).SetParent(&bag);
        // One tool lies beside the held one and the other a folder deeper, so the whole tree below
        // the avatar must be searched. Handles are used because the tools may be gone after the
        // call, when a plain reference would dangle.
        const Handle<QVTool> others[] = {Handle(Spawn<QVTool>(bag)), Handle(Spawn<QVTool>(Spawn<QVFolder>(bag)))};

        // The tool passed in is the one exception: it stays where it is and is blocked, while the
        // rest are cleared away.
        QVToolEntityService::ToolEquip(held, avatar, ToolOf(held));
        EXPECT_FALSE(ToolOf(held).Tool.IsCouldPickUp());
        EXPECT_EQ(ToolOf(held).GetParent(), &bag);
        for (const Handle<QVTool>& other : others) {
            if (uid == 5) {
                ASSERT_TRUE(other);
                EXPECT_EQ(other->GetParent(), &backpack);
            } else {
                EXPECT_TRUE(!other || other->IsDestroyed()) << "without a backpack it goes";
            }
        }
    }
}

TEST_F(HookTest, AToolsMovesBetweenHandsBackpackAndGroundTellTheScriptsAndPutItDownBeforeItsLastBearer) {
    RegisterPlayerClasses();
    RecordEvents(SERVER_OWNER);
    // The names are bound to references, so the player, the backpack and the avatar can still be
    // changed.
    const auto [player, backpack, first] = AddBearer({4, 0, 0});
    QVAvatar& second = AddAvatar(SERVER_OWNER, -1, {-4, 0, 0});
    StepFrames(3);
    QVTool& hammer = ToolOf(AddTool({7, 3, 0}));
    QVHook& saw = AddTool({9, 3, 0});
    QVTool& sawTool = ToolOf(saw);
    const std::string hammerGuid = std::to_string(hammer.GetGuid());
    const std::string sawGuid = std::to_string(sawTool.GetGuid());
    const std::initializer_list<int> kToolEvents{49, 50, 51};
    hammer.SetParent(&first);
    // Empties the record, so that taking the hammer in hand is not counted among the events
    // checked below.
    Events({});

    // A second tool in the hand sends the first into the backpack of the avatar's player.
    sawTool.SetParent(&first);
    StepFrames(1);
    EXPECT_EQ(hammer.GetParent(), &backpack);
    EXPECT_EQ(first.CurrentTool.Get(), &sawTool);
    // The hammer's letting go is told before the saw's taking, although the saw's move caused
    // both.
    EXPECT_EQ(Events(kToolEvents), "50 " + hammerGuid + "|49 " + sawGuid);

    // Straight from hand to hand: the first avatar lets go, and nobody hears of an unequipping.
    sawTool.SetParent(&second);
    StepFrames(1);
    EXPECT_EQ(first.CurrentTool.Get(), nullptr);
    EXPECT_EQ(second.CurrentTool.Get(), &sawTool);
    EXPECT_EQ(Events(kToolEvents), "49 " + sawGuid);

    // Into a model in the workspace rather than the workspace itself: unequipped but not dropped, and put down before
    // the avatar that held it.
    const Vector3 beforeSecond = CoreFunction::GetMainPlayerForwardPosition(second);
    auto& shelf = Spawn<QVFolder>(Workspace());
    sawTool.SetParent(&shelf);
    StepFrames(1);
    EXPECT_EQ(Events(kToolEvents), "50 " + sawGuid);
    EXPECT_EQ(second.CurrentTool.Get(), nullptr);
    // Being put down blocks the tool even when it lands in a folder and no drop is told.
    EXPECT_FALSE(sawTool.Tool.IsCouldPickUp());
    EXPECT_NEAR(saw.GetGameObject()->Position().x, beforeSecond.x, 1e-3);
    EXPECT_NEAR(saw.GetGameObject()->Position().z, beforeSecond.z, 1e-3);
    // Only x and z match the point exactly; the tool comes out somewhat above it.
    EXPECT_GT(saw.GetGameObject()->Position().y, beforeSecond.y);
    EXPECT_TRUE(saw.PhysicsProperty.CanCollide());

    // Out of the backpack onto the ground: it was in nobody's hand, so nothing is said, and it lands before the
    // player's character.
    const Vector3 beforeFirst = CoreFunction::GetMainPlayerForwardPosition(first);
    hammer.SetParent(&Workspace());
    StepFrames(1);
    // Event 51 stays away as well, although the tool now lies directly in the workspace: it
    // depends on having been held.
    EXPECT_EQ(Events(kToolEvents), "");
    const QVHook& hammerHook = *hammer.Hooklist().front();
    EXPECT_NEAR(hammerHook.GetGameObject()->Position().x, beforeFirst.x, 1e-3);
    EXPECT_NEAR(hammerHook.GetGameObject()->Position().z, beforeFirst.z, 1e-3);
    WaitForPickUp();
    // Both tools were blocked when they were put down, the saw earlier, so one wait frees them
    // both.
    EXPECT_TRUE(hammer.Tool.IsCouldPickUp() && sawTool.Tool.IsCouldPickUp());
}

TEST_F(HookTest, AWeldedHookTakenOutOfTheBackpackIsPutDownOnceItsAssemblyIsBuilt) {
    RegisterPlayerClasses();
    const auto [player, backpack, bearer] = AddBearer({4, 0, 0});
    StepFrames(3);
    QVHook& hook = AddTool({7, 3, 0});
    ToolOf(hook).SetParent(&backpack);
    // While this is set the part counts as waiting for its welds, and the hook puts off being
    // placed.
    hook.PhysicsProperty.IsSplit.Set(true);
    const Vector3 before = CoreFunction::GetMainPlayerForwardPosition(bearer);

    ToolOf(hook).SetParent(&Workspace());
    StepFrames(1);
    EXPECT_THAT(hook.GetGameObject()->Position(), IsAt(7, 3, 0)) << "it waits for its assembly";
    // As the welds do once the assembly has been built.
    hook.PhysicsProperty.IsSplit.Set(false);
    // Now the delayed placing happens, at the point in front of the backpack's owner and not at
    // the hook's own (7, 3, 0).
    hook.RefreshHook();
    EXPECT_NEAR(hook.GetGameObject()->Position().x, before.x, 1e-3);
    EXPECT_NEAR(hook.GetGameObject()->Position().z, before.z, 1e-3);
    EXPECT_TRUE(hook.PhysicsProperty.CanCollide());

    // The point is used once: a later rebuild leaves the part where it is.
    hook.GetGameObject()->SetPosition({0, 9, 0});
    hook.RefreshHook();
    EXPECT_THAT(hook.GetGameObject()->Position(), IsAt(0, 9, 0));
}

TEST_F(HookTest, ThePlayerGetsTheFirstStarterToolsOneForEachCellAsleepAndBlocked) {
    RegisterPlayerClasses();
    auto& pack = static_cast<QVStarterPack&>(Root(FrameWorkType::StarterPack));
    // Three cells for five tools: the copies are a, b and c, in the order of the pack's children.
    pack.BackpackInit.BackpackCellCount.Set(3);
    for (const char* name : {"a", "b", "c", "d", "e"}) Spawn<QVTool>(pack, name);
    auto& player = Spawn<QVPlayer>(Root(FrameWorkType::Players));
    auto& backpack = Spawn<QVBackpack>(player);

    CoreFunction::CopyStarterPackToPlayer(player);
    std::string names;
    for (QVEntity* copy : backpack.GetChildren()) {
        names += copy->Name();
        EXPECT_FALSE(copy->IsActive);
        EXPECT_FALSE(static_cast<QVTool*>(copy)->Tool.IsCouldPickUp());
    }
    EXPECT_EQ(names, "abc");
    EXPECT_EQ(pack.GetChildren().size(), 5u) << "the templates stay";

    pack.BackpackInit.BackpackCellCount.Set(0);
    player.ClearBackPack();
    // The cleared copies get a frame to go, so that an empty backpack afterwards means that
    // nothing was copied with zero cells.
    StepFrames(1);
    CoreFunction::CopyStarterPackToPlayer(player);
    EXPECT_TRUE(backpack.GetChildren().empty());
}

TEST_F(HookTest, TheServicesDropPutsTheToolDownInFrontOfItsFormerHolderAndTellsTheScripts) {
    RecordEvents(SERVER_OWNER);
    QVAvatar& avatar = AddAvatar(SERVER_OWNER, -1, {4, 0, 0});
    StepFrames(3);
    auto& shelf = Spawn<QVFolder>(Workspace());
    // The two former holders show both ways of finding the spot: a folder gives no direction, so
    // the tool goes to the fixed point (0, 0.25, 0), while an avatar gives the point in front of
    // it.
    for (QVEntity* former : {static_cast<QVEntity*>(&shelf), static_cast<QVEntity*>(&avatar)}) {
        QVHook& hook = AddTool({7, 3, 0});
        QVTool& tool = ToolOf(hook);
        // As it is while the tool leaves its holder, when the service drops it.
        tool.GoTree.SetOldParentId(former->GetGuid());
        // Clears what spawning the tool has raised, so that the reads below see the service's own
        // events.
        Events({});
        const std::string guid = std::to_string(tool.GetGuid());
        const Vector3 expected =
            former == &shelf ? Vector3{0, 0.25f, 0} : CoreFunction::GetMainPlayerForwardPosition(avatar);
        QVToolEntityService::ToolDrop(hook, Workspace(), tool);
        // Hook and tool are both moved to the spot, so that the tool's own node does not stay
        // behind.
        EXPECT_THAT(hook.GetGameObject()->Position(), IsAt(expected.x, expected.y, expected.z));
        EXPECT_THAT(tool.GetGameObject()->Position(), IsAt(expected.x, expected.y, expected.z));
        EXPECT_EQ(hook.GetGameObject()->Layer(), LayerDefine::DefaultLayer);
        EXPECT_TRUE(hook.PhysicsProperty.CanCollide());
        EXPECT_EQ(Events({65}), "65 " + guid);
        EXPECT_FALSE(tool.Tool.IsCouldPickUp());
        // Three seconds and a little more, by which the block set by the drop has run out.
        StepSeconds(3.1);
        EXPECT_TRUE(tool.Tool.IsCouldPickUp()) << "picked up again after a while";

        QVToolEntityService::ToolUnEquip(hook, Workspace(), tool);
        // The read above emptied the record, so a 65 here would mean that unequipping had dropped
        // the tool again.
        EXPECT_EQ(Events({65, 66}), "66 " + guid);
    }

    // Without a former holder, nothing is dropped.
    QVHook& lost = AddTool({7, 3, 0});
    // Zero is the guid of no entity, so the drop finds no former holder and leaves the tool where
    // it is.
    ToolOf(lost).GoTree.SetOldParentId(0);
    QVToolEntityService::ToolDrop(lost, Workspace(), ToolOf(lost));
    EXPECT_EQ(Events({65}), "");
    EXPECT_THAT(lost.GetGameObject()->Position(), IsAt(7, 3, 0));
}

TEST_F(HookTest, AWeldedHooksAssemblyIsTakenOutOfPhysicsAndItsJointsToOtherAssembliesGo) {
    RegisterJointClasses();
    auto& assembly = Spawn<StandInAssembly>(Workspace());
    QVHook& hook = AddTool({0, 1, 0});
    QVHook& other = AddTool({1, 1, 0});
    QVHook& loose = AddTool({2, 1, 0});
    assembly.Add(hook);
    assembly.Add(other);

    // True means held, so the parts stop colliding, and false gives their collisions back. Passing
    // one hook reaches its whole assembly.
    QVToolEntityService::SetAllChildsColliderValue(hook, true);
    EXPECT_FALSE(other.PhysicsProperty.CanCollide()) << "the whole assembly is held";
    EXPECT_TRUE(loose.PhysicsProperty.CanCollide());
    // This hook belongs to no assembly, so it alone is changed.
    QVToolEntityService::SetAllChildsColliderValue(loose, true);
    EXPECT_FALSE(loose.PhysicsProperty.CanCollide());
    QVToolEntityService::SetAllChildsColliderValue(hook, false);
    EXPECT_TRUE(hook.PhysicsProperty.CanCollide() && other.PhysicsProperty.CanCollide());

    const auto weldTo = [&](QVScenePrimitive& on, const QVScenePrimitive& target) -> QVSplitJoint& {
        auto& weld = MakeEntity<QVSplitJoint>(SERVER_OWNER);
        // The target is set before the weld is put on its part, so the joint is complete when it
        // arrives there.
        weld.joint.ConnectedTarget.Set(target.GetGuid());
        weld.SetParent(&on);
        return weld;
    };
    // The first weld joins two parts of the assembly, the second leads from it to the loose hook
    // outside.
    QVSplitJoint& inside = weldTo(hook, other);
    QVSplitJoint& outside = weldTo(other, loose);
    EXPECT_TRUE(QVToolEntityService::HasSplitConnectToJoint(inside, &assembly));
    // Without an assembly to look in, no joint counts as connected.
    EXPECT_FALSE(QVToolEntityService::HasSplitConnectToJoint(inside, nullptr));
    // The call destroys a joint only when its target lies outside the given assembly. The inner
    // weld must survive, since it holds the tool itself together.
    QVToolEntityService::DeleConnectJoint(&inside, &assembly);
    QVToolEntityService::DeleConnectJoint(&outside, &assembly);
    EXPECT_FALSE(inside.IsDestroyed());
    EXPECT_TRUE(outside.IsDestroyed());
}

}  // namespace
}  // namespace qv::test
