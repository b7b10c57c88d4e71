/*
 * Runs Lua against the CoreFunction facade and checks which names each kind of state can reach and
 * what the calls do to the C++ side. Most tests run a script in the server's or client's state
 * through the avatar fixture and compare the printed text, where tabs part the values of one print
 * and a bar parts the prints. One test builds an Application state of its own and calls its global
 * functions. OriginInput, GridSize and the player registry belong to the process and outlive a
 * test, so tests set them to a known value first or reset them at the end.
 */
#include <gtest/gtest.h>

#include "app/shell/bindings/bindings.h"
#include "app/tools/scene_view/grid_gizmo.h"
#include "characters/avatar/avatar.h"
#include "characters/avatar/commands/born_effect.h"
#include "characters/avatar/commands/move_commands.h"
#include "characters/players/player.h"
#include "characters/players/players_module.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/hierarchy/look_ups.h"
#include "core/runtime/app_const.h"
#include "core/runtime/layer_define.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "fixtures/avatar/avatar_test.h"
#include "fixtures/render/stage.h"
#include "net/room/player_mgr.h"
#include "net/web/data_store.h"
#include "scripting/host/lua/binder.h"
#include "scripting/host/lua/ref.h"
#include "scripting/host/lua/value_types.h"
#include "scripting/host/states/lua_service.h"
#include "world/parts/part.h"

namespace qv {
namespace {

// One function joins the three sets, so that the map states, which get it through LuaService, and
// the Application state, which a test builds by hand, are bound alike. What differs between them
// then comes from the type of the state and not from the list of calls here.
void BindFacade(lua::Binder& binder) {
    BindCoreFunction(binder);
    BindCoreFunctionWorld(binder);
    BindAvatarCommands(binder);
}

// Adds the facade to the states in which the avatar fixture runs its scripts.
class CoreFunctionBindings : public test::AvatarTest {
protected:
    // Runs once, before the first fixture of the suite is constructed, so the facade is already
    // registered when a test first runs a script.
    static void SetUpTestSuite() { LuaService::AddBindings(BindFacade); }
};

// Prints each name whose reach differs from what the allow list says.
constexpr const char* kReachCheck = R"(
    local allowed = {
        "GetQVEntityByGuid", "GetWorkSpaceEntity", "GetTeamsEntity", "GetTeamEntities", "GetChildByName",
        "FindFirstChildOfClass", "GetCurrentCamera", "GetCameraRealtimeDistance", "GetCameraFollowPoint",
        "GetLargerstBlockDistance", "GetMainPlayerForwardPosition", "GetPlayerEntityGuid", "GetPlayerAccountId",
        "GetMapSize", "SetMapSize", "PlayBornEffect", "CalcPlayerMass", "SetupMaterialParam", "GetStringList", "GetLine",
        "SetKeyframeTangent", "Move", "MoveTo", "NavigateTo", "Jump", "SeatStateChange", "ResetCarPosition",
        "FireServer",
    }
    local refused = {
        "SetParentWorkSpace", "Clone", "CloneTest", "CreateAttachmentEntity",
        "CreateIEntityByTemplateMotor6DorAttachMent", "UnionModle", "DivisionModle", "RefreshVehicleState",
        "ResetCarPositionFunc", "ForceLeaveSeat", "ForceLeaveCurrState", "PlayerStateChange",
        "ServerPlayerStateExitEvent", "ServerPlayerStateEnterEvent", "CopyStarterPackToPlayer", "PlayerReLive",
        "DestoryGameAllEntity", "LoadMap", "ServerLoadRemoteScene", "DowdloadData", "SetAppLocalMode", "ShowGird",
        "IsDestroyAlling", "OriginInput", "GridSize", "SetSkyBoxColor", "GetPing",
    }
    local wrong = {}
    for _, name in ipairs(allowed) do
        if type(CoreFunction[name]) ~= "function" then wrong[#wrong + 1] = "missing " .. name end
    end
    for _, name in ipairs(refused) do
        if CoreFunction[name] ~= nil then wrong[#wrong + 1] = "reached " .. name end
    end
    print(#wrong == 0 and "as listed" or table.concat(wrong, ", ")))";

// An allowed name must be a function, while a refused one must read as nil, so a plain value such
// as GridSize counts as reached too. A name in neither list is not reported: a new binding is
// covered only once it is added to one of them. The script prints the names that differ, so a
// failure says which they are.
TEST_F(CoreFunctionBindings, MapScriptsReachTheListedOperationsAndNoOthers) {
    EXPECT_EQ(RunOnServer(kReachCheck), "as listed");
    EXPECT_EQ(RunOnClient(kReachCheck), "as listed");
}

// Some names that map scripts are refused, such as ShowGird and ServerLoadRemoteScene, must be
// present here, while Clone and Jump must not. What gets bound depends on the type of the state.
TEST_F(CoreFunctionBindings, TheApplicationsModulesHaveTheFormsWithoutObjects) {
    lua::State lua(lua::StateType::Application);
    lua::Binder binder(lua);
    lua::BindValueTypes(binder);
    BindFacade(binder);
    // The chunk only defines the three functions, so nothing is checked until C++ calls them by
    // name below.
    lua.Run(R"(
        function probe()
            local wrong = ""
            local present = { "GetMapSize", "SetMapSize", "PlayBornEffect", "GetPlayerEntityGuid", "Move", "MoveTo",
                "NavigateTo", "RefreshVehicleState", "ResetCarPositionFunc", "ServerLoadRemoteScene", "DowdloadData",
                "GetStringList", "GetLine", "ShowGird", "DestoryGameAllEntity" }
            for i = 1, #present do
                if CoreFunction[present[i]] == nil then wrong = wrong .. present[i] .. " " end
            end
            -- Objects live in the states of the maps.
            local absent = { "GetQVEntityByGuid", "Clone", "Jump" }
            for i = 1, #absent do
                if CoreFunction[absent[i]] ~= nil then wrong = wrong .. "has " .. absent[i] .. " " end
            end
            CoreFunction.OriginInput = Vector2(3, 4)
            return wrong .. (CoreFunction.IsDestroyAlling and "tearing down" or "idle")
        end
        function studio() return CoreFunction.StudioCreatePlayer() end
        function writeMask() CoreFunction.CONST_RAYCAST_LAYER = 0 end)",
            "=test");
    // Cleared first, so that the 3 read below can only come from the assignment inside probe.
    CoreFunction::OriginInput = {};
    // The answer is the list of wrong names followed by the state of the teardown flag, so a
    // missing GetLine would give "GetLine idle". Plain "idle" means that no name was wrong and the
    // flag is false.
    EXPECT_EQ(lua::Ref::Global(lua, "probe").Call<std::string>(), "idle");
    EXPECT_FLOAT_EQ(CoreFunction::OriginInput.x, 3);
    // Kept so that the refused write can be shown to have changed nothing, besides having thrown.
    const int32_t mask = CoreFunction::CONST_RAYCAST_LAYER;
    EXPECT_THROW(lua::Ref::Global(lua, "writeMask").Call<void>(), lua::ScriptException)
        << "the raycast mask is read only";
    EXPECT_EQ(CoreFunction::CONST_RAYCAST_LAYER, mask);

    // The editor's test run has the signed-in user as its one player, and forgets whoever played before.
    PlayerMgr::AddPlayer({.Account = "earlier", .PlayerUid = 5});
    // The earlier player is put in the data store as well as the registry, so that both have
    // something to forget: uid 5 must be gone from one, and the other must answer 0 for the
    // account.
    DataStore::Singleton().OnPlayerEnterGame("earlier", "{}", 9);
    // The script gets back the entity guid of the new player, who is registered under uid 1; the
    // checks below tie the two together.
    const auto guid = lua::Ref::Global(lua, "studio").Call<int32_t>();
    EXPECT_FALSE(PlayerMgr::FindByUid(5));
    EXPECT_EQ(DataStore::Singleton().GetPlayerRankParam("earlier"), 0u);
    const Player* player = PlayerMgr::FindByUid(1);
    ASSERT_TRUE(player);
    EXPECT_EQ(PlayerMgr::GetPlayerNum(), 1);
    EXPECT_EQ(player->EntityGuid, guid);
    EXPECT_EQ(player->Account, AppConst().UserId);
    EXPECT_FALSE(player->curSuitItem);
    // The registry is shared by the process, so the studio's player must not be left for the next
    // test.
    PlayerMgr::Reset();
}

TEST_F(CoreFunctionBindings, LookupsGiveTheObjectsOfTheirWorld) {
    QVPart& part = MakeEntity<QVPart>(SERVER_OWNER);
    part.SetName("Crate");
    part.EnterWorld();
    part.SetParent(&Workspace());
    QVPart& lid = MakeEntity<QVPart>(SERVER_OWNER);
    lid.EnterWorld();
    lid.SetParent(&part);
    // Makes the client's workspace, which the last script must find with GetWorkSpaceEntity(2)
    // while its lookups in world 1 come back empty.
    Workspace(CLIENT_OWNER);
    // The world number is 1 for the server and 2 for the client, so the crate's guid is found in
    // world 1 and gives nil in world 2. Names match by case: "Crate" is found and "crate" is not.
    // A class can be given by its name or as a number, and the two list helpers hand out empty
    // lists.
    EXPECT_EQ(RunOnServer(fmt::format(R"(
        local f = CoreFunction
        local workspace = f.GetWorkSpaceEntity(1)
        local crate = f.GetChildByName(workspace, "Crate")
        print(crate == f.GetQVEntityByGuid({0}, 1), f.GetQVEntityByGuid({0}, 2), f.GetChildByName(workspace, "crate"))
        print(f.FindFirstChildOfClass(crate, "Part", false) == f.GetQVEntityByGuid({1}, 1),
            f.FindFirstChildOfClass(crate, 0, false) ~= nil, f.FindFirstChildOfClass(workspace, "Nothing", true))
        print(f.GetStringList().Count, f.GetLine().Count))",
                                      part.GetGuid(), lid.GetGuid())),
              "true\tnil\tnil|true\ttrue\tnil|0\t0");

    // Where both worlds share the process, the client's scripts still hold none of the server's objects.
    EXPECT_EQ(RunOnClient(fmt::format(R"(
        local f = CoreFunction
        print(f.GetQVEntityByGuid({}, 1), f.GetWorkSpaceEntity(1), f.GetTeamsEntity(1), f.GetCurrentCamera(1),
            f.GetTeamEntities(1).Count, f.GetWorkSpaceEntity(2) ~= nil))",
                                      part.GetGuid())),
              "nil\tnil\tnil\tnil\t0\ttrue");
}

// With 0 as the second argument the first curve gains a key, from 2 to 3, and becomes a step:
// still 0 at 0.25 and already 2 at 0.75. With 0.5 the second curve keeps its 2 keys and stays on
// the straight line from 0 to 2, which gives 2 * 0.25 = 0.5. A nil curve is accepted without an
// error.
TEST_F(CoreFunctionBindings, AMapsCurveIsShapedInPlace) {
    EXPECT_EQ(RunOnServer(R"(
        local curve = Curve.New()
        curve:AddKey(0, 0)
        curve:AddKey(1, 2)
        CoreFunction.SetKeyframeTangent(curve, 0, 3, 3)
        print(curve.length, string.format("%g %g", curve:Evaluate(0.25), curve:Evaluate(0.75)))
        local smooth = Curve.New()
        smooth:AddKey(0, 0)
        smooth:AddKey(1, 2)
        CoreFunction.SetKeyframeTangent(smooth, 0.5, 3, 3)
        CoreFunction.SetKeyframeTangent(nil, 0, 3, 3)
        print(smooth.length, string.format("%g", smooth:Evaluate(0.25))))"),
              "3\t0 2|2\t0.5");
}

// Amy is in the registry and has an object under Players, while bob has only the object. The
// entity guid comes from the registry, so bob's is -1, but his account is still found through his
// object. An unknown uid gives an empty account and not nil.
TEST_F(CoreFunctionBindings, PlayersAreFoundByTheirUid) {
    RegisterPlayerClasses();
    PlayerMgr::AddPlayer({.Account = "amy", .PlayerUid = 7, .EntityGuid = 4242});
    for (const auto& [uid, account] : {std::pair{3, "bob"}, {7, "amy"}}) {
        QVPlayer& player = MakeEntity<QVPlayer>(SERVER_OWNER);
        player.Player.PlayerUid.Set(uid);
        player.Player.Account.Set(account);
        player.EnterWorld();
        player.SetParent(&Root(FrameWorkType::Players));
    }
    EXPECT_EQ(RunOnServer(R"(
        local f = CoreFunction
        print(f.GetPlayerEntityGuid(7), f.GetPlayerEntityGuid(3), f.GetPlayerAccountId(7), f.GetPlayerAccountId(3),
            f.GetPlayerAccountId(8) == ""))"),
              "4242\t-1\tamy\tbob\ttrue")
        << "the registry knows the avatar of uid 7 alone";
    PlayerMgr::Reset();
}

TEST_F(CoreFunctionBindings, TheGridShowsForAGapAndKeepsTheLastOne) {
    // The size is static and may hold what an earlier test left, so it starts from a known value.
    CoreFunction::GridSize = 0;
    CoreFunction::ShowGird(false);
    EXPECT_EQ(Scene::FindNode("Grid"), nullptr) << "nothing to hide before it is made";
    // Of the two numbers it is the second, 4, that GridSize keeps.
    CoreFunction::ShowGird(10, 4);
    // The same pointer serves for the rest of the test, so hiding has to deactivate the node and
    // showing has to reuse it; destroying it would leave the pointer dangling.
    Node* grid = Scene::FindNode("Grid");
    ASSERT_TRUE(grid);
    EXPECT_TRUE(grid->IsActiveSelf());
    EXPECT_EQ(CoreFunction::GridSize, 4);
    CoreFunction::ShowGird(0);
    EXPECT_FALSE(grid->IsActiveSelf());
    EXPECT_EQ(CoreFunction::GridSize, 4) << "a gap of 0 hides it and keeps the last gap";
    CoreFunction::ShowGird(true);
    EXPECT_TRUE(grid->IsActiveSelf());
    CoreFunction::ShowGird(false);
    EXPECT_FALSE(grid->IsActiveSelf());
}

TEST_F(CoreFunctionBindings, AMoveKeepsItsRawInputForTheFacadesValue) {
    const QVAvatar& avatar = AddAvatar(SERVER_OWNER);
    CoreFunction::OriginInput = {};
    // The two vectors of Move differ so that the checks can tell which one is kept: it is the
    // second, (0.5, 0.25), and not the direction (0, 1). Both MoveTo calls return 1, one for an
    // unknown guid and one for the server's avatar looked up in world 2.
    EXPECT_EQ(RunOnServer(fmt::format(R"(
        CoreFunction.Move({}, Vector2(0, 1), Vector2(0.5, 0.25), false, 1)
        print(CoreFunction.MoveTo(12345, -1, Vector3(0, 0, 0), 0, 0, 1), CoreFunction.MoveTo({}, -1, Vector3(), 0, 0, 2)))",
                                      avatar.GetGuid(), avatar.GetGuid())),
              "1\t1")
        << "no such object, and none in the client's world";
    EXPECT_FLOAT_EQ(CoreFunction::OriginInput.x, 0.5f);
    EXPECT_FLOAT_EQ(CoreFunction::OriginInput.y, 0.25f);
}

TEST_F(CoreFunctionBindings, TheSpawnEffectFollowsPlayWhileTheAvatarLives) {
    const test::Stage stage;  // The effect's particles are made only where something is drawn.
    QVAvatar& avatar = AddAvatar(SERVER_OWNER);
    Node* effect = avatar.Humanoid.Effect();
    // The effect is already there, inactive, when the avatar is added, so playing it only has to
    // switch the node on or off.
    ASSERT_TRUE(effect);
    ASSERT_EQ(effect->Name(), CoreFunction::kBornEffectName);
    ASSERT_FALSE(effect->IsActiveSelf());
    avatar.AvatarHeadScale = 1.5f;
    // A bool is formatted as true or false, which Lua reads as its own literal.
    const auto play = [&](bool shown) {
        RunOnServer(fmt::format("CoreFunction.PlayBornEffect({}, {}, 1)", avatar.GetGuid(), shown));
    };

    play(true);
    EXPECT_TRUE(effect->IsActiveSelf());
    // The offset shrinks as the head grows: with a head scale of 1.5 it is 1.4 - 0.9 = 0.5.
    EXPECT_FLOAT_EQ(effect->LocalPosition().x, 1.4f - 0.6f * 1.5f);
    play(false);
    EXPECT_FALSE(effect->IsActiveSelf());

    // The effect was switched off just above, so it would show again here if the call did not look
    // at the health.
    avatar.Humanoid.Health.Store(0);
    play(true);
    EXPECT_FALSE(effect->IsActiveSelf()) << "no effect for the dead";
    EXPECT_EQ(Output(), "");
}

}  // namespace
}  // namespace qv
