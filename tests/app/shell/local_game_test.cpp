/*
 * Plays whole games on a local map inside the test process, a server world and a client world side
 * by side, and checks what they print, log and leave behind. The usual path is to write a map's
 * two main scripts, start the client, step frames until the map is ready, then act and step on
 * until a condition holds. Lines from the scripts of both states gather in one list, `printed`,
 * and some tests push lines of their own into it, so the order of native and Lua events can be
 * compared as one sequence. Singletons carry the game's state, so tests read or change them
 * directly.
 */
#include "app/session/scene_service.h"
#include "app/shell/game_world_controller.h"
#include "app/shell/leaving.h"
#include "app/shell/shell_test.h"
#include "app/shell/teardown.h"
#include "app/ui_kit/panels/load_local_ui_service.h"
#include "characters/players/player.h"
#include "core/helpers/files/zip_writer.h"
#include "core/helpers/sampler.h"
#include "core/object_model/entity.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/hierarchy/root_obj_service.h"
#include "core/object_model/object_hooks.h"
#include "core/runtime/app_const.h"
#include "core/runtime/log_service.h"
#include "engine/audio/source.h"
#include "engine/input/inject.h"
#include "fixtures/legacy/legacy_file.h"
#include "net/room/player_mgr.h"
#include "net/room/socket/socket.h"
#include "net/web/download_data.h"
#include "net/web/store_local.h"
#include "net/web/web_hooks.h"
#include "online/sync/client/client_network_service.h"
#include "online/sync/client/client_room_hooks.h"
#include "scripting/host/events/lua_cmd_service.h"
#include "scripting/host/scripts/script_manager.h"
#include "scripting/host/states/lua_service.h"
#include "scripting/host/states/run_service.h"
#include "world/rendering/sound/audio_source.h"
#include "world/settings/game_setting_service.h"

namespace qv {
namespace {

using testing::ElementsAre;

// Play covers the plain case. A test that must listen during the load, or that brings its own
// archive, calls the steps of Play itself, with its subscriptions or options set before Start.
class LocalGame : public test::ShellTest {
protected:
    // Both scripts are on disk before the map is chosen and the client started. A failed wait
    // returns from this helper only, so a caller goes on to its next line unless it checks for the
    // fatal failure itself, as the test of twenty games does.
    void Play(std::string_view serverScript, std::string_view clientScript = "") {
        Write("map/server/main.lua", serverScript);
        Write("map/client/main.lua", clientScript);
        ChooseLocalMap();
        Start();
        AwaitMap();
    }

    // Listens from the moment of the call, so it has to be called before the load in question
    // completes. That also lets a test call it again after a reset or a new login to wait for the
    // next map.
    void AwaitMap() {
        bool ready = false;
        const Subscription onReady = SceneService::Singleton().MapReady.Connect([&] { ready = true; });
        // A requested stop ends the wait too, so a start that fails is reported at once with its
        // log. The second assertion then tells a stop from a map that is ready.
        ASSERT_TRUE(test::StepUntil([&] { return ready || Outcome::IsStopRequested(); })) << log.Text();
        ASSERT_TRUE(ready) << log.Text();
    }
};

TEST_F(LocalGame, EachFrameBeatsTheServerStateFirstAndNeedsNoBackend) {
    // Stopped before Start, so nothing in the load or in the frames can lean on an answer from the
    // backend.
    backend.server.Stop();
    // The doubled braces are fmt escapes that leave Lua tables; the single pair takes the side.
    // For "server" the three handlers print "server update", "server fixed" and "server late".
    const auto recorder = [](std::string_view side) {
        return fmt::format(R"(for _, beat in ipairs({{ {{ UpdateBeat, "update" }}, {{ FixedUpdateBeat, "fixed" }},
                                                      {{ LateUpdateBeat, "late" }} }}) do
                                  beat[1]:Connect(function() print("{} " .. beat[2]) end)
                              end)",
                           side);
    };
    Play(recorder("server"), recorder("local"));
    EXPECT_NE(LoadLocalUIService::UiSettingPoint(), nullptr) << "a game alone has its settings button too";
    // And each world hears its own steps, the server world's first.
    const std::pair<EventType, std::string_view> steps[] = {
        {EventTypeFixedUpdate, "fixed"}, {EventTypeUpdate, "update"}, {EventTypeLateUpdate, "late"}};
    std::vector<QVEventService::Registration> registrations;
    for (const auto& [type, step] : steps) {
        for (const auto& [owner, world] : {std::pair{SERVER_OWNER, "server"}, std::pair{CLIENT_OWNER, "client"}}) {
            // The text is built once, when the callback is registered. The word "world" keeps
            // these lines apart from those of the scripts: "server world fixed" is the native
            // event, "server fixed" the Lua beat.
            registrations.push_back(QVEventService::RegisterCallBack(
                owner, type, [this, heard = fmt::format("{} world {}", world, step)](QVEntity*, const std::any&) {
                    printed.push_back(heard);
                }));
        }
    }
    // The frames of the load have already filled the list; only the single frame that follows may
    // count.
    printed.clear();
    test::StepFrames();
    // Three steps with four lines each. Within a step both worlds come before either Lua state,
    // and the server comes before the client in each pair, so a script's beat sees both worlds
    // already stepped.
    EXPECT_THAT(printed, ElementsAre("server world fixed", "client world fixed", "server fixed", "local fixed",
                                     "server world update", "client world update", "server update", "local update",
                                     "server world late", "client world late", "server late", "local late"));

    // The late beats are timed while their recorder is on, and only then.
    QVSampler::Recorder& lateBeats = QVSampler::GetSampler(QVSampler::kLuaLateUpdateSampler);
    lateBeats = {};
    test::StepFrames();
    EXPECT_EQ(lateBeats.elapsedNanoseconds, 0);
    lateBeats.enabled = true;
    test::StepFrames();
    EXPECT_GT(lateBeats.elapsedNanoseconds, 0);
    // The sampler is shared by the whole process, so it is put back to its default, switched off,
    // for whatever runs next.
    lateBeats = {};
}

// Play is not used here, because the hooks below must be in place before Start: the events they
// wait for come during the load.
TEST_F(LocalGame, TheClientStartsItsFrameOnlyOnceItsOwnWorldHasLoadedAsInARoom) {
    // The server world loads first. What the local state holds by then, a task that waits and a handler of each frame
    // and of the keys, must keep still until the client world says that its load is done, as a room's client does;
    // and the sounds of the client world wait for its loading bar.
    Write("map/scene.json", R"([{"class": "WorkSpace", "children": [
        {"class": "Part", "name": "Floor", "properties": {"Anchored": true, "Size": [40, 1, 40]}},
        {"class": "Spawn", "properties": {"Position": [0, 1, 0]}},
        {"class": "AudioSource", "name": "Bell", "properties":
            {"PlayOnAwake": true, "IsLoop": true, "AudioClip": "qvasset://QVSound/Chime"}}]}])");
    SceneService& scenes = SceneService::Singleton();
    const Subscription arm = scenes.EntityLoading.Connect([](int32_t owner) {
        if (owner != SERVER_OWNER) return;
        // Runs in the local state while the server world is still loading, which is the earliest
        // point of interest. Each of the three hooks goes through `once`, because the beat would
        // otherwise add a line in every frame and the list could not be compared as a whole.
        LuaService::DoLuaString(QVLuaRunService::LocalLuaRunData().Lua.get(), R"(
            local function once(text)
                local said = false
                return function() if not said then said = true __host.Print(false, text, -1, "", 0) end end
            end
            coroutine.start(function() wait(0) once("waited")() end)
            UpdateBeat:Connect(once("beat"))
            EventManager.AddEventHandle("QVEVENT_INPUT_SERVICE", once("key"))
            ScriptApiHelper.QVInput_SetInputServiceEvent(0))",
                                "test");
    });
    const Subscription loaded = scenes.EntityLoaded.Connect([this](int32_t owner) {
        // A key pressed now is the server world's business alone; the client hears the keys of its own frames.
        if (owner == SERVER_OWNER) input::inject::Press(input::KeyCode::W);
        if (owner == CLIENT_OWNER) printed.emplace_back("client world loaded");
    });
    int updates = 0;
    const QVEventService::Registration update =
        QVEventService::RegisterCallBack(CLIENT_OWNER, EventTypeUpdate, [&](QVEntity*, const std::any&) {
            // Only the first update is written down; later ones would push the expected lines
            // apart.
            if (updates++ == 0) printed.emplace_back("client world update");
        });
    ChooseLocalMap();
    Start();

    // Can be asked from the first frame on: a workspace, a child or a source that does not exist
    // yet counts as silence.
    const auto bell = [] {
        QVEntity* workspace = CoreFunction::GetWorkSpaceEntity(CLIENT_OWNER);
        auto* found =
            workspace ? workspace->GetSpecialChild([](QVEntity& e) { return e.Name() == "Bell"; }, false) : nullptr;
        const audio::Source* source = found ? static_cast<QVAudioSource*>(found)->AudioSource.Source() : nullptr;
        return source && source->IsPlaying();
    };
    bool ready = false, rangEarly = false;
    const Subscription onReady = scenes.MapReady.Connect([&] { ready = true; });
    // The sound is sampled inside the condition, so it is looked at in every step and not just at
    // the end. A bell first heard when `ready` is already set does not count as early.
    ASSERT_TRUE(test::StepUntil([&] {
        rangEarly = rangEarly || (!ready && bell());
        return ready || Outcome::IsStopRequested();
    })) << log.Text();
    EXPECT_FALSE(rangEarly) << "the client world's sound played before its loading bar was full";
    input::inject::Release(input::KeyCode::W);
    // Waits for the bell as well as the five lines, which proves that the sound was held back and
    // not lost.
    ASSERT_TRUE(test::StepUntil([&] { return printed.size() >= 5 && bell(); })) << testing::PrintToString(printed);
    // In the first frame the world's update, then the beat, in which the task wakes first; the key is let go later.
    EXPECT_THAT(printed, ElementsAre("client world loaded", "client world update", "waited", "beat", "key"));
}

TEST_F(LocalGame, LeavingEndsTheServerWorldAndFreesItsPort) {
    Play("");
    const ClientNetworkService& connection = ClientNetworkService::Singleton();
    // Read while the game is on, so that the same port can be tried after leaving.
    const auto port = static_cast<uint16_t>(connection.ServerPort);
    // Binding to port 0 lets the system pick any free port, so with a zero here the last check
    // would pass without proving anything.
    ASSERT_NE(port, 0);
    EXPECT_THAT(log.Text(), testing::Not(testing::HasSubstr(connection.EntryKey))) << "the key is never logged";
    RunLua("function Game.OpenLobby() inLobby = true end");
    GameProcessService::BackLobby();
    // Leaving takes some frames. The controller's handle turns null when the game has gone, and
    // only then are the key and the port looked at.
    ASSERT_TRUE(test::StepUntil([] { return !GameWorldController::Instance; })) << log.Text();
    EXPECT_THAT(log.Text(), testing::HasSubstr("normal  玩家退出语音频道"));
    EXPECT_TRUE(connection.EntryKey.empty());
    UdpSocket socket;
    // The bind serves as the probe: it can succeed only if the server world's own socket has let
    // go of the port.
    EXPECT_NO_THROW(socket.Bind(EndPoint::Loopback(port))) << "nothing listens on the game's port any more";
}

TEST_F(LocalGame, GoingToAnotherRoomLeavesTheVoiceChannelBeforeTheGameEnds) {
    Play("");
    // The log is cut at this point, so a line from the start of the game cannot pass for one that
    // the signal caused.
    const size_t before = log.Text().size();
    // No frame is stepped between the signal and the reading of the log, so all three lines must
    // be written while the signal is being handled.
    ClientRoomHooks::Get().teleporting.Emit();
    const std::string text = log.Text().substr(before);
    const size_t quit = text.find("WantQuit");
    const size_t voice = text.find("normal  玩家退出语音频道");
    const size_t end = text.find("$$$$$begin end client");
    ASSERT_NE(quit, std::string::npos) << text;
    ASSERT_NE(voice, std::string::npos) << text;
    ASSERT_NE(end, std::string::npos) << text;
    // Both comparisons need positions that were found: npos is the largest size_t and would make a
    // missing last line look like a correct order. Hence the three assertions above.
    EXPECT_LT(quit, voice) << text;
    EXPECT_LT(voice, end) << text;
}

TEST_F(LocalGame, FollowingAFriendFromChatClosesTheRoomsConnectionAndEndsTheGame) {
    Play("");
    // The map can be ready before the local player is there. Without this wait the last check,
    // that the player is gone, could hold from the start.
    ASSERT_TRUE(test::StepUntil([] { return QVPlayer::Local() != nullptr; })) << log.Text();
    // Switched on by hand, so that finding it false afterwards shows a reset.
    QVGameSettingService::map.isShowMiniMap = true;
    const size_t before = log.Text().size();
    WebHooks::Get().followingFriend.Emit();
    const std::string text = log.Text().substr(before);
    const size_t closed = text.find("Leaving the room to join a friend's");
    const size_t quit = text.find("WantQuit");
    const size_t voice = text.find("normal  玩家退出语音频道");
    ASSERT_NE(closed, std::string::npos) << text;
    ASSERT_NE(quit, std::string::npos) << text;
    ASSERT_NE(voice, std::string::npos) << text;
    EXPECT_LT(closed, quit) << text;
    EXPECT_LT(quit, voice) << text;
    // The connection is closed by the time the signal returns, whereas the player goes with the
    // client world in later frames and has to be waited for.
    EXPECT_EQ(ClientNetworkService::Singleton().NetworkState(), ClientNetworkService::ConnectedState::Closed);
    EXPECT_FALSE(QVGameSettingService::map.isShowMiniMap) << "the map's settings go with its game";
    EXPECT_TRUE(test::StepUntil([] { return QVPlayer::Local() == nullptr; })) << "the client world has ended";
}

TEST_F(LocalGame, TextsPassBetweenTheTwoStatesInTheProcessInTheirOrder) {
    // The server answers each text to all clients, so a text makes two lines. The three sent in
    // one run of the client's script reach the server together, which is why its three lines stand
    // before the first "back". With t4 and its answer that makes eight lines.
    Play(R"(EventManager.AddEventHandle("ReciveEvent", function(text, sender)
                print("server got " .. text .. " from " .. sender)
                CoreFunction.FireAllClient("back " .. text)
            end))",
         R"(EventManager.AddEventHandle("ReciveEvent", function(text) print("client got " .. text) end)
            for i = 1, 3 do CoreFunction.FireServer("t" .. i) end
            -- And one more after frames whose steps had nothing to pass.
            local frames = 0
            UpdateBeat:Connect(function()
                frames = frames + 1
                if frames == 10 then CoreFunction.FireServer("t4") end
            end))");
    ASSERT_TRUE(test::StepUntil([&] { return printed.size() >= 8; }, 5)) << log.Text();
    EXPECT_THAT(printed, ElementsAre("server got t1 from 1", "server got t2 from 1", "server got t3 from 1",
                                     "client got back t1", "client got back t2", "client got back t3",
                                     "server got t4 from 1", "client got back t4"));
}

TEST_F(LocalGame, RunsTheServerWorldBesideTheClientWorldEachWithItsOwnEvents) {
    // Both states listen to an event of the same name, so an event that crossed over would show as
    // an extra line under the wrong side.
    constexpr std::string_view kListener =
        R"(EventManager.AddEventHandle("WORLD_CHECK", function(text) print("{} heard " .. text) end))";
    Play(fmt::format(kListener, "server") + "\nWorld.Create('Part', World.WorkSpace).Name = 'Made'",
         fmt::format(kListener, "local"));
    // What the server's scripts make is the server world's, and the client world holds a copy, as in a room.
    const auto made = [](int32_t owner) -> QVEntity* {
        QVEntity* workspace = CoreFunction::GetWorkSpaceEntity(owner);
        return workspace ? workspace->GetSpecialChild([](QVEntity& e) { return e.Name() == "Made"; }, false) : nullptr;
    };
    ASSERT_TRUE(test::StepUntil([&] { return made(CLIENT_OWNER) != nullptr; })) << log.Text();
    // Checked after the wait, since the copy in the client world can only follow the server's own
    // part.
    ASSERT_TRUE(made(SERVER_OWNER));
    EXPECT_NE(made(SERVER_OWNER), made(CLIENT_OWNER));
    // Two objects with one GUID: the GUID is what ties an entity to its copy, and the owner says
    // which world to look in. The player below is looked up in the same way.
    EXPECT_EQ(made(SERVER_OWNER)->GetGuid(), made(CLIENT_OWNER)->GetGuid());
    // So is the player, whom the server world made and whose avatar it knows.
    const Player* player = PlayerMgr::FindByUid(1);
    ASSERT_TRUE(player);
    EXPECT_TRUE(QVEntityManager::GetQVEntityByGuid(player->Guid, SERVER_OWNER));
    EXPECT_TRUE(QVEntityManager::GetQVEntityByGuid(player->Guid, CLIENT_OWNER));
    // Their bodies are in two physics worlds, which never meet.
    EXPECT_NE(&QVEntityManager::GetPhysicsScene(SERVER_OWNER), &QVEntityManager::GetPhysicsScene(CLIENT_OWNER));

    printed.clear();
    LuaCmdService::CallLuaEvent(SERVER_OWNER, LuaCmdService::OnlyEventType, "WORLD_CHECK", "one");
    LuaCmdService::CallLuaEvent(CLIENT_OWNER, LuaCmdService::OnlyEventType, "WORLD_CHECK", "two");
    // The calls queue their events for the states, so frames have to pass before the lines are
    // there.
    test::StepFrames(2);
    EXPECT_THAT(printed, ElementsAre("server heard one", "local heard two"));
}

TEST_F(LocalGame, PlaysAMapOfTheOlderFormat) {
    using test::LegacyEntity;
    using test::LegacyRecord;
    // The kinds of record as the old files number them. kUnknown is one the loader has no use for,
    // and the map must still load around it.
    constexpr int kTransform = 2, kUnknown = 3, kScript = 64, kString = 160;
    // The script lies under the workspace, as do the part and the string value, so script.Parent
    // reaches both. With "hello" as the value and 2 as the part's y it prints "hello from Old at
    // 2", which shows that the names, the tree, the transform and the string all came through.
    const char* code =
        "local old = script.Parent.Old print(script.Parent.Greeting.Value .. ' from ' .. old.Name .. ' at ' .. "
        "old.Position.y)";
    ZipWriter archive;
    archive.Add(
        "scene",
        test::LegacyFile(
            3, {LegacyEntity("WorkSpace", "WorkSpace", 10, 0),
                LegacyEntity("Part", "Old", 11, 10,
                             {LegacyRecord(kTransform, {{1.0f, 2.0f, 3.0f}, {0, 0, 0, 1.0f}}),
                              LegacyRecord(kUnknown, {{1, 2}, "unknown"})}),
                LegacyEntity("StringValue", "Greeting", 12, 10, {LegacyRecord(kString, {"hello"})}),
                LegacyEntity("LuaScript", "Main", 13, 10, {LegacyRecord(kScript, {nullptr, nullptr, "", code})})}));
    // Carries the same 3 that LegacyFile was given above.
    archive.Add("1.version", AsBytes(std::string_view("EntityVersion:3\n")));
    // The archive is named directly in the options, so no map folder is written or chosen; it must
    // be on disk before Start.
    options.localMap = dataFolder / "old.zip";
    ASSERT_TRUE(WriteFileAtomically(options.localMap, archive.Finish()));
    Start();
    AwaitMap();
    EXPECT_THAT(printed, testing::Contains("hello from Old at 2")) << log.Text();
}

TEST_F(LocalGame, ClosingTheWindowLeavesTheGameFirst) {
    Play("");
    FrameLoop::RequestQuit();
    // The request alone does not end the loop. The game is left first, in the frames below, and
    // only then does the loop quit.
    EXPECT_FALSE(FrameLoop::IsQuitting());
    test::StepFrames(3);
    EXPECT_TRUE(FrameLoop::IsQuitting());
    EXPECT_THAT(log.Text(), testing::HasSubstr("Played map 1"));
    EXPECT_EQ(Outcome::Code(), ExitCode::Success);
}

TEST_F(LocalGame, AResetEntersTheMapAgainAndAFailingModuleDoesNotKeepThePlayerIn) {
    Play("print('started')");
    GameProcessService::ClientResetMap();
    AwaitMap();
    // The second "started" shows that the reset ran the server's script again from the top, not
    // merely that the map became ready.
    EXPECT_THAT(printed, ElementsAre("started", "started"));

    // Sending the game time now throws in the middle of leaving. The quit button's handler must
    // still empty the client world and open the lobby, exactly once; the counter would show a
    // second call as well as a missing one.
    RunLua(R"(lobbies = 0
              Game.OpenLobby = function() lobbies = lobbies + 1 end
              Network.SendGameTimeToServer = function() error("no network") end
              GameProcessService.SetupPageQuitBtnEvent())");
    test::StepFrames(3);
    EXPECT_TRUE(QVEntityManager::GetAllQVEntity(CLIENT_OWNER).empty());
    // RunLua throws when the script fails, so the Lua assertion reaches the test this way. The
    // counter can be read because the state that RunLua uses outlives the game.
    EXPECT_NO_THROW(RunLua("assert(lobbies == 1)"));
}

TEST_F(LocalGame, TwentyGamesLeaveNothingBehind) {
    constexpr int kRounds = 20, kWarmRounds = 6;
    // Two maps, played in turn; each looks for what the other, or its own last game, might have left.
    const auto pack = [&](std::string_view name, int parts) {
        Write("map/server/main.lua", fmt::format(R"(print("{0} server", _G.played, World.WorkSpace:FindChild("Mark"))
                                                    _G.played = true
                                                    World.Create("Part", World.WorkSpace).Name = "Mark"
                                                    for _ = 1, {1} do World.Create("Part", World.WorkSpace) end)",
                                                 name, parts));
        Write("map/client/main.lua", fmt::format(R"(print("{0} client", _G.seen) _G.seen = true
                                                    EventManager.AddEventHandle("QVEVENT_INPUT_SERVICE", print)
                                                    ScriptApiHelper.QVInput_SetInputServiceEvent(0))",
                                                 name));
        const auto archive = dataFolder / fmt::format("{}.zip", name);
        EXPECT_TRUE(WriteFileAtomically(archive, packer::PackMap(dataFolder / "map")));
        return archive;
    };
    const std::filesystem::path maps[] = {pack("one", 50), pack("two", 5)};
    options.localMap = maps[0];
    Start();
    AwaitMap();
    // Set once for all rounds, as the local state stays when a game ends.
    RunLua("function Game.OpenLobby() inLobby = true end");
    LogService::EnableLog = false;

    size_t warmHeap = 0, heap = 0;
    // Each round leaves the running game, measures, and starts the next. Round 1 plays maps[1],
    // round 2 maps[0] again, so the game with an even number is "one", counting the game started
    // above as 0.
    for (int round = 1; round <= kRounds; ++round) {
        heap = LeaveAndFindNothingLeft();
        // Stops at the first round that finds a remainder, instead of repeating the same failure
        // in every later one.
        ASSERT_FALSE(HasFailure()) << round;
        // Caches and lists may fill during the first rounds. Round 6 and round 20 are both even
        // and so both follow a game of "two", which keeps the two measurements comparable; a
        // change of either constant should keep that.
        if (round == kWarmRounds) warmHeap = heap;
        ProgramOptions::Current().localMap = maps[round % 2];
        RunLua("Game.Login()");
        ASSERT_NO_FATAL_FAILURE(AwaitMap());
    }
    std::vector<std::string> expected;
    // The first game and one for each round make 21 games, with a server line and a client line
    // each. Lua's print puts tabs between its values, hence the "\tnil".
    for (int game = 0; game <= kRounds; ++game) {
        const std::string name = game % 2 == 0 ? "one" : "two";
        expected.insert(expected.end(), {name + " server\tnil\tnil", name + " client\tnil"});
    }
    EXPECT_EQ(printed, expected);
    // One game holds several hundred kilobytes; the log list and the like settle at a few.
    EXPECT_LT(heap, warmHeap + 64 * 1024);
}

TEST_F(LocalGame, OfflineAServerScriptMovesAPartWhatFallsIsRemovedAndTheKeyWalks) {
    // The GUID is kept in a local because the part itself will be gone when the loop asks for it.
    // The client's script notes its position before it prints "standing", so a key pressed after
    // that line is measured in full.
    Play(R"(local falling = World.Create("Part", World.WorkSpace)
            falling.Position = Vector3(40, -60, 0)
            falling.Anchored = false
            local guid = falling.Guid
            local moved = World.Create("Part", World.WorkSpace)
            moved.Position = Vector3(20, 1, 0)
            moved.Position = moved.Position + Vector3(0, 0, 5)
            print("moved to " .. moved.Position.z)
            repeat wait(0.1) until not World.Find(guid)
            print("fell"))",
         R"(repeat wait(0.1) until World.Players:FindChildOfClass("Player")
            local player = World.Players:FindChildOfClass("Player")
            repeat wait(0.1) until World.Find(player.Avatar)
            local avatar = World.Find(player.Avatar)
            wait(1)
            local from = avatar.Position
            print("standing")
            wait(1)
            print(string.format("walked %.0f", (avatar.Position - from).magnitude)))");
    ASSERT_TRUE(test::StepUntil([&] { return std::ranges::count(printed, "standing") == 1; })) << log.Text();
    input::inject::Press(input::KeyCode::W);
    ASSERT_TRUE(test::StepUntil([&] { return printed.size() == 4; })) << log.Text();
    input::inject::Release(input::KeyCode::W);
    // The order is left open, since "fell" depends on the server's physics and the client's lines
    // on its own waits. "%.0f" rounds, so a drift of less than half a unit reads "walked 0" and
    // fails.
    EXPECT_THAT(printed, testing::UnorderedElementsAre("moved to 5", "fell", "standing", testing::Ne("walked 0")));
}

TEST_F(LocalGame, ScriptsAskForPathsOnlyOnceTheyHaveSwitchedNavigationOn) {
    // Before CalculateNavMesh both calls return 4 and the callback stays silent, or there would be
    // a line too many. Afterwards GetPath returns 0 and calls `answer` later, which is why "true"
    // comes last. The target has y 1, but the path must end below 0.5, on the floor. An empty path
    // would print false.
    Play(R"(local function answer(corners) print(corners.Count > 0 and corners[corners.Count - 1].y < 0.5) end
            local function ask() return AiServiceCSharp.GetPath(Vector3.zero, Vector3.one, World.Owner, answer) end
            print(ask(), AiServiceCSharp.AgentMoveToPoint(World.GameSetting.Guid, Vector3.one, World.Owner))
            AiServiceCSharp.CalculateNavMesh(0.5, 2, 45, 0.4, World.Owner)
            print(ask(), AiServiceCSharp.AgentMoveToPoint(World.GameSetting.Guid, Vector3.one, World.Owner)))");
    // The way leads over the map's floor; the settings root is no avatar. The mesh is built on a worker, which a
    // loaded machine may keep waiting.
    ASSERT_TRUE(test::StepUntil([&] { return printed.size() == 3; }, 60)) << log.Text();
    EXPECT_THAT(printed, ElementsAre("4\t4", "0\t3", "true"));
}

TEST_F(LocalGame, AFailingStepDoesNotEndTheTeardown) {
    Play("");
    bool laterServiceForgot = false;
    {
        // The throwing subscriber is connected before the other one, so the second flag shows that
        // the failure did not cut the signal short.
        const Subscription failing = ObjectHooks::Get().worldsCleared.Connect([] { throw std::runtime_error("bad"); });
        const Subscription later = ObjectHooks::Get().worldsCleared.Connect([&] { laterServiceForgot = true; });
        GameWorldController::Instance->EndSystem();
    }
    // The two flags are cleared by the teardown itself, so they tell whether it ran on past the
    // failure.
    EXPECT_FALSE(CoreFunction::IsDestroyAlling);
    EXPECT_FALSE(LuaScriptManager::Instance().ServerServiceRun);
    EXPECT_TRUE(laterServiceForgot);
}

TEST_F(LocalGame, ASavedRankIsUploadedWithAllItsBits) {
    Play("");
    // The rank has its highest and its lowest bit set. A double keeps 53 significant bits and
    // would drop the final 1, and a signed reading would turn negative, so either detour would
    // show. The file must be saved before BackLobby, because leaving is what sends it.
    const StoreLocal::TStoreLocalInfo saved{
        .storeLocalSign = "sign", .storeLocalRankParam = 0x8000000000000001, .storeLocalData = "{}"};
    ASSERT_TRUE(StoreLocal::SaveStoreLocalInfo("1", AppConst().UserId, saved));
    GameProcessService::BackLobby();
    const auto kept = [&] { return backend.savedGames.Find(AppConst().UserId, 1); };
    ASSERT_TRUE(test::StepUntil([&] { return kept().has_value(); })) << log.Text();
    EXPECT_EQ(kept()->RankParam, 0x8000000000000001);
    EXPECT_EQ(kept()->Sign, "sign");
    EXPECT_EQ(kept()->StoreData, "{}");
    EXPECT_EQ(kept()->Token, AppConst().Token);
    // The backend holds the record before its answer has reached the client, so the client's own
    // log line needs a second wait.
    ASSERT_TRUE(test::StepUntil([&] { return log.Text().find("kept by the main server") != std::string::npos; }));
}

TEST_F(LocalGame, TheApplicationKeepsThePlayersStoredDataThroughTheFacade) {
    Play("");
    // The calls build on each other: the player is entered first, then one key is added, updated
    // and removed. The rank is 2^40 + 1, too large for 32 bits, and is compared as text.
    // "stranger" was never entered and gets the other code. The quadrupled-looking braces come out
    // of fmt as "{}".
    RunLua(fmt::format(R"(local ok, absent = {}, {}
        CoreFunction.SetLocalPlayerEnterGame("me", "{{}}", 1)
        assert(CoreFunction.AddPlayerStoreData("me", "coins", "5", "") == ok)
        assert(CoreFunction.UpdatePlayerStoreData("me", "coins", "6") == ok)
        assert(CoreFunction.RemovePlayerStoreData("me", "coins") == ok)
        assert(CoreFunction.UpdatePlayerRankParam("me", 1099511627777) == ok)
        local rank = tostring(CoreFunction.GetPlayerRankParam("me"))
        assert(rank:find("1099511627777"), rank)
        assert(CoreFunction.AddPlayerStoreData("stranger", "coins", "5", "") == absent))",
                       static_cast<int>(proto::RESP::EC_REQ_DATASTORE_OK),
                       static_cast<int>(proto::RESP::EC_GAME_PLAYER_NOT_EXIST)));
}

TEST_F(LocalGame, AFailedDownloadCallsNobody) {
    backend.content.Add("there", AsBytes("content"));
    // Declared before the scope, so it is destroyed after it: the callbacks write into it by
    // reference.
    std::vector<std::string> received;
    TaskScope downloads;
    for (const char* name : {"missing", "there"}) {
        downloads.Start(CoreFunction::DowdloadData(backend.Url() + "resource/" + name,
                                                   [&](const Bytes& bytes) { received.emplace_back(AsText(bytes)); }));
    }
    // Idle means that both downloads have ended, the missing one too, so its silence is final when
    // the list is compared.
    ASSERT_TRUE(test::StepUntil([&] { return downloads.IsIdle(); }));
    EXPECT_THAT(received, ElementsAre("content"));
}

}  // namespace
}  // namespace qv
