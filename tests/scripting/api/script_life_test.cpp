/*
 * Follows scripts through their life: when they start, what ends their tasks and handlers, how
 * beats, events and modules reach them, how their sources are stored and shared, and which
 * messages they exchange with a room. Tests add script objects to a world or run a text directly,
 * let frames pass, and compare the collected output, in which lines are joined by a bar. Calls to
 * Output take what has gathered since the last one, so their order matters. RoomWire stands for
 * the network: messages are put in by hand and what was sent is taken out. Hooks, settings and
 * tables live in singletons and are reset for the tests that follow.
 */
#include <gmock/gmock.h>

#include "core/helpers/digest.h"
#include "core/object_model/entity_cloning.h"
#include "core/object_model/object_hooks.h"
#include "core/object_model/values/event_object.h"
#include "core/runtime/app_const.h"
#include "core/runtime/log_service.h"
#include "engine/io/files.h"
#include "fixtures/room/room_wire.h"
#include "fixtures/scripting/script_test.h"
#include "net/room/messages/script_messages.h"
#include "net/room/player_mgr.h"
#include "scripting/host/events/lua_cmd_service.h"
#include "scripting/host/events/script_messages.h"
#include "scripting/host/lua/state.h"
#include "scripting/host/profiler/script_profile.h"
#include "scripting/host/script_hooks.h"
#include "scripting/host/scripts/script_assets.h"
#include "scripting/host/scripts/script_manager.h"
#include "scripting/host/states/lua_lopper.h"
#include "scripting/host/states/lua_service.h"
#include "support/console_capture.h"

namespace qv {
namespace {

using testing::HasSubstr;

class ScriptLife : public test::ScriptTest {
protected:
    // Tests change these singletons, which outlive the fixture. A destructor also runs when a
    // failed ASSERT leaves a test early. A default-built ScriptHostHooks supplies the usual hook.
    ~ScriptLife() override {
        ScriptHostHooks::Get().usesOfficialTemplate = ScriptHostHooks().usesOfficialTemplate;
        LuaProfilerHelper::Instance() = {};
        AppConst().CurEntityVersion = 0;
    }

    LuaScriptManager& manager = LuaScriptManager::Instance();
};

TEST_F(ScriptLife, StepsRunTheirRootsInTreeOrderAndEndAtAnError) {
    // After Reset the scripts added below wait for the step of their root, while in other tests a
    // script starts as soon as it is added.
    manager.Reset();
    // The inner call comes first, so the script printing b is a child of the one printing a and
    // runs after it. It prints nil for x, as each script has globals of its own.
    AddScript(AddScript(Workspace(), "x = 1 print('a')"), "print('b', x)");
    AddScript<QVLuaLocalScript>(Workspace(), "print('local')");
    AddScript<QVLuaModuleScript>(Workspace(), "print('module')");
    // The leading line break puts the error on the second line, which is the 2 in the expected
    // text.
    AddScript(Root(FrameWorkType::ServerLogic), "\nerror('broken')");
    AddScript(Root(FrameWorkType::ServerLogic), "print('after')");
    EXPECT_EQ(Output(), "");

    manager.DoWorkSpace(SERVER_OWNER);
    // A second step over the same root must not run its scripts again.
    manager.DoWorkSpace(SERVER_OWNER);
    EXPECT_EQ(Output(), "a|b\tnil");
    // The error leaves the step as an exception, so the script added after the broken one does not
    // get its turn.
    EXPECT_THROW(manager.DoServerScriptService(SERVER_OWNER), lua::ScriptException);
    EXPECT_EQ(Output(), "error 2: broken");
}

TEST_F(ScriptLife, OnlyOneCopyOfAnOfficialScriptRuns) {
    QVLuaScript& script = AddScript(Root(FrameWorkType::ServerStorage), "");
    script.OfficialTag.OfficialTag_type.Set(OfficialTagType::Chat);
    for (const bool used : {false, true}) {
        ScriptHostHooks::Get().usesOfficialTemplate = [used](auto...) { return used; };
        for (const bool downloaded : {false, true}) {
            script.OfficialTag.IsDownLoaded.Set(downloaded);
            // Of the two copies just one may run, whichever way the hook answers. With used false
            // the downloaded copy is refused... and the other runs as well only when the two
            // values differ: false and true give true, true and true give false.
            EXPECT_EQ(manager.CheckOfficialCouldRun(script), used != downloaded);
        }
    }
    AppConst().CurEntityVersion = 3;
    // The loops leave both values true, which was refused a moment ago. With the version at 3 the
    // same script may run.
    EXPECT_TRUE(manager.CheckOfficialCouldRun(script));
}

TEST_F(ScriptLife, TasksAndHandlersEndWithTheirScript) {
    // Both halves print once a frame, the waiting task before the beat's handler, so one frame
    // shows whether either is still alive.
    const std::string code = "UpdateBeat:Connect(function() print('beat') end) while true do wait() print('task') end";
    QVEntity& first = Root(FrameWorkType::ClientfirstLogic, CLIENT_OWNER);
    QVEntity& local = AddScript<QVLuaLocalScript>(first, code);
    const auto frame = [this] {
        test::StepFrames();
        return Output();
    };
    EXPECT_EQ(frame(), "task|beat");
    // The client's workspace is no place where this local script runs, so the move ends its task
    // and its handler. Moving it back starts the source anew.
    local.SetParent(&Workspace(CLIENT_OWNER));
    EXPECT_EQ(frame(), "");
    local.SetParent(&first);
    EXPECT_EQ(frame(), "task|beat");
    local.Destroy();
    EXPECT_EQ(frame(), "");

    // A server script behaves otherwise: it started in the workspace and goes on after its move to
    // the storage.
    AddScript(Workspace(), code).SetParent(&Root(FrameWorkType::ServerStorage));
    EXPECT_EQ(frame(), "task|beat");
}

TEST_F(ScriptLife, TheFixedAndLateBeatsReachWhateverStartsToWaitForThemAfterFramesThatNothingDid) {
    // In every third frame the update handler connects to the fixed beat, which has already passed
    // in that frame. The connection made in frame 3 therefore fires in frame 4, before the update
    // raises the counter, and prints "fixed 3". The coroutine then waits for the end of the same
    // frame and prints "late 4", and its late handler first fires in frame 5.
    RunOnServer(R"(local frames = 0
        UpdateBeat:Connect(function()
            frames = frames + 1
            if frames % 3 ~= 0 then return end
            local fixed
            fixed = FixedUpdateBeat:Connect(function(step)
                print('fixed ' .. frames .. ' ' .. step)
                fixed:Disconnect()
                coroutine.start(function()
                    WaitForEndOfFrame()
                    print('late ' .. frames)
                    local late
                    late = LateUpdateBeat:Connect(function()
                        print('handler ' .. frames)
                        late:Disconnect()
                    end)
                end)
            end)
        end))");
    std::vector<std::string> heard;
    for (int frame = 1; frame <= 9; ++frame) {
        test::StepFrames();
        heard.push_back(Output());
    }
    const std::string step = fmt::format("{:.14g}", static_cast<double>(Clock::FixedDeltaTime()));  // as Lua prints it
    // The cycle repeats every three frames, and the one begun in frame 9 has no frame left to show
    // itself.
    EXPECT_THAT(heard, testing::ElementsAre("", "", "", "fixed 3 " + step + "|late 4", "handler 5", "",
                                            "fixed 6 " + step + "|late 7", "handler 8", ""));
}

// The host is told apart by each state what it waits for: a state that stops waiting, or ends, leaves the other's
// waits counted, and the process waits for a beat exactly while some state does.
TEST_F(ScriptLife, TheProcessWaitsForTheFixedAndLateBeatsWhileAnyStateDoes) {
    // The client drops both connections inside its third fixed beat, which comes before the late
    // beat of that frame, so "client late" is printed only twice.
    RunOnClient(R"(local steps, fixed, late = 0
        fixed = FixedUpdateBeat:Connect(function()
            steps = steps + 1
            print('client fixed')
            if steps == 3 then fixed:Disconnect() late:Disconnect() end
        end)
        late = LateUpdateBeat:Connect(function() print('client late') end))");
    RunOnServer(R"(local fixed, late
        fixed = FixedUpdateBeat:Connect(function() print('server fixed') fixed:Disconnect() end)
        late = LateUpdateBeat:Connect(function() print('server late') late:Disconnect() end))");
    std::vector<std::string> heard;
    std::vector<std::pair<bool, bool>> waits;
    for (int frame = 1; frame <= 4; ++frame) {
        test::StepFrames();
        heard.push_back(Output());
        // Read after each frame: the server stops waiting in frame 1, but the client keeps both
        // answers true until its third step.
        waits.emplace_back(LuaLopper::AnyWaitsForFixed(), LuaLopper::AnyWaitsForLate());
    }
    EXPECT_THAT(heard, testing::ElementsAre("server fixed|client fixed|server late|client late",
                                            "client fixed|client late", "client fixed", ""));
    EXPECT_THAT(waits, testing::ElementsAre(testing::Pair(true, true), testing::Pair(true, true),
                                            testing::Pair(false, false), testing::Pair(false, false)));

    RunOnServer("FixedUpdateBeat:Connect(function() end)");
    EXPECT_TRUE(LuaLopper::AnyWaitsForFixed()) << "a connection says so at once";
    EXPECT_FALSE(LuaLopper::AnyWaitsForLate());
    // The handler was never disconnected, so the wait has to go with the state itself.
    LuaService::DestroyServerLuaState();
    EXPECT_FALSE(LuaLopper::AnyWaitsForFixed()) << "an ended state waits for nothing";
}

TEST_F(ScriptLife, TheTasksTimeGoesOnThroughFramesWhoseUpdateBeatNothingWaitedFor) {
    // Only the fixed beat is waited for until the wait.
    RunOnServer(R"(local started, done = time(), false
        FixedUpdateBeat:Connect(function()
            if done or time() - started < 0.55 then return end
            done = true
            print(string.format('%.3f', time() - started))
            coroutine.start(function() print(string.format('%.3f', wait(0.25))) end)
        end))");
    std::vector<std::string> heard;
    for (int frame = 1; frame <= 10; ++frame) {
        test::StepFrames(1, 0.1);
        heard.push_back(Output());
    }
    EXPECT_THAT(heard, testing::ElementsAre("", "", "", "", "", "", "0.600", "", "0.300", ""));
}

TEST_F(ScriptLife, EventsReachTheirWorldAndOneErrorStopsNoOtherHandler) {
    RunOnServer(
        "EventManager.AddEventHandle(90, function() error('first') end)\n"
        "EventManager.AddEventHandle(90, function(a, b, list) print(a, b, list[1]) end)\n"
        "EventManager.AddEventHandle(EventManager.ConcatKey(26, 7), print)");
    using namespace LuaCmdService;
    // The handlers belong to the server's state, so of the three calls only the one for the server
    // may show in the output.
    for (const int32_t owner : {SERVER_OWNER, CLIENT_OWNER, NONE_OWNER}) {
        // The arguments test the conversion to Lua. An optional without a value arrives as nil.
        // 2^60 + 1 needs more digits than a double holds, so its last digit shows that it was not
        // turned into one. The list keeps counting from zero: list[1] is 5, the second element.
        CallLuaEvent(owner, OnlyEventType, QVEventType::Lua_Event_UpdateDataStore, std::optional<std::string>(),
                     (uint64_t{1} << 60) + 1, std::vector{4, 5});
    }
    ProcessLuaEvent(SERVER_OWNER, ConcatGuid, QVEventType::OnComplete, 7, "mine");
    // The guid is part of the key: the handler was added for 7, so the event for 8 passes it by.
    ProcessLuaEvent(SERVER_OWNER, ConcatGuid, QVEventType::OnComplete, 8, "another's");
    EXPECT_EQ(Output(), "error 1: first|nil\t1152921504606846977\t5|mine");
}

TEST_F(ScriptLife, ModulesRunOnceMayWaitAndReportCycles) {
    AddScript<QVLuaModuleScript>(Workspace(), "print('loading') wait(1) return {}", "Slow");
    AddScript<QVLuaModuleScript>(Workspace(), "return require(script)", "Ring");
    const std::string user = "local m = require(script.Parent.Slow) m.n = (m.n or 0) + 1 print(m.n)";
    EXPECT_EQ(RunOnServer(user), "loading");
    // The module is still waiting when the second script requires it. That script joins the load
    // already under way, so "loading" is not printed twice.
    EXPECT_EQ(RunOnServer(user), "");
    test::StepSeconds(1.1);
    // Both scripts get the same table: the first sets n to 1 and the second finds it and prints 2.
    EXPECT_EQ(Output(), "1|2");
    // Without a check the module would wait for its own end forever.
    EXPECT_THAT(RunOnServer("require(script.Parent.Ring)"), HasSubstr("Ring requires itself"));
}

TEST_F(ScriptLife, SourcesTravelByAssetIdFromVersionSix) {
    constexpr int64_t kCode = 1 << 3, kAssetId = 1 << 7;
    QVEntity& storage = Root(FrameWorkType::ServerStorage);
    // The tag has one bit for each field that is written: here 8 | 128, so the source goes along
    // with its id. In the editor, below, only the bit of the id is left.
    EXPECT_EQ(AddScript(storage, "old").LuaScript.Tag(), kCode | kAssetId);

    RunAs(ApplicationType::Studio);
    QVLuaScript& script = AddScript(storage, "abc");
    // A second script with the same source adds no second line to the file, since the id is the
    // MD5 digest of the source.
    AddScript(storage, "abc");
    EXPECT_EQ(script.LuaScript.Tag(), kAssetId);
    ScriptAssets::SaveAssetToFile(dataFolder.Path() / "7", false);
    EXPECT_EQ(ReadTextFile(dataFolder.Path() / "7.script"), "900150983cd24fb0d6963f7d28e17f72|YWJj\n");

    // The table is emptied first, to show that a reloaded script has just the id and depends on
    // the table for its source.
    ScriptAssets::InitLuaScriptAssets({}, "");
    EXPECT_EQ(Reloaded(script).LuaScript.LuaCode(), "");
    ScriptAssets::InitLuaScriptAssets(dataFolder.Path(), "7");
    EXPECT_EQ(Reloaded(script).LuaScript.LuaCode(), "abc");
    EXPECT_EQ(CoreFunction::Clone(script, nullptr)->As<QVLuaScript>()->LuaScript.LuaCode(), "abc");
}

TEST_F(ScriptLife, ATeamSaveTakesTheSourceOfTheTeamsCopyWhenItCanBeRead) {
    RunAs(ApplicationType::Studio);
    QVLuaScript& script = AddScript(Root(FrameWorkType::ServerStorage), "abc");
    const std::filesystem::path copy = dataFolder.Path() / "copy.lua";
    // The hook captures the local path by reference and is therefore put back before the test
    // ends.
    ScriptHostHooks::Get().teamScriptFile = [&](const QVEntity&) { return copy; };

    EXPECT_EQ(ScriptAssets::SaveLuaScriptToAssetForTE(script), Md5Hex("abc")) << "no copy";
    ASSERT_TRUE(WriteFileAtomically(copy, "xyz"));
    EXPECT_EQ(ScriptAssets::SaveLuaScriptToAssetForTE(script), Md5Hex("xyz"));
    // The team's text is also entered in the table, so the id returned for it can be resolved.
    EXPECT_EQ(ScriptAssets::GetLuaCodeByAssetId(Md5Hex("xyz")), "xyz");

    std::filesystem::remove(copy);
    // A directory under the copy's name exists but cannot be read as a file. The script's own
    // source is then used, as when there is no copy, and the failure is logged.
    std::filesystem::create_directory(copy);
    const test::ConsoleCapture log;
    // The log is switched on only around the call whose message is checked.
    LogService::EnableLog = true;
    EXPECT_EQ(ScriptAssets::SaveLuaScriptToAssetForTE(script), Md5Hex("abc")) << "unreadable copy";
    LogService::EnableLog = false;
    EXPECT_THAT(log.Text(), HasSubstr("Read lua file failed! Is a directory"));
    ScriptHostHooks::Get().teamScriptFile = ScriptHostHooks().teamScriptFile;
}

TEST_F(ScriptLife, ScriptsOfOneAssetShareItsSourceWhileTheTableHoldsIt) {
    RunAs(ApplicationType::Studio);
    QVLuaScript& script = AddScript(Root(FrameWorkType::ServerStorage), "abc");
    ScriptAssets::SaveAssetToFile(dataFolder.Path() / "7", false);
    ScriptAssets::InitLuaScriptAssets({}, "");
    ScriptAssets::InitLuaScriptAssets(dataFolder.Path(), "7");
    // From here the scripts load as on a room server at version 6, from the table that the
    // editor's part of the test has written and read back.
    RunAs(ApplicationType::Server);
    AppConst().CurEntityVersion = 6;

    const QVLuaScriptComponent& loaded = Reloaded(script).LuaScript;
    const QVLuaScriptComponent& cloned = CoreFunction::Clone(loaded.Entity(), nullptr)->As<QVLuaScript>()->LuaScript;
    EXPECT_EQ(cloned.LuaCode(), "abc");
    // Comparing addresses shows that the clone uses the very same text and not an equal one.
    EXPECT_EQ(&cloned.LuaCode().Text(), &loaded.LuaCode().Text()) << "one decoded copy for both";

    // The same id may hold another source in another map's table: the next script reads that one, and the older
    // scripts keep what they read.
    ASSERT_TRUE(WriteFileAtomically(dataFolder.Path() / "8.script", "900150983cd24fb0d6963f7d28e17f72|eHl6\n"));
    // The first call drops the old table, so the id is looked up in the new file only.
    ScriptAssets::InitLuaScriptAssets({}, "");
    ScriptAssets::InitLuaScriptAssets(dataFolder.Path(), "8");
    EXPECT_EQ(Reloaded(script).LuaScript.LuaCode(), "xyz");
    EXPECT_EQ(loaded.LuaCode(), "abc");

    QVLuaScriptComponent& edited = Reloaded(script).LuaScript;
    // Setting a source gives this script a text of its own; the clone still reads the shared one.
    edited.LuaCode.Set("def");
    EXPECT_EQ(edited.LuaCode(), "def");
    EXPECT_EQ(cloned.LuaCode(), "abc") << "a change of source is the script's own";
}

TEST_F(ScriptLife, EventObjectsCarryArgumentsAndTheSendersConnection) {
    test::RoomWire wire;
    auto& event = Spawn<QVEventObject>(Workspace(), "Shout");
    // The client gets its own copy of the event, so the script there fires one object and the
    // server's handler listens on another.
    Replicated(event).SetParent(&Workspace(CLIENT_OWNER));
    RunOnServer(
        "World.WorkSpace.Shout.FromClient:Connect(function(user, n, none, t) "
        "print(user, n == 1 / 3, none, t.at, t[1].Name) end)");
    // The comparison with 1 / 3 on the other side holds only if the number arrives bit for bit.
    // The nil in the middle must keep its place, and the table mixes a list part with a named key.
    RunOnClient("local e = World.WorkSpace.Shout e:FireServer(1 / 3, nil, {e, at = Vector3(1, 2, 3)})");
    EXPECT_TRUE(wire.Take().empty());

    ScriptMessages::Flush();
    const auto sent = wire.Take();
    ASSERT_EQ(sent.size(), 1u);
    // The text itself does not name its sender: the 5 that the handler prints is the connection it
    // came in on.
    wire.RawToServer(5, sent[0].kind, sent[0].body);
    // None of these can be read as a list of arguments, so the handler must not run for them. The
    // output below has only the line of the genuine message.
    for (const char* forged : {"QV", "QV[1,[]]", "QV{\"a\":", "QV[1,[\"table\",null]]"}) {
        wire.ToServer(5, MsgType::MsgTypeCsLuaMsg, CS_LuaMsg{0, forged});
    }
    EXPECT_EQ(Output(), "5\ttrue\tnil\t(1, 2, 3)\tShout");
}

TEST_F(ScriptLife, TextsThatWaitWhenAGameEndsNeverReachTheNextRoom) {
    RunOnClient("CoreFunction.FireServer('old')");
    // The end of a game empties the queue that the first text waits in. Only then does the next
    // room begin, and a single message may leave for it.
    ObjectHooks::Get().worldsCleared.Emit();
    manager.DoReplicatedFirst(CLIENT_OWNER);

    test::RoomWire wire;
    EXPECT_EQ(RunOnClient("CoreFunction.FireServer('new')"), "");
    ScriptMessages::Flush();
    const auto sent = wire.Take();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].As<CS_LuaMsg>().Lua, "new");
}

TEST_F(ScriptLife, TheProfilerChargesScriptsAndAnswersEveryThirtyUpdates) {
    test::RoomWire wire;
    wire.AddPlayer(1);
    wire.AddPlayer(2);
    AppConst().AuthorAccount = "player1";
    RunOnServer("while true do wait() end");
    // Only the map's author may see what the server's scripts cost.
    wire.ToServer(2, MsgType::MsgTypeCsRequestSerScrptMsg, CS_RequestSerInfosMsg{true});
    test::StepFrames();
    for (int update = 0; update < 31; ++update) QVEventService::SendIn(SERVER_OWNER, EventTypeUpdate);
    EXPECT_TRUE(wire.Take().empty());

    wire.ToServer(1, MsgType::MsgTypeCsRequestSerScrptMsg, CS_RequestSerInfosMsg{true});
    test::StepFrames();
    // The first update answers at once and the thirty-first again, which makes two answers for two
    // players, or four messages.
    for (int update = 0; update < 31; ++update) QVEventService::SendIn(SERVER_OWNER, EventTypeUpdate);

    // One at once and one after thirty updates, to each of the two players.
    const auto sent = wire.Take();
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0].As<SC_LuaScrptProfilerMsg>().infos->at(0)->name, "WorkSpace.Test");
    // The destructor does not reset the account, so the test does it here.
    AppConst().AuthorAccount.clear();
}

TEST_F(ScriptLife, OnlyAClientTakesTheServersScriptCostsAndKeepsOneRowPerScript) {
    const auto costs = [](std::vector<std::pair<int32_t, float>> rows) {
        SC_LuaScrptProfilerMsg message{.infos = std::vector<std::optional<LuaScrptInfo>>{}};
        for (const auto& [guid, time] : rows) {
            // A row of none, which a peer may send as nil, stands before each and is passed over.
            message.infos->push_back(std::nullopt);
            message.infos->push_back(LuaScrptInfo{.guid = guid, .owner = 1, .elapsedtime = time});
        }
        test::RoomWire::ToClient(MsgType::MsgTypeScScrptProfilerMsg, message);
        test::StepFrames();
    };
    const LuaProfilerHelper::Table& server = LuaProfilerHelper::Instance().dics[0];
    test::RoomWire wire;
    for (const ApplicationType other : {ApplicationType::Studio, ApplicationType::Server}) {
        RunAs(other);
        costs({{7, 1}});
        // The editor and a room server ignore the message, and the table stays as it was.
        EXPECT_TRUE(server.Empty());
    }
    RunAs(ApplicationType::Client);
    costs({{7, 1}, {8, 2}});
    // The second message replaces the time of script 8 and adds 9, while 7 keeps its row though it
    // is not named again: three rows for four costs.
    costs({{8, 5}, {9, 3}});
    ASSERT_EQ(server.Size(), 3u);
    for (const auto& [guid, time] : {std::pair{7, 1.f}, {8, 5.f}, {9, 3.f}}) {
        ASSERT_TRUE(server.Find(guid)) << guid;
        EXPECT_EQ(server.Find(guid)->elapsedtime, time) << guid;
    }
}

TEST_F(ScriptLife, ARoomThatNamesNoAuthorShowsTheServersScriptCostsToNobody) {
    test::RoomWire wire;
    // Built by hand, so that the player has no account. An account that is not set must not pass
    // for an author who is not named.
    Player guest;
    guest.PlayerUid = 5;
    PlayerMgr::AddPlayer(std::move(guest));
    RunOnServer("while true do wait() end");
    wire.ToServer(5, MsgType::MsgTypeCsRequestSerScrptMsg, CS_RequestSerInfosMsg{true});
    test::StepFrames();
    for (int update = 0; update < 31; ++update) QVEventService::SendIn(SERVER_OWNER, EventTypeUpdate);
    EXPECT_TRUE(wire.Take().empty());
}

TEST_F(ScriptLife, TextsForTheServerAreRefusedOnceTooMuchWaits) {
    // Each text is well within the state's own memory; together they are more than may wait.
    const std::string failure =
        RunOnClient("for i = 1, 5 do CoreFunction.FireServer(string.rep('x', 4 * 1024 * 1024)) end");
    EXPECT_NE(failure.find("too much is waiting"), std::string::npos) << failure;
    // The texts accepted before the failure still wait in a queue that other tests share, so they
    // are dropped.
    ScriptMessages::Clear();
    EXPECT_FALSE(ScriptMessages::AnyWaiting());
}

TEST_F(ScriptLife, OnlyTheMapsAuthorSwitchesTheServersLog) {
    test::RoomWire wire;
    wire.AddPlayer(1);
    Player guest;
    guest.PlayerUid = 5;
    PlayerMgr::AddPlayer(std::move(guest));
    const bool logging = LogService::EnableLog;
    LogService::EnableLog = false;
    const auto ask = [](int32_t sender) {
        test::RoomWire::ToServer(sender, MsgType::MsgTypeCsLuaMsg, CS_LuaMsg{0, "##@logOn##"});
        test::StepFrames();
        // Returns whether the request switched the log on and switches it off in the same step, so
        // each question starts from the same state.
        return LogService::EnableLog.exchange(false);
    };
    // A room that names no author has none: a player without an account is not one either.
    EXPECT_FALSE(ask(5));
    EXPECT_FALSE(ask(1));
    AppConst().AuthorAccount = "player1";
    EXPECT_FALSE(ask(5));
    // Only now do the sender and the named author agree; the same player was refused while no
    // author was set.
    EXPECT_TRUE(ask(1));
    AppConst().AuthorAccount.clear();
    LogService::EnableLog = logging;
}

}  // namespace
}  // namespace qv
