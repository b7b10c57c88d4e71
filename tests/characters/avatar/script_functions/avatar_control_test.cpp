/*
 * Drives the script functions for input, avatars, the mouse and cameras by running Lua snippets
 * and checking what they print or what they change in the C++ entities. RunOnServer and
 * RunOnClient return the printed text, with tabs between the values of one print and "|" between
 * prints. The last argument of most helper calls picks the world to search: 1 goes with server
 * entities and 2 with client ones. Client requests that must reach the server are caught by a
 * RoomWire, and a test passes them on by hand when it wants the server to act.
 */
#include <gmock/gmock.h>

#include "characters/avatar/seating/seat_messages.h"
#include "characters/avatar/states/player_base_state.h"
#include "characters/avatar/states/player_state_manager.h"
#include "characters/players/backpack.h"
#include "characters/players/player.h"
#include "characters/players/players_module.h"
#include "characters/tools/tool.h"
#include "characters/vehicles/seat.h"
#include "characters/vehicles/vehicles_module.h"
#include "core/runtime/app_service.h"
#include "engine/input/inject.h"
#include "fixtures/avatar/avatar_test.h"
#include "fixtures/avatar/sync_stand_in.h"
#include "fixtures/room/room_wire.h"
#include "net/room/messages/avatar_messages.h"
#include "net/room/messages/vehicle_messages.h"
#include "support/frames.h"
#include "world/input/mouse_service.h"
#include "world/parts/containers/model.h"
#include "world/parts/part.h"
#include "world/physics/physics_module.h"
#include "world/rendering/camera/camera.h"

namespace qv {
namespace {

using input::KeyCode;

class AvatarControlTest : public test::AvatarTest {
protected:
    AvatarControlTest() { ConnectAvatarsToPlayers(); }
};

TEST_F(AvatarControlTest, TheDeviceQueriesReadThisFramesKeysAxesAndTouches) {
    // The second frame matters: W is still held but no longer newly pressed, so IsKeyPress gives
    // true and IsKeyDown gives false. The bare number 119 is refused, and since that pcall is not
    // the last argument, Lua keeps just its first result, the second value printed. Touch indexes
    // -1 and 0 return the very same object, so a script must not take it for a private copy.
    input::inject::Press(KeyCode::W);
    test::StepFrames(2, 0.1);
    EXPECT_EQ(RunOnClient(R"(
        local h = ScriptApiHelper
        print(h.QVInput_IsKeyPress(KeyCode.W), pcall(h.QVInput_IsKeyPress, 119), h.QVInput_IsKeyDown(KeyCode.W),
              h.QVInput_IsKeyPress(KeyCode.S))
        print(h.QVInput_GetAxisRaw(1), h.QVInput_GetAxisRaw(2), h.QVInput_GetAxis(0), h.QVInput_GetAxis(7))
        local held = h.QVInput_GetKeyPressed()
        print(held.Count, held[0] == KeyCode.W, h.QVInput_GetMousePressed().Count)
        local none = h.QVInput_GetTouchByIndex(-1)
        print(rawequal(none, h.QVInput_GetTouchByIndex(0)), none.Count, none[6], h.QVInput_GetTouch(3)[1])
    )"),
              "true\tfalse\tfalse\tfalse|1\t0\t0\t0|1\ttrue\t0|true\t14\t0\t(0, 0)");

    // The release is seen in the next frame, where IsKeyUp holds. With nothing held, the key list
    // is nil and not an empty list, so scripts have to test for nil before reading Count.
    input::inject::ReleaseAll();
    test::StepFrames();
    EXPECT_EQ(RunOnClient("print(ScriptApiHelper.QVInput_GetKeyPressed(), ScriptApiHelper.QVInput_IsKeyUp(KeyCode.W))"),
              "nil\ttrue");
}

TEST_F(AvatarControlTest, MoveSteersTheLocalPlayersAvatarAndJumpAsksForAJump) {
    QVAvatar& mine = AddAvatar(CLIENT_OWNER, kLocalUid);
    QVAvatar& theirs = AddAvatar(CLIENT_OWNER, 2);
    // The second Move has 0/0, a NaN, in its direction. It must still replace the first: the
    // direction becomes zero while the second vector is stored as given, so an avatar is not left
    // walking on old input. The second Jump names the avatar of player 2, which a script on this
    // client may not steer.
    RunOnClient(fmt::format(R"(
        ScriptApiHelper.QVAvatar_Move({0}, Vector2(3, 4), Vector2(0, 2), true, 2)
        ScriptApiHelper.QVAvatar_Move({0}, Vector2(0/0, 1), Vector2(1, 0), true, 2)
        ScriptApiHelper.QVAvatar_Jump({0}, 2) ScriptApiHelper.QVAvatar_Jump({1}, 2)
    )",
                            mine.GetGuid(), theirs.GetGuid()));
    EXPECT_EQ(mine.PhysicMovement.DesDic, Vector2{});
    EXPECT_EQ(mine.PhysicMovement.OriginInput, (Vector2{1, 0}));
    EXPECT_TRUE(mine.PhysicMovement.IsJump);
    EXPECT_FALSE(theirs.PhysicMovement.IsJump);

    // The direction is scaled to length one: (3, 4) has length 5 and becomes (0.6, 0.8).
    // GetMoveDirection returns it in the ground plane, with the second component as z.
    RunOnClient(
        fmt::format("ScriptApiHelper.QVAvatar_Move({}, Vector2(3, 4), Vector2(0, 2), true, 2)", mine.GetGuid()));
    EXPECT_NEAR(mine.PhysicMovement.DesDic.x, 0.6f, 1e-6);
    EXPECT_NEAR(mine.PhysicMovement.DesDic.y, 0.8f, 1e-6);
    EXPECT_EQ(RunOnClient(fmt::format("print(ScriptApiHelper.QVAvatar_GetMoveDirection({}, 2))", mine.GetGuid())),
              "(0.6, 0, 0.8)");
}

TEST_F(AvatarControlTest, TheAvatarsObjectTakesTheSameCommands) {
    QVAvatar& mine = AddAvatar(CLIENT_OWNER, kLocalUid);
    auto& model = Spawn<QVModel>(Workspace(CLIENT_OWNER));
    // The methods of the object take no world number. The last pcall hands a model to the avatar's
    // Move, which must end in a Lua error and not in a call on the wrong class. As the last
    // argument of print, it shows both its false and its message.
    EXPECT_EQ(RunOnClient(fmt::format(R"(
        local me, model = World.Find({}), World.Find({})
        me:Move(Vector2(0, 2), Vector2(0, 1), true)
        me:Jump()
        print(me:GetMoveDirection(), me:GetAccessories()[1], pcall(me.Move, model, Vector2(1, 0), Vector2(1, 0), true))
        me:Heal(-1000))",
                                      mine.GetGuid(), model.GetGuid())),
              "(0, 0, 1)\tnil\tfalse\tbad argument #1 to '?' (Avatar expected, got Object)");
    EXPECT_TRUE(mine.PhysicMovement.IsJump);
    // Heal(-1000) stops at zero, as it does through the helper function.
    EXPECT_EQ(mine.Humanoid.Health(), 0);
}

TEST_F(AvatarControlTest, TheFloorMaterialIsThatOfThePartBelow) {
    QVPart& floor = AddFloor(SERVER_OWNER);
    // The part stores an id, while the script gets two readable strings for it, so the check
    // covers the lookup as well as finding the floor.
    floor.Material.Material.Set("jinshu01");
    const QVAvatar& avatar = AddAvatar(SERVER_OWNER, -1, {0, 0, 0});
    test::StepFrames();
    // The returned list counts from 0, unlike a Lua table: found[0] and found[1] are its two
    // entries.
    EXPECT_EQ(RunOnServer(fmt::format(R"(
        local found = ScriptApiHelper.QVAvatar_GetFloorMaterial({}, 1)
        print(found.Count, found[0], found[1]))",
                                      avatar.GetGuid())),
              "2\tMetal\tBrushed steel");
}

TEST_F(AvatarControlTest, AClientsStopOfAWalkGoesToTheServer) {
    test::RoomWire wire;
    const QVAvatar& mine = AddAvatar(CLIENT_OWNER, kLocalUid);
    // Guid 999 stands for an avatar that does not exist. Its call must send nothing, which
    // ElementsAre proves by allowing exactly one message.
    RunOnClient(fmt::format("ScriptApiHelper.QVAvatar_StopMove({0}, 2) ScriptApiHelper.QVAvatar_StopMove(999, 2)",
                            mine.GetGuid()));
    const auto sent = wire.Take();
    // An assertion and not an expectation, because sent[0] is read next and would be out of range
    // if nothing had been sent.
    ASSERT_THAT(sent,
                testing::ElementsAre(testing::Field(&test::SentMessage::kind, MsgType::MsgTypeCSorSCStopMovingMsg)));
    EXPECT_EQ(sent[0].As<SC_CS_StopMovingMsg>().Guid, mine.GetGuid());
}

TEST_F(AvatarControlTest, TheStateAndItsFlagsAreThoseOfTheStateMachine) {
    test::SyncStandIn sync;
    QVAppService::sharedInstance().PhysicsSimulationEnabled = true;
    AddFloor(SERVER_OWNER);
    // The avatar starts a little above the floor and has to come to rest in state 1 before the
    // jump checks mean anything, hence the wait below.
    QVAvatar& guard = AddAvatar(SERVER_OWNER, -1, {0, 0.5f, 0});
    guard.PlayerStateManager.AvatarStatusSwitch.Set(true);
    const std::string state = fmt::format("print(ScriptApiHelper.QVAvatar_GetCurrentState({}, 1))", guard.GetGuid());
    ASSERT_TRUE(test::StepUntil([&] { return RunOnServer(state) == "1"; })) << "grounded";

    // Sets whether state 2 may be entered, asks for a jump and returns the flag as the script
    // reads it back. fmt writes the bool as true or false, which Lua takes as a literal.
    const auto jump = [&](bool enabled) {
        return RunOnServer(fmt::format(R"(
            local h = ScriptApiHelper
            h.QVAvatar_SetStateEnabled({0}, 2, {1}, 1)
            h.QVAvatar_Jump({0}, 1)
            print(h.QVAvatar_GetStateEnabled({0}, 2, 1)))",
                                       guard.GetGuid(), enabled));
    };
    EXPECT_EQ(jump(false), "false");
    EXPECT_FALSE(guard.PlayerStateManager.FindState(PlayerActionStatus::Jump)->CanEnter());
    // Five frames give a refused jump time to show itself if it were merely delayed. The forbidden
    // state has to block the request, not postpone it.
    test::StepFrames(5);
    EXPECT_EQ(RunOnServer(state), "1") << "a state that may not be entered is not";

    EXPECT_EQ(jump(true), "true");
    // The same request now goes through, so the flag alone made the difference. The number 2 that
    // scripts see is PlayerActionStatus::Jump, as the next check confirms.
    ASSERT_TRUE(test::StepUntil([&] { return RunOnServer(state) == "2"; }));
    EXPECT_EQ(guard.PlayerStateManager.CurrState()->Status(), PlayerActionStatus::Jump);

    // This avatar is simulated elsewhere, so its own state machine does not decide here. The query
    // has to answer with the state set through ChangeUnOwnAuthorityPlayerState, Seat, which
    // scripts see as 4.
    QVAvatar& theirs = AddAvatar(CLIENT_OWNER, 2);
    theirs.IsCreateByServer = true;
    ASSERT_FALSE(theirs.IsOwnAuthority());
    theirs.PlayerStateManager.ChangeUnOwnAuthorityPlayerState(PlayerActionStatus::Seat);
    EXPECT_EQ(RunOnClient(fmt::format("print(ScriptApiHelper.QVAvatar_GetCurrentState({}, 2))", theirs.GetGuid())), "4")
        << "the state that the other side reported";
}

TEST_F(AvatarControlTest, HealingStaysBetweenZeroAndTheMaximumAndTruncates) {
    // Each case starts from 50. A fraction is dropped, so 0.9 leaves 50 and 10.9 gives 60. NaN
    // changes nothing, and infinity stops at 200, the maximum, without overflowing the integer.
    QVAvatar& avatar = AddAvatar();
    struct Case {
        const char* heal;
        int32_t health;
    } cases[] = {{"-1000", 0}, {"0.9", 50}, {"10.9", 60}, {"0/0", 50}, {"math.huge", 200}};
    for (const Case& step : cases) {
        // Without this reset a case would start from the result of the one before, such as 0 after
        // -1000.
        avatar.Humanoid.Health.Set(50);
        RunOnServer(fmt::format("ScriptApiHelper.QVAvatar_Heal({}, {}, 1)", avatar.GetGuid(), step.heal));
        EXPECT_EQ(avatar.Humanoid.Health(), step.health) << step.heal;
    }
    // The last case left 200, so the zero below comes from BeKilled.
    RunOnServer(fmt::format("ScriptApiHelper.QVAvatar_BeKilled({}, 1)", avatar.GetGuid()));
    EXPECT_EQ(avatar.Humanoid.Health(), 0);
}

TEST_F(AvatarControlTest, BuildingARigLeavesTheAvatarOneFreshRetargetObject) {
    QVAvatar& avatar = AddAvatar();
    // Collects the live retarget children. Destroyed ones are skipped, so an old object that is
    // still listed does not count as a second one.
    const auto retargets = [&] {
        std::vector<const QVEntity*> found;
        for (const QVEntity* child : avatar.GetChildren()) {
            if (child->IsKindOf(QVAvatarRetargetIndex) && !child->IsDestroyed()) found.push_back(child);
        }
        return found;
    };
    const std::string build = fmt::format("ScriptApiHelper.QVAvatar_BuildRigByAttachment({}, 1)", avatar.GetGuid());
    RunOnServer(build);
    const std::vector<const QVEntity*> first = retargets();
    ASSERT_EQ(first.size(), 1u);
    RunOnServer(build);
    ASSERT_EQ(retargets().size(), 1u);
    // The second build has to replace the object and not reuse it. Just the addresses are
    // compared, since the first object may be gone by now and must not be read.
    EXPECT_NE(retargets().front(), first.front());
    // A guid that belongs to nothing: the call has to come back without an avatar to work on.
    RunOnServer("ScriptApiHelper.QVAvatar_BuildRigByAttachment(-5, 1)");
}

TEST_F(AvatarControlTest, AToolIsPutAwayInTheBackpackAndStaysInTheHandWithoutOne) {
    QVAvatar& avatar = AddAvatar(SERVER_OWNER, 2);
    auto& tool = Spawn<QVTool>(Workspace());
    // Prints the held tool after equipping and again after unequipping. This test gives the player
    // no backpack, so there is nowhere to put the tool: both prints show the same guid and the
    // avatar stays its parent.
    const std::string equip = fmt::format(R"(
        ScriptApiHelper.QVAvatar_EquipTool({0}, {1}, 1)
        print(ScriptApiHelper.QVAvatar_GetCurrentEquip({0}, 1))
        ScriptApiHelper.QVAvatar_UnEquipTool({0}, 1)
        print(ScriptApiHelper.QVAvatar_GetCurrentEquip({0}, 1)))",
                                          avatar.GetGuid(), tool.GetGuid());
    EXPECT_EQ(RunOnServer(equip), fmt::format("{0}|{0}", tool.GetGuid()));
    EXPECT_EQ(tool.GetParent(), &avatar);
}

TEST_F(AvatarControlTest, QueriesOfAMissingAvatarGiveTheirNoneValues) {
    const QVAvatar& avatar = AddAvatar();
    // An avatar can be absent in two ways: guid 999 is unknown on the server, and the real guid is
    // looked up in world 2, where this avatar does not live. Both rows must be equal. The doubled
    // braces are how fmt writes a single brace for the Lua table.
    EXPECT_EQ(RunOnServer(fmt::format(R"(
        local h = ScriptApiHelper
        for _, guid in ipairs({{ 999, {0} }}) do
            local owner = guid == 999 and 1 or 2
            print(h.QVAvatar_GetSubjectSeat(guid, owner), h.QVAvatar_GetAccessories(guid, owner),
                  h.QVAvatar_GetCurrentEquip(guid, owner), h.QVAvatar_GetStateEnabled(guid, 3, owner),
                  h.QVAvatar_GetPlayerId(guid, owner), h.QVAvatar_GetNetWorkOwner(guid, owner),
                  h.QVAvatar_GetMoveDirection(guid, owner), h.QVAvatar_GetFloorMaterial(guid, owner))
        end)",
                                      avatar.GetGuid())),
              "-1\tnil\t-1\tfalse\tnil\t0\t(0, 0, 0)\tnil|-1\tnil\t-1\tfalse\tnil\t0\t(0, 0, 0)\tnil");
    // An avatar that exists but wears nothing gives an empty list, so nil tells a script that the
    // avatar itself was not found.
    EXPECT_EQ(RunOnServer(fmt::format("print(ScriptApiHelper.QVAvatar_GetAccessories({}, 1).Count)", avatar.GetGuid())),
              "0");
}

TEST_F(AvatarControlTest, AnUnknownCameraSeesNothing) {
    // The ray is still an object with zero origin and direction, so scripts can read its fields
    // without a nil check. A current camera that does not exist is -1.
    EXPECT_EQ(RunOnClient(R"(
        local h = ScriptApiHelper
        local ray = h.CameraUtility_ScreenPointToRay(999, Vector3(1, 2, 0), 2)
        print(h.QVWorkSpace_GetCurrentCamera(2), ray.origin, ray.direction,
              h.CameraUtility_WorldToScreenPoint(999, Vector3(1, 2, 3), 2))
    )"),
              "-1\t(0, 0, 0)\t(0, 0, 0)\t(0, 0, 0)");
}

TEST_F(AvatarControlTest, ThePickFilterKeepsRepeatsAndTheListThatAScriptHoldsFollowsIt) {
    // SetFilter stores 5, 7, 5 as given, and RemoveFilter takes out just the first 5, leaving 7,
    // 5. AddFilter(7) then adds nothing because 7 is present, and AddFilter(9) makes it 7, 5, 9.
    // The list fetched before these calls shows each change, as it is the service's own list.
    EXPECT_EQ(RunOnClient(R"(
        local h = ScriptApiHelper
        h.QVMouse_SetFilter({ 5, 7, 5 })
        local held = h.QVMouse_GetTargetFilterInstance()
        h.QVMouse_RemoveFilter(5)
        print(held.Count, held[0], held[1])
        h.QVMouse_AddFilter(7)
        h.QVMouse_AddFilter(9)
        print(held.Count, held[2], held == h.QVMouse_GetTargetFilterInstance())
    )"),
              "2\t7\t5|3\t9\ttrue");
    EXPECT_THAT(RunOnClient("ScriptApiHelper.QVMouse_AddFilter(1, 2)"),
                testing::HasSubstr("no overload for method takes '2' arguments"));
    // The mouse service is shared by the whole process, so the filter would otherwise carry over
    // into later tests.
    MouseService::ShareInstance().Clear();
}

TEST_F(AvatarControlTest, ACameraTellsHowMuchNearerToItsSubjectItStandsThanItsDistance) {
    auto& subject = Spawn<QVPart>(Workspace(SERVER_OWNER));
    subject.Transform.SetPosition({0, 0, 10});
    auto& camera = Spawn<QVCamera>(Workspace(SERVER_OWNER));
    camera.Camera.Distance.Set(5);
    camera.Camera.Subject.Set(subject.GetGuid());
    auto& idle = Spawn<QVCamera>(Workspace(SERVER_OWNER));
    // Of the four values the first is the real one. The others must be 0: the camera looked up in
    // the wrong world, a camera without a subject, and a guid that belongs to a part.
    const std::string check = fmt::format(R"(
        local h, c = ScriptApiHelper, {}
        print(h.GetLargerstDistanceForLua(c, 1), h.GetLargerstDistanceForLua(c, 2), h.GetLargerstDistanceForLua({}, 1),
              h.GetLargerstDistanceForLua({}, 1)))",
                                          camera.GetGuid(), idle.GetGuid(), subject.GetGuid());
    // Pulled in to 3 of its 5, then standing beyond its distance, then in its subject.
    const std::pair<Vector3, const char*> cases[] = {
        {{0, 0, 7}, "2\t0\t0\t0"}, {{0, 0, 2}, "0\t0\t0\t0"}, {{0, 0, 10}, "5\t0\t0\t0"}};
    // The result is the set distance less the actual one, never below zero. At z = 7 the camera is
    // 3 from the subject at z = 10, so 5 - 3 = 2. At z = 2 it is 8 away, and 5 - 8 is raised to 0.
    for (const auto& [position, expected] : cases) {
        camera.Transform.SetPosition(position);
        EXPECT_EQ(RunOnServer(check), expected) << position.z;
    }
}

TEST_F(AvatarControlTest, AClientReportsOnlyContactsOfItsOwnAvatar) {
    ConnectPhysicsOnce();
    test::RoomWire wire;
    test::RoomWire::AddPlayer(2);
    test::RoomWire::AddPlayer(3);
    const QVAvatar& mine = AddAvatar(SERVER_OWNER, 2);
    const auto& wall = Spawn<QVModel>(Workspace());
    RunOnServer("EventManager.AddEventHandle(58, function(kind, a, b) print('contact', kind, a, b) end)");
    const CS_PlayerCollsionCallBack report{0, mine.GetGuid(), wall.GetGuid(), wall.GetGuid()};
    // Player 3 is in the room as well, so the report is dropped because the avatar belongs to
    // player 2 and not because the sender is unknown. It goes first, so that the empty output can
    // only be due to the refusal.
    test::RoomWire::ToServer(3, MsgType::MsgTypeCsSyncPlayerCollsionCallBackMsg, report);
    EXPECT_EQ(Output(), "");
    test::RoomWire::ToServer(2, MsgType::MsgTypeCsSyncPlayerCollsionCallBackMsg, report);
    EXPECT_EQ(Output(), fmt::format("contact\t0\t{}\t{}", mine.GetGuid(), wall.GetGuid()));
}

TEST_F(AvatarControlTest, AClientsSeatIsAskedOfTheServerWhichSeatsItsAvatar) {
    static std::once_flag connected;
    // The flag is static, so the seating handlers are connected once per process even if this test
    // is repeated.
    std::call_once(connected, ConnectSeating);
    RegisterVehicleClasses();
    test::RoomWire wire;
    AddFloor(SERVER_OWNER);
    QVAvatar& avatar = AddAvatar(SERVER_OWNER, kLocalUid, {3, 0, 0});
    avatar.PlayerStateManager.AvatarStatusSwitch.Set(true);
    test::RoomWire::AddPlayer(kLocalUid, avatar.GetGuid());
    auto& seat = Spawn<QVSeat>(Workspace());
    seat.Transform.SetPosition({0, 0.2f, 0});
    seat.Transform.SetSize({1, 0.4f, 1});
    // The client script below uses the same guids, so the client's counterparts of avatar and seat
    // need a place in the client's workspace first.
    Replicated(avatar).SetParent(&Workspace(CLIENT_OWNER));
    Replicated(seat).SetParent(&Workspace(CLIENT_OWNER));
    test::StepFrames(3);
    // Throws away what the setup sent, so that the next Take holds just the answer to the Sit
    // call.
    wire.Take();

    const std::string sit = fmt::format("ScriptApiHelper.QVAvatar_Sit({}, {}, 2)", avatar.GetGuid(), seat.GetGuid());
    RunOnClient(sit);
    std::vector<test::SentMessage> asked = wire.Take();
    ASSERT_THAT(asked,
                testing::ElementsAre(testing::Field(&test::SentMessage::kind, MsgType::MsgTypeCsCheckHumanoidSeatMsg)));
    EXPECT_EQ(avatar.VehicleState.SeatGuid(), 0) << "nothing is seated before the server decides";
    // Delivers the client's own message unchanged, so the sending and the reading side are checked
    // against each other. Only now may the server seat the avatar.
    test::RoomWire::RawToServer(kLocalUid, asked[0].kind, asked[0].body);
    EXPECT_EQ(RunOnServer(fmt::format("print(ScriptApiHelper.QVAvatar_GetSubjectSeat({}, 1))", avatar.GetGuid())),
              std::to_string(seat.GetGuid()));
}

TEST_F(AvatarControlTest, TheAvatarsAndPlayersModesGoByTheirNamesAndNumbers) {
    RegisterPlayerClasses();
    QVAvatar& avatar = AddAvatar();
    QVPlayer& player = MakeEntity<QVPlayer>(SERVER_OWNER);
    player.EnterWorld();
    player.SetParent(&Root(FrameWorkType::Players));
    // Names are matched without regard to case and read back in their declared spelling. The rows
    // share one avatar and one player and run in order: the last ones expect Ragdoll because
    // EnterLostControl(1) set it and the refused calls after it changed nothing. 0.5 is refused,
    // not rounded to a number that has a name.
    const std::pair<const char*, const char*> cases[] = {
        {"a.State = 'tpos' print(a.State)", "Tpos"},
        {"a.State = 12 print(a.State)", "GetUp"},
        {"a.DeadMode = 'ragdoll' print(a.DeadMode)", "Ragdoll"},
        {"a.LostControlMode = 1 print(a.LostControlMode)", "Ragdoll"},
        {"a.StableMode = 'Soft' print(a.StableMode)", "Soft"},
        {"a.HealthDisplayType = 'changedisplay' print(a.HealthDisplayType)", "ChangeDisPlay"},
        {"p.ControlType = 'TheFirstPerson' print(p.ControlType)", "TheFirstPerson"},
        {"print(pcall(function() a.StableMode = 3 end))",
         "Avatar.StableMode has no value numbered 3; the names are Hard, Middle, Soft"},
        {"print(pcall(function() p.ControlType = 'Top' end))",
         "Player.ControlType has no value named \"Top\"; the names are TheFirstPerson, TheThreePerson"},
        {"a:EnterLostControl('motion') print(a.IsLostControlState, a.LostControlMode)", "true\tMotion"},
        {"a:EnterLostControl(1) print(a.LostControlMode)", "Ragdoll"},
        {"print(pcall(a.EnterLostControl, a, 'Limp'))", "(no value named \"Limp\"; the names are Motion, Ragdoll)"},
        {"print(select(2, pcall(a.EnterLostControl, a, 0.5)), a.LostControlMode)",
         "(no value numbered 0.5; the names are Motion, Ragdoll)\tRagdoll"},
    };
    for (const auto& [code, expected] : cases) {
        // A substring is enough because an error message may carry more text around the part that
        // matters, such as the false from pcall.
        EXPECT_THAT(
            RunOnServer(
                fmt::format("local a, p = World.Find({}), World.Find({}) ", avatar.GetGuid(), player.GetGuid()) + code),
            testing::HasSubstr(expected))
            << code;
    }
    // Read from C++ after all rows: the refused 3 and "Top" have left the values set before them
    // in place.
    EXPECT_EQ(avatar.Humanoid.StableMode(), StableMode::Soft);
    EXPECT_EQ(avatar.Humanoid.HealthDisplayType(), HealthDisplayMode::ChangeDisPlay);
    EXPECT_EQ(player.StarterPlayer.ControlType(), HandleMode::TheFirstPerson);
}

}  // namespace
}  // namespace qv
