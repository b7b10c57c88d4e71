/*
 * Checks services of the runtime and the shell by calling them directly, from script messages and
 * server log lines to a change of game, device levels and material tables. Messages sent in a room
 * are read back through a RoomWire, whose Take empties it, so a later call reports what was sent
 * since; written log text is read from the fixture's log. AppConst, FriendsState, RoomHooks and
 * PhysicsSync are shared by the whole process. Tests therefore set the values they rely on first,
 * and several put the defaults back at their end.
 */
#include <fmt/format.h>
#include <sys/utsname.h>

#include <gmock/gmock.h>

#include "app/shell/anti_addiction.h"
#include "app/shell/bindings/bindings.h"
#include "app/shell/device/native_tools.h"
#include "app/shell/device/system_info_helper.h"
#include "app/shell/leaving.h"
#include "app/shell/log/log_service_handler.h"
#include "app/shell/log/log_service_reciver.h"
#include "app/shell/lua_call_csharp_helper.h"
#include "core/helpers/language_utils.h"
#include "core/runtime/app_const.h"
#include "core/runtime/app_event_dispatcher.h"
#include "core/runtime/app_service.h"
#include "core/runtime/debug_cmd_services.h"
#include "core/runtime/tables/table_define.h"
#include "fixtures/room/room_wire.h"
#include "fixtures/runtime/runtime_test.h"
#include "net/room/messages/script_messages.h"
#include "net/room/messages/teleport_messages.h"
#include "net/room/player_mgr.h"
#include "net/room/room_hooks.h"
#include "online/social/friends_state.h"
#include "online/sync/physics/physics_sync.h"
#include "online/sync/physics/worker_guest.h"
#include "scripting/host/events/script_messages.h"
#include "scripting/host/lua/binder.h"
#include "scripting/host/lua/state.h"

namespace qv {
namespace {

using Services = test::RuntimeTest;
using LuaCallCsharpHelper::MatchInfo;
using testing::HasSubstr;
using enum LogServiceType;

// FireServer only queues a text, and Flush sends the queue. A text must be off the queue before
// its sending can fail, or the next Flush would send t1 again or stop at t2 once more.
TEST_F(Services, ATextThatFailsToLeaveRepeatsNoneBeforeIt) {
    QVAppService::sharedInstance().IsLocalMode = false;
    test::RoomWire wire;
    // The wire must exist by now: its own sender is what lets Take see the texts. The wrapper set
    // below passes frames on to it.
    auto send = std::exchange(RoomHooks::Get().sendToServer, {});
    int calls = 0;
    RoomHooks::Get().sendToServer = [&](Bytes frame) {
        // The throw comes before the frame is passed on, so t2 never reaches the wire. The first
        // Flush delivers t1 and fails at the second call; the second Flush makes the third call,
        // with t3.
        if (++calls == 2) throw std::runtime_error("the connection broke");
        send(std::move(frame));
    };
    for (const char* text : {"t1", "t2", "t3"}) CoreFunction::FireServer(text);
    EXPECT_THROW(ScriptMessages::Flush(), std::runtime_error);
    ScriptMessages::Flush();

    std::vector<std::string> texts;
    for (const test::SentMessage& message : wire.Take()) texts.push_back(*message.As<CS_LuaMsg>().Lua);
    EXPECT_THAT(texts, testing::ElementsAre("t1", "t3"));
    // The wrapper refers to the locals `calls` and `send`, so it must be gone before they are.
    RoomHooks::Get().sendToServer = std::move(send);
}

TEST_F(Services, TheAuthorGetsTheNewestServerLinesAFewAtATime) {
    test::RoomWire wire;
    wire.AddPlayer(1);
    wire.AddPlayer(2);
    LogServiceReciver forwarder;
    forwarder.PlayerID = 2;
    // 300 lines of 150 characters go beyond both limits under test: how many lines wait, and how
    // long a sent text may be.
    for (int line = 0; line < 300; ++line) forwarder.ReciveQue({.message = std::string(150, 'x'), .line = line}, Error);

    std::vector<LogMsg> lines;
    // 60 frames of at most four lines could carry 240, so the 201 lines that arrive are what the
    // queue kept and not what the loop had time for.
    for (int frame = 0; frame < 60; ++frame) {
        forwarder.Step();
        for (const test::SentMessage& message : wire.Take()) {
            const auto batch = *message.As<SC_SyncLogMsg>().logMsgs;
            EXPECT_EQ(message.uid, 2);
            EXPECT_LE(batch.size(), 4u);
            lines.insert(lines.end(), batch.begin(), batch.end());
        }
    }
    ASSERT_EQ(lines.size(), 201u);
    // The oldest lines give way: of 0 to 299 the last 201 remain, and 299 - 201 + 1 = 99 is the
    // first of them.
    EXPECT_EQ(lines.front().line, 99);
    EXPECT_EQ(lines.back().str->size(), 100u);
}

TEST_F(Services, ServerLinesFollowTheAuthorInAndOutOfTheRoomAndDrainWhileNobodyReadsThem) {
    test::RoomWire wire;
    // The second player of the wire goes by this account. The forwarder must ignore player 1 and
    // take player 2 as its reader on joining, without being told the id.
    AppConst().AuthorAccount = "player2";
    LogServiceReciver forwarder;
    forwarder.FollowAuthor();
    wire.AddPlayer(1);
    EXPECT_EQ(forwarder.PlayerID, 0);
    for (int line = 0; line < 10; ++line) forwarder.ReciveQue({.message = "early", .line = line}, Info);
    for (int frame = 0; frame < 3; ++frame) forwarder.Step();
    EXPECT_THAT(wire.Take(), testing::IsEmpty());

    wire.AddPlayer(2);
    EXPECT_EQ(forwarder.PlayerID, 2);
    // Gives the line numbers sent since the last call, and checks on the way that they went to the
    // author.
    const auto lineNumbers = [&] {
        std::vector<int32_t> numbers;
        for (const test::SentMessage& message : wire.Take()) {
            EXPECT_EQ(message.uid, 2);
            const auto record = message.As<SC_SyncLogMsg>();
            for (const LogMsg& line : *record.logMsgs) numbers.push_back(line.line);
        }
        return numbers;
    };
    // The early lines drained at four a frame; the last batch waited, unsent, for somebody to read it.
    forwarder.Step();
    EXPECT_THAT(lineNumbers(), testing::ElementsAre(8, 9));
    forwarder.Step();
    // A batch that has been sent must not be sent again by the next frame.
    EXPECT_THAT(lineNumbers(), testing::IsEmpty());
    forwarder.ReciveQue({.message = "late", .line = 10}, Warning);
    forwarder.Step();
    EXPECT_THAT(lineNumbers(), testing::ElementsAre(10));

    PlayerMgr::RemovePlayer(2);
    EXPECT_EQ(forwarder.PlayerID, 0);
    forwarder.ReciveQue({.message = "after", .line = 11}, Info);
    forwarder.Step();
    EXPECT_THAT(wire.Take(), testing::IsEmpty());
}

TEST_F(Services, TheLogListIsSortedFilteredAndBounded) {
    constexpr auto kClient = LogTerminalType::Client, kServer = LogTerminalType::Server;
    LogServiceHandler list;
    list.AddLog("14:02:33  later", Warning, 0, kServer);
    list.AddLog("09:00:00 earlier", Warning, 0, kClient);
    const auto both = list.GetLogs({Warning}, {kClient, kServer});
    ASSERT_EQ(both.size(), 2u);
    // The time at the head of a line is kept as one number, 14 * 10000 + 2 * 100 + 33 = 140233. It
    // decides the order: this line was added first but comes second, after the one of 09:00:00.
    EXPECT_EQ(both[1].realtime, 140233);
    EXPECT_EQ(both[1].logstr, "<color=#FFB400>[14:02:33]\u00A0\u00A0later</color>");

    // The clearing names both a type and a terminal, so the client's warning stays.
    list.ClearByType(Warning, {kServer});
    EXPECT_EQ(list.GetLogsCount(Warning, {kClient, kServer}), 1);
    // The bound is shared by the types: the prints push out the older warning too. The first print
    // left is 102, so 102 to 200 remain, 99 lines.
    for (int guid = 1; guid <= 200; ++guid) list.AddLog("23:00:00 print", Info, guid, kClient);
    EXPECT_EQ(list.GetLogsCount(Warning, {kClient}), 0);
    EXPECT_EQ(list.GetLogs({Info}, {kClient}).front().guid, 102);
}

TEST_F(Services, ALineTakesItsPlaceByTimeAndTellsTheOneListener) {
    constexpr auto kClient = LogTerminalType::Client;
    LogServiceHandler list;
    std::vector<std::string> heard;
    list.AddListener([&] { heard.push_back("first"); });
    list.AddLog("10:00:00 a", Info, 1, kClient);
    list.AddListener([&] { heard.push_back("second"); });
    // A null listener does not replace the one in place: "second" goes on hearing the lines after
    // this.
    list.AddListener(nullptr);
    list.AddLog("12:00:00 b", Info, 2, kClient);
    list.AddLog("10:00:00 c", Info, 3, kClient);  // like the first, and earlier than the last
    list.AddLog("11:00:00 d", Info, 4, kClient);
    list.AddLog("12:00:00 e", Info, 5, kClient);
    list.AddLog("00:00:00 f", Info, 6, kClient);  // midnight reads as no time: stamped now, kept whole
    EXPECT_THAT(heard, testing::ElementsAre("first", "second", "second", "second", "second", "second"));
    list.RemoveListener([] {});
    list.AddLog("13:00:00 g", Info, 7, kClient);
    EXPECT_EQ(heard.size(), 6u);

    std::vector<int32_t> order;
    for (const LogServiceItem& item : list.GetLogs({Info}, {kClient})) {
        if (item.guid != 6) order.push_back(item.guid);
        if (item.guid == 6) EXPECT_THAT(item.logstr, testing::EndsWith("\u00A0\u00A000:00:00 f"));
    }
    // A line no earlier than the last is appended; another goes before the first line that is not
    // earlier than it. So 3 (10:00) lands before 1 (10:00), 4 (11:00) between 1 and 2, and 5
    // (12:00), equal to the last, after 2.
    EXPECT_THAT(order, testing::ElementsAre(3, 1, 4, 2, 5, 7));
}

// The developer console shows the server's script costs to the map's developer, who runs every test-play instance.
TEST_F(Services, AnInstanceOfTheEditorsTestPlayIsTheMapsDeveloper) {
    AppConst().isMyGame = false;
    std::string& guid = DebugCmdServices::sharedInstance().gUid;
    // The id belongs to a singleton, so it is exchanged for the call alone and put back before the
    // checks.
    const std::string kept = std::exchange(guid, "100002");
    LuaCallCsharpHelper::ChangeGameStateToStudioTestRoom();
    guid = kept;
    EXPECT_TRUE(AppConst().isMyGame);
    EXPECT_EQ(QVAppService::sharedInstance().DebugerType, DebugType::Client);
}

// A teleport keeps who plays and how they connected; the developer's test login keeps its own room server.
TEST_F(Services, AChangeOfGameStoresTheNewRoomAndItsInvitationAndKeepsThePlayer) {
    ClientNetworkService& room = ClientNetworkService::Singleton();
    for (const bool debugTest : {false, true}) {
        AppConst().IsDebugTest = debugTest;
        // The connection's values are set anew in both rounds, because the first round has
        // replaced them.
        room.ServerIp = "10.0.0.1";
        room.ServerPort = 7000;
        room.PlayerGuid = "42";
        room.IsReconnect = true;
        // Starts from the match in force, so fields that the test does not name keep their values.
        MatchInfo match = room.matchInfo;
        match.account = "alice";
        match.serverIp = "10.0.0.2";
        match.serverPort = 7001;
        match.roomId = 9;
        match.gameId = 77;
        match.mapMame = "castle";
        match.mapFileMd5 = "md5";
        match.mapThumb = "thumb.png";
        LuaCallCsharpHelper::ChangeScene(match, {.screenType = 1,
                                                 .mapCreateUserNickName = "bob",
                                                 .mapCreateUserHeadUrl = "bob.png",
                                                 .gameName = "Castle Siege"});
        EXPECT_EQ(room.matchInfo.serverIp, "10.0.0.2") << debugTest;
        EXPECT_EQ(room.matchInfo.account, "alice");
        // The match information takes the new server in both rounds. The address to connect to
        // follows it in the plain round, while the test login stays at its old address and port.
        EXPECT_EQ(std::tie(room.ServerIp, room.ServerPort),
                  debugTest ? std::tuple("10.0.0.1", 7000) : std::tuple("10.0.0.2", 7001))
            << debugTest;
        EXPECT_EQ(std::tie(room.PlayerGuid, room.IsReconnect, room.RoomId), std::tuple("42", true, 9));
        EXPECT_TRUE(AppConst().IsChangeScene);

        const FriendInviteInfo& invitation = FriendsState::Get().InvitedInfo;
        // The invitation holds ids as text: the match's gameId 77 becomes the mapId "77", and
        // roomId 9 becomes "9".
        EXPECT_EQ(std::tie(invitation.mapId, invitation.roomId, invitation.mapName, invitation.mapMd5),
                  std::tuple("77", "9", "Castle Siege", "md5"));
        EXPECT_EQ(std::tie(invitation.mapCreateUserNickName, invitation.mapCreateUserHeadUrl, invitation.thumb270x153),
                  std::tuple("bob", "bob.png", "thumb.png"));
        EXPECT_EQ(invitation.mapScreenSchema, 1);
        // The joined text is empty only if both counts are.
        EXPECT_EQ(invitation.playNum + invitation.collectNum, "");
    }
    AppConst() = {};
    FriendsState::Get() = {};
}

// The lobby's Lua names the invitation after the match's values, or leaves it out.
TEST_F(Services, TheLuaChangeOfGameTakesTheInvitationsNamesAfterTheMatch) {
    lua::State lua{lua::StateType::Application};
    lua::Binder binder{lua};
    BindGameStates(binder);
    // The call is left open after the match's 18 values, so that a run can end it with the four
    // names or with the bracket alone. Room 8 and game 66 are the ones looked for in the
    // invitation.
    constexpr std::string_view kMatch =
        R"(LuaCallCsharpHelper.ChangeScene("10.0.0.4", 7003, 8, 1, "12", "castle", "castle.qvm", "md5", "bob", "f", "o",
            "d", "m", "en", "cn", "sign", 66, 1)";
    lua.Run(fmt::format(R"({}, "bob", "bob.png", "t.png", "Castle Siege"))", kMatch), "=test");
    const FriendInviteInfo& invitation = FriendsState::Get().InvitedInfo;
    EXPECT_EQ(std::tie(invitation.mapId, invitation.roomId, invitation.mapCreateUserNickName,
                       invitation.mapCreateUserHeadUrl, invitation.thumb270x153, invitation.mapName),
              std::tuple("66", "8", "bob", "bob.png", "t.png", "Castle Siege"));
    EXPECT_EQ(ClientNetworkService::Singleton().matchInfo.sign, "sign");

    lua.Run(fmt::format("{})", kMatch), "=test");
    // The names of the first run must not linger. `invitation` refers to the shared state itself,
    // so it shows what the second call wrote.
    EXPECT_EQ(invitation.mapName + invitation.mapCreateUserNickName + invitation.thumb270x153, "");
    AppConst() = {};
    FriendsState::Get() = {};
}

// The room server's order to teleport names the invitation's creator, picture and game by itself.
TEST_F(Services, ARoomServersTeleportOrderNamesTheInvitation) {
    SC_ChangeSceneMsg order;
    order.roomId = 5;
    order.gameId = 6;
    order.mapThumb = "t.png";
    order.mapCreateUserNickName = "carol";
    order.mapCreateUserHeadUrl = "carol.png";
    order.gameName = "Race";
    order.screenType = 0;
    // The address comes beside the order, as arguments, while the names come from the order's own
    // fields.
    LuaCallCsharpHelper::ChangeSceneAsOrdered("10.0.0.3", 7002, order);
    const FriendInviteInfo& invitation = FriendsState::Get().InvitedInfo;
    EXPECT_EQ(std::tie(invitation.mapCreateUserNickName, invitation.mapCreateUserHeadUrl, invitation.thumb270x153,
                       invitation.mapName),
              std::tuple("carol", "carol.png", "t.png", "Race"));
    EXPECT_EQ(ClientNetworkService::Singleton().ServerIp, "10.0.0.3");
    AppConst() = {};
    FriendsState::Get() = {};
}

TEST_F(Services, LeavingTheEditorsTestPlayEndsItsPlayAndItsChat) {
    QVAppService::sharedInstance().AppType = ApplicationType::Studio;
    // Set to true first, so that the false found afterwards is the work of leaving.
    FriendsState::Get().NeedReconnect = true;
    int quits = 0;
    const Subscription onQuit =
        AppEventDispatcher::instance().Add(AppEventID::QuitStudioPlayMode, [&](const auto&) { ++quits; });
    GameProcessService::OnPlayerLeaveRoom();
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(FriendsState::Get().NeedReconnect) << "the chat would come back by itself";
    EXPECT_FALSE(QVAppService::sharedInstance().CanScreenShotByApp);
    FriendsState::Get() = {};
}

TEST_F(Services, TheEndOfADebuggedLocalGameDisconnectsItsPhysicsGuestAndThatOfAPlainOneDoesNot) {
    QVAppService& app = QVAppService::sharedInstance();
    app.IsLocalMode = true;
    // Both rounds start a connection and end the client the same way; the debug flag alone decides
    // whether the guest is disconnected.
    for (const bool debugged : {false, true}) {
        app.IsDebugMode = debugged;
        PySyncDistributedWorkerGuest& guest = PhysicsSync::Get().Guest();
        guest.StartConnectionToServer();
        GameProcessService::EndClient();
        EXPECT_EQ(guest.State() == PySyncDistributedWorkerGuest::GuestState::Disconnected, debugged) << debugged;
    }
    app.IsDebugMode = app.IsLocalMode = false;
    PhysicsSync::Get().Reset();
}

TEST_F(Services, TheChannelIsTheSystemsNameAndTheNativeSideLogsIntoTheLog) {
    utsname system{};
    ASSERT_EQ(uname(&system), 0);
    EXPECT_EQ(Util::GetChannelNum(), system.sysname);
    EXPECT_THAT(log.Text(), HasSubstr(std::string("channel ") + system.sysname));

    // Exactly the bytes given, which need not end in a zero.
    const char line[] = {'n', 'a', 't', 'i', 'v', 'e', '!', '!'};
    // Six of the eight bytes are given, so "native" must be logged without the two exclamation
    // marks.
    uToolsInterface::LogMessageFromNative(line, 6);
    EXPECT_THAT(log.Text(), HasSubstr("native\n"));
    // A null text with a length above zero must not be read; the check is that the call returns.
    uToolsInterface::LogMessageFromNative(nullptr, 4);
}

TEST_F(Services, TheNativeSideNamesItsPlatformAndTellsItsVersion) {
    EXPECT_EQ(uToolsInterface::GetPlatformType(), static_cast<int32_t>(uToolsInterface::PlatformType::Linux));
    // A static can be written by a lambda without captures, which is what a plain function pointer
    // accepts.
    static std::string heard;
    uToolsInterface::InitNativeVersionDelegate([](const char* version) { heard = version; });
    utsname system{};
    ASSERT_EQ(uname(&system), 0);
    EXPECT_EQ(heard, system.release);
    uToolsInterface::InitNativeVersionDelegate(nullptr);
}

TEST_F(Services, EachHourOfPlayFromTheSecondGivesOneReminder) {
    // Whole hours count: 119 minutes are one hour and give nothing, 150 are two. 170 are still
    // two, already told, so the calls must come in this order. 360 jump to six, and the hours
    // skipped leave no reminders behind.
    EXPECT_EQ(AntiAddiction::TakeReminder(119), std::nullopt);
    EXPECT_THAT(*AntiAddiction::TakeReminder(150), testing::EndsWith("2" + LanguageUtils::GetLanguage(4885)));
    EXPECT_EQ(AntiAddiction::TakeReminder(170), std::nullopt);
    EXPECT_THAT(*AntiAddiction::TakeReminder(360), testing::EndsWith("6" + LanguageUtils::GetLanguage(4887)));
}

TEST_F(Services, DevicesAreJudgedByTheirWeakestPart) {
    WriteTable("GpusConfig", "1\tfast\t0\n2\tslow\t0\n3\tslow\t2\n");
    WriteTable("DeviceLevelConfig", "2\tphone\t2048\t0\t0\t0\t1800\t0\t0\t0\n");
    // The limits of the phone's row differ in kind. Memory must lie above 2048, as 2049 gives
    // Medium and 2048 Low, while a frequency equal to 1800 is enough. A slow graphics chip gives
    // Low however much the rest offers.
    const std::pair<DeviceFacts, EQualityLevel> cases[] = {
        {{.gpuId = 1}, EQualityLevel::High},
        {{.gpuId = 32902}, EQualityLevel::Low},
        {{.isMobile = true, .gpuName = "fast", .systemMemory = 2049, .cpuFrequency = 1800}, EQualityLevel::Medium},
        {{.isMobile = true, .gpuName = "fast", .systemMemory = 2048, .cpuFrequency = 1800}, EQualityLevel::Low},
        {{.isMobile = true, .gpuName = "slow", .systemMemory = 8000, .cpuFrequency = 3000}, EQualityLevel::Low},
    };
    for (const auto& [device, level] : cases) EXPECT_EQ(SystemInfoHelper::JudgeDeviceLevel(device), level);
}

TEST_F(Services, EachMaterialTypeLeadsToItsOwnMaterials) {
    // With fewer than two types the loop could pass even if every type led to the same list.
    ASSERT_GT(TableDefine::GetMainMaterialList().size(), 1u);
    for (const PhysicTable& first : TableDefine::GetMainMaterialList()) {
        // A type's own list starts with the material that stands for it in the main list.
        EXPECT_EQ(TableDefine::GetSubMaterialList(first.MaterialTypeName).at(0).ResourceName, first.ResourceName);
        EXPECT_EQ(TableDefine::GetSubMaterialData(first.ResourceName).Id, first.Id);
    }
    EXPECT_EQ(TableDefine::GetSubMaterial("no such material"), std::nullopt);
}

}  // namespace
}  // namespace qv
