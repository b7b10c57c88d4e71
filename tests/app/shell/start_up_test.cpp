/*
 * Runs the program's start inside the test process, against a test backend, and checks how far it
 * gets. A test writes settings files, fills `options` and overrides replies before Start(), which
 * hands the options to the application; it then steps frames until a condition such as
 * IsLoginChosen holds. Results are read from the requests that the backend received, the log, the
 * singletons and Lua run in the application's state. A start that ends early leaves a code and a
 * reason in Outcome, while malformed launch options throw DecodeError. Singletons and environment
 * variables outlive the application, so several tests reset them by hand.
 */
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <tuple>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/i18n/translation_client.h"
#include "app/session/app_lua.h"
#include "app/shell/app_need_interface.h"
#include "app/shell/framework/base.h"
#include "app/shell/framework/quality_manager.h"
#include "app/shell/framework/sound_manager.h"
#include "app/shell/framework/thread_manager.h"
#include "app/shell/framework/timer_manager.h"
#include "app/shell/interface_for_app.h"
#include "app/shell/login_controllers.h"
#include "app/shell/shell_test.h"
#include "app/shell/startup/game_manager.h"
#include "app/shell/startup/launch_parameters.h"
#include "app/tools/studio_debug/editor_instances.h"
#include "app/ui_kit/lua_panels/panel_manager.h"
#include "app/ui_kit/panels/popup_panel.h"
#include "core/helpers/files/path_utils.h"
#include "core/helpers/language_utils.h"
#include "core/runtime/app_const.h"
#include "core/runtime/config_files.h"
#include "core/runtime/debug_cmd_services.h"
#include "engine/base/decode_error.h"
#include "engine/base/text.h"
#include "engine/io/folders.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "net/protocol/proto_tool.h"
#include "net/protocol/records/match.h"
#include "net/protocol/records/message_id.h"
#include "net/protocol/records/outfit_service.h"
#include "net/room/package.h"
#include "net/web/network_manager.h"
#include "online/social/voice_chat.h"
#include "online/social/voice_client.h"
#include "online/sync/client/client_network_service.h"
#include "online/sync/server/server_config_setting.h"
#include "online/sync/team_edit/te_state_controller.h"
#include "resources/store/local_resources.h"
#include "scripting/host/lua/ref.h"
#include "world/modelling/union_mesh_cache.h"

namespace qv {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

// The path at which the program asks for its server list. Tests override the reply to it to make
// the start fail at that step, or count the requests for it.
constexpr const char* kServerInfo = "server_info/serversInfo_1_0_1.json";

class StartUp : public test::ShellTest {
protected:
    using ShellTest::ShellTest;

    // GetManager gives null until the game manager is made, so this may be polled from the first
    // frame on. Tests of a start that ends early use it the other way round, to show that the
    // login was not reached.
    static bool IsLoginChosen() {
        const auto* manager = AppFacade::Instance().GetManager<GameManager>("GameManager");
        return manager && manager->Initialize;
    }
};

// Builds a full set of launch values in which a value tells its own key, such as "my MapName". The
// credentials share the word "secret", so one search of the log finds a leak of any of them, and
// their "&" shows whether a request encodes them.
nlohmann::json LauncherValues() {
    nlohmann::json values;
    for (const auto key : SplitText("UserId Account UserName PlayerSex MapName MapCreaterName PlayNum CollectNum "
                                    "MapCreaterHead deviceId lang adId appVer osType osVer deviceName RoomId Owner "
                                    "IMUserId IMClientId MapMd5 Thumb270x153",
                                    " ")) {
        values[std::string(key)] = "my " + std::string(key);
    }
    for (const char* key : {"Token", "sign", "pointToken", "initKey", "sid", "IMToken"}) values[key] = "secret&";
    // These two differ in kind from the rest: the map's id is a JSON number, and the screen schema
    // is a number written as text.
    values["MapId"] = 77;
    values["MapScreenSchema"] = "0";
    return values;
}

// Writes the values as a launcher passes them on a command line, without commas or quotation
// marks: {"a":1,"b":2} becomes {%22a%22:1_/brisklet%22b%22:2}. The dump is compact, so the spaces
// left in the text are those of the values.
std::string AsLauncherText(const nlohmann::json& values) {
    return ReplaceAll(ReplaceAll(values.dump(), ",", "_/brisklet"), "\"", "%22");
}

// "--log" takes no value, so the "7100" after it stays among the arguments, while "server" and
// "64" leave with their options. The unknown "-Guid" is kept and not refused.
TEST(Options, OursAreTakenOutAndTheRestKeepsItsOrder) {
    const auto parsed = ProgramOptions::Parse(
        {"quovale", "--log", "7100", "--type", "server", "-Guid", "5", "--script-memory", "64", "last"});
    const auto& options = std::get<ProgramOptions>(parsed);
    EXPECT_EQ(options.type, ApplicationType::Server);
    EXPECT_EQ(options.scriptMemory, 64u);
    EXPECT_THAT(options.arguments, ElementsAre("quovale", "7100", "-Guid", "5", "last"));

    // One mistake of each kind: an unknown name, a wrong choice, a negative number, a file that
    // does not exist, a zero size, and a script memory of 8, where 64 was accepted above.
    for (const char* mistake :
         {"--headles", "--type=robot", "--seconds=-1", "--local=/no/such/map.zip", "--width=0", "--script-memory=8"}) {
        EXPECT_EQ(std::get<ExitCode>(ProgramOptions::Parse({"quovale", mistake})), ExitCode::BadSettings) << mistake;
    }
}

TEST(Options, TheWindowsSizeAndPlaceComeFromTheEnvironmentWhereTheCommandLineGivesNone) {
    struct Case {
        const char* variable;
        std::vector<std::string> words;
        std::optional<Vector2Int> size, place;
    };
    // The variable reads as width x height + left + top, and a place may be negative, as in "+-8".
    // A command-line option replaces its own part alone: with "--width 800" the height of 356
    // still comes from the variable. A case without a size stands for a variable that must be
    // refused as a whole.
    const std::vector<Case> cases{
        {"632x356+640+40", {"quovale"}, Vector2Int{632, 356}, Vector2Int{640, 40}},
        {"632x356+-8+436", {"quovale", "--width", "800"}, Vector2Int{800, 356}, Vector2Int{-8, 436}},
        {"632x356+0+40", {"quovale", "--window-position", "5", "6"}, Vector2Int{632, 356}, Vector2Int{5, 6}},
        {"632x356", {"quovale"}, std::nullopt, std::nullopt},
        {"0x356+0+0", {"quovale"}, std::nullopt, std::nullopt},
        {"632x356+0+40 and more", {"quovale"}, std::nullopt, std::nullopt},
    };
    // The variable is set around the parse alone, so a failed check cannot leave it to the next
    // case or test.
    for (const Case& c : cases) {
        ::setenv(kWindowVariable, c.variable, 1);
        const auto parsed = ProgramOptions::Parse(c.words);
        ::unsetenv(kWindowVariable);
        if (!c.size) {
            EXPECT_EQ(std::get<ExitCode>(parsed), ExitCode::BadSettings) << c.variable;
            continue;
        }
        const auto& options = std::get<ProgramOptions>(parsed);
        EXPECT_EQ(options.screenSize.x, c.size->x) << c.variable;
        EXPECT_EQ(options.screenSize.y, c.size->y) << c.variable;
        ASSERT_TRUE(options.windowPosition.has_value()) << c.variable;
        EXPECT_EQ(options.windowPosition->x, c.place->x) << c.variable;
        EXPECT_EQ(options.windowPosition->y, c.place->y) << c.variable;
    }
}

TEST_F(StartUp, AClientLearnsItsAddressesAndAsksAgainWhileNoRoomIsFree) {
    const auto list =
        R"([{"type": 12, "ip": "a", "port": 1}, {"type": 12, "ip": "b", "port": 2}, {"type": 3, "ip": "c"}])";
    // Two entries have type 12, and the later one must count: teamServerId ends as "b".
    backend.server.Override("server/list", backend::Reply::Json(list));
    backend.Publish({.mapId = 5}, AsBytes("an archive"));
    options.mapId = 5;
    Start();
    // A second request to join shows that the refusal of the first was not taken as the end.
    ASSERT_TRUE(test::StepUntil([&] { return backend.server.Received("match/join").size() >= 2; })) << log.Text();

    EXPECT_TRUE(IsLoginChosen());
    EXPECT_NE(AppFacade::Instance().GetManager<PanelManager>("PanelManager"), nullptr);
    EXPECT_EQ(AppConst().QVAssetUrlCN, backend.Url());
    EXPECT_EQ(AppConst().teamServerId, "b");
    EXPECT_FALSE(Outcome::IsStopRequested());
}

TEST_F(StartUp, MakesItsManagersOnceInOrderAndEachFindsTheOthersByTheirNames) {
    Start();
    ASSERT_TRUE(test::StepUntil(IsLoginChosen)) << log.Text();
    AppFacade& facade = AppFacade::Instance();
    const std::vector<std::string> names{"QualityManager",    "LuaManager",     "PanelManager",    "SoundManager",
                                         "TimeManager",       "NetworkManager", "ResourceManager", "ThreadManager",
                                         "ObjectPoolManager", "GameManager"};
    // Gives the number of components on the managers' node and the place of each named manager
    // among them. A manager that is not found gets the place past the end, which equals that
    // number.
    const auto made = [&] {
        const std::vector<Component*> components = facade.AppGameManager().GetComponents<Component>();
        std::vector<size_t> places;
        for (const std::string& name : names) {
            places.push_back(std::ranges::find(components, facade.GetManager<Component>(name)) - components.begin());
        }
        return std::pair{components.size(), places};
    };
    const auto first = made();
    EXPECT_TRUE(std::ranges::is_sorted(first.second));
    // The places are sorted, so if the last lies inside the node's components, the others do too.
    EXPECT_LT(first.second.back(), first.first) << "every manager is on the managers' node";
    facade.StartUp();
    EXPECT_EQ(made(), first) << "a second start-up makes nothing";
    int handedOver = 0;
    // The start-up has run twice by now. A second connection to the network manager's signal would
    // count two here.
    const Subscription hearing = facade.RegisterMessage("DispatchMessage", [&](const std::any&) { ++handedOver; });
    facade.GetManager<NetworkManager>("NetworkManager")->messageReceived.Emit(1, Bytes{});
    EXPECT_EQ(handedOver, 1) << "nor hands a socket message over twice";
    // The name counts and not the type: the timer manager is registered as "TimeManager".
    EXPECT_EQ(facade.GetManager<TimerManager>("TimerManager"), nullptr);

    auto& view = Node::Create("View").AddComponent<View>();
    EXPECT_EQ(&view.facade(), &facade);
    EXPECT_EQ(view.QualityManager(), facade.GetManager<QualityManager>("QualityManager"));
    EXPECT_EQ(view.SoundManager(), facade.GetManager<SoundManager>("SoundManager"));
    EXPECT_EQ(view.NetManager(), facade.GetManager<NetworkManager>("NetworkManager"));
    EXPECT_EQ(view.LuaManager(), facade.Lua());
    EXPECT_EQ(view.ResManager(), &ResourceManager::Instance());
    EXPECT_EQ(view.ThreadManager(), facade.GetManager<ThreadManager>("ThreadManager"));
    EXPECT_EQ(view.ObjPoolManager(), facade.GetManager<ObjectPoolManager>("ObjectPoolManager"));
    TimerManager* timers = view.TimerManager();
    ASSERT_NE(timers, nullptr);
    EXPECT_EQ(timers, facade.GetManager<TimerManager>("TimeManager"));
    // The comparisons above would also hold between two null pointers, so these four are checked
    // on their own.
    for (const Component* manager :
         {static_cast<const Component*>(view.QualityManager()), static_cast<const Component*>(view.SoundManager()),
          static_cast<const Component*>(view.ThreadManager()), static_cast<const Component*>(view.ObjPoolManager())}) {
        EXPECT_NE(manager, nullptr);
    }

    int rang = 0;
    timers->AddTimer(0, 0, [&] { ++rang; });
    ASSERT_TRUE(test::StepUntil([&] { return rang == 1; }));

    // A manager that is gone is asked for again, and one made in its place is found.
    facade.RemoveManager("TimeManager");
    test::StepFrames(1);
    EXPECT_EQ(view.TimerManager(), nullptr);
    TimerManager& again = facade.AddManager<TimerManager>("TimeManager");
    EXPECT_EQ(view.TimerManager(), &again);
}

TEST_F(StartUp, TheLobbysVideoListAsksForItsFirstPageWithoutTheDevicesFields) {
    Start();
    ASSERT_TRUE(test::StepUntil(IsLoginChosen)) << log.Text();
    backend.server.Override("videos", backend::Reply::Json(R"({"code": 1, "data": []})"), 2);
    // The two calls differ in what they pass: the longer one gives the device's fields, the
    // shorter one just the address and the callback. Both must send the same body.
    RunLua(fmt::format(R"(
        NetworkManager.Instance:RequestVideoList("{0}videos", "ad", "1.0", "05", "os", "phone", "device", "OnVideos")
        NetworkManager.Instance:RequestVideoList("{0}videos", "OnVideos")
    )",
                       backend.Url()));
    ASSERT_TRUE(test::StepUntil([&] { return backend.server.Received("videos").size() == 2; })) << log.Text();
    for (const auto& request : backend.server.Received("videos")) {
        EXPECT_EQ(request.body, "pageId=1&pageSize=5");
    }
}

TEST_F(StartUp, TheManagerNotesTheScreenAtItsFirstFrameAndKeepsTheSlotOfTheScripts) {
    // Drawn off the screen, at a size of its own; such a surface lists no full-screen sizes.
    options.screenshot = dataFolder / "shot.png";
    // A size set by the test makes the noted values known in advance.
    options.screenSize = {960, 540};
    Start();
    ASSERT_TRUE(test::StepUntil(IsLoginChosen)) << log.Text();
    GameManager& manager = *AppFacade::Instance().GetManager<GameManager>("GameManager");
    EXPECT_FALSE(manager.screenFull);
    EXPECT_EQ(std::pair(manager.screenW, manager.screenH), std::pair(960, 540));
    EXPECT_EQ(std::tuple(manager.minW, manager.maxW, manager.minH, manager.maxH), std::tuple(960, 1920, 480, 1080));

    Node& browser = Node::Create("Browser");
    Node::Create("Page", &browser);
    manager.browserObj = browser;
    // The slot is read and written from Lua: the script finds the node that C++ put there, and C++
    // then finds the child that the script chose.
    RunLua(R"(
        local manager = GameManager.Instance
        assert(manager.browserObj.name == "Browser")
        manager.browserObj = manager.browserObj:Find("Page")
    )");
    ASSERT_TRUE(manager.browserObj);
    EXPECT_EQ(manager.browserObj->Name(), "Page");
    // nil from Lua empties the slot, and C++ sees a handle that is false.
    RunLua("GameManager.Instance.browserObj = nil");
    EXPECT_FALSE(manager.browserObj);

    GameManager::OnPoolGetElement(&browser);
    // A null element is logged as "null" and not followed.
    GameManager::OnPoolPushElement(nullptr);
    EXPECT_THAT(log.Text(), HasSubstr("OnPoolGetElement--->>>Browser"));
    EXPECT_THAT(log.Text(), HasSubstr("OnPoolPushElement--->>>null"));
}

TEST_F(StartUp, APauseSilencesTheVoiceUntilTheProgramResumes) {
    Start();
    ASSERT_TRUE(test::StepUntil([] { return AppFacade::Instance().GetManager<GameManager>("GameManager"); }))
        << log.Text();
    // The microphone must be on at first, or its silence after the pause would show nothing.
    ASSERT_TRUE(VoiceChat().IsMicrophoneOn());
    FrameLoop::PauseChanged().Emit(true);
    EXPECT_FALSE(VoiceChat().IsMicrophoneOn());
    FrameLoop::PauseChanged().Emit(false);
    EXPECT_TRUE(VoiceChat().IsMicrophoneOn());
}

/// Where the server list names a chat broker, a game's login asks the backend for the chat's credentials first.
class StartUpWithChat : public StartUp {
protected:
    // The option goes through the inherited constructors to ShellTest, which builds the backend
    // from it and writes the client's configuration before a test's body runs.
    StartUpWithChat() : StartUp({.chat = true}) {}
};

TEST_F(StartUpWithChat, AChatLoginThatIsRefusedGoesOnWithoutChat) {
    backend.Publish({.mapId = 5}, AsBytes("an archive"));
    options.mapId = 5;
    // The backend gave the account no such token: it refuses the chat's login, and the match service the room, which
    // ends the game with the reason.
    backend.accounts.Add({.account = options.account});
    options.token = "guessed";
    // Start() would register the token with the backend and the login would succeed, so the
    // application is made by hand here.
    application.emplace(options, [this](std::string_view line) { printed.emplace_back(line); });
    ASSERT_TRUE(test::StepUntil(FrameLoop::IsQuitting)) << log.Text();

    // The chat's refusal is not tried again and does not stop the start: the request to join still
    // follows. It is the match service's refusal that ends the game.
    ASSERT_EQ(backend.server.Received("im/login").size(), 1u);
    EXPECT_EQ(backend.server.Received("match/join").size(), 1u) << log.Text();
    EXPECT_THAT(log.Text(), HasSubstr("Signed in without chat: the chat's login failed: HTTP status 400"));
    EXPECT_EQ(Outcome::Code(), ExitCode::NoService);
    EXPECT_THAT(Outcome::Reason(), HasSubstr("no room: EC_REQUEST_MATCH_ACCOUNT_ERR"));
    EXPECT_EQ(AppConst().IMToken, "");
}

TEST_F(StartUp, WhatAKilledFetchLeftIsRemovedAtTheStartAndNothingElse) {
    namespace fs = std::filesystem;
    const fs::path archives = DataFolder() / "Scene", unpacked = archives / "Extract";
    // No process has so high an id. This process is the one that starts the client, and its own work goes on.
    const fs::path killed = unpacked / ".unpacking-2147483000-aBcDeF";
    const fs::path download = archives / ".downloading-2147483000-T1map";
    // This folder carries the id of a process that is alive, which is how the start tells work in
    // progress from what was left behind.
    const fs::path running = unpacked / fmt::format(".unpacking-{}-aBcDeF", getpid());
    const fs::path users = dataFolder / "mine", kept = unpacked / "T1map" / "T1map";
    for (const fs::path& file : {killed / "scene", download, running / "scene", users / "scene", kept}) {
        ASSERT_TRUE(WriteFileAtomically(file, "left"));
    }
    // Links by the names of the work lead elsewhere, and are nobody's work.
    const fs::path links[] = {unpacked / ".unpacking-2147483000-link", archives / ".downloading-2147483000-link"};
    for (const fs::path& link : links) fs::create_directory_symlink(users, link);

    // The removal is part of the start itself, so no frame is stepped before the checks.
    Start();
    EXPECT_FALSE(fs::exists(killed));
    EXPECT_FALSE(fs::exists(download));
    for (const fs::path& file : {running / "scene", users / "scene", kept}) EXPECT_TRUE(fs::exists(file)) << file;
    for (const fs::path& link : links) EXPECT_TRUE(fs::is_symlink(link)) << link;
}

TEST_F(StartUp, MaintenanceEndsItBeforeAnyScriptRuns) {
    backend.server.Override(kServerInfo, {.status = 880, .body = R"({"common": {}})"});
    RunToEnd();
    EXPECT_EQ(Outcome::Code(), ExitCode::NoService);
    EXPECT_EQ(Outcome::Reason(), LanguageUtils::GetLanguage(4845));
    // The Lua state exists although the start was stopped, and the missing global shows that the
    // modules did not load.
    RunLua("assert(Game == nil)");
}

TEST_F(StartUp, AClientThatFindsNobodyAtTheServicesAddressSaysSo) {
    // The port of an address that nothing listens at, which the services' own address is not.
    const std::string address = backend.Url().substr(0, backend.Url().size() - 1);
    const std::string config = ReplaceAll(backend.ClientConfig(), address, "http://127.0.0.1:1");
    Write("config/config.json", config);
    Write("config/config_en.json", config);
    RunToEnd();
    EXPECT_EQ(Outcome::Code(), ExitCode::NoService);
    EXPECT_THAT(Outcome::Reason(), HasSubstr(LanguageUtils::GetLanguage(100314)));
    EXPECT_THAT(Outcome::Reason(), HasSubstr(LanguageUtils::GetLanguage(250021)));
}

TEST_F(StartUp, AMissingOrMalformedSettingIsNamed) {
    // "EditionType" has the wrong kind of value, a number. The reason must name the file and the
    // member, and the unknown "Other" must not be what it complains of.
    Write("config/config-Edition.json", R"({"Other": 1, "EditionType": 3})");
    RunToEnd();
    EXPECT_EQ(Outcome::Code(), ExitCode::BadSettings);
    EXPECT_THAT(Outcome::Reason(), HasSubstr("config-Edition.json: \"EditionType\""));
    // A file that the chosen folder lacks is the shipped one, and one that neither has is named.
    EXPECT_THAT(ServerConfigSetting::Load().value().RoominfoUrl, HasSubstr("/match/roomInfo"));
    // A member that a file leaves out keeps its default.
    Write("config/server_cfg.json", R"({"HeatUrl": "http://127.0.0.1:9/heat"})");
    EXPECT_EQ(ServerConfigSetting::Load().value().Ip, "127.0.0.1");
    EXPECT_THAT([] { ConfigFiles::Require<ConfigSetting>("absent.json"); },
                testing::ThrowsMessage<DecodeError>(HasSubstr("absent.json is missing")));
}

TEST_F(StartUp, ALauncherNamesTheUserAndTheMapAndNoCredentialIsLogged) {
    Write("config/config_netPackage.json", R"({"NetpagePackage": true})");
    // The text after the closing brace is no part of the values and must not disturb their
    // reading.
    options.arguments = {"quovale", AsLauncherText(LauncherValues()) + ",,trailer"};
    // The launcher's sign-in gave it the token.
    backend.accounts.Add({.account = "my UserId", .token = "secret&"});
    RunToEnd();

    const auto asked = backend.server.Received("match/join");
    ASSERT_EQ(asked.size(), 1u) << log.Text();
    EXPECT_EQ(asked[0].Param("account"), "my UserId");
    // The "&" arrives as part of the token, so the request encoded it; unencoded, it would have
    // ended the parameter.
    EXPECT_EQ(asked[0].Param("token"), "secret&");
    EXPECT_EQ(asked[0].Param("mapId"), "77");
    // Map 77 was never published to this backend, so the join is refused and the start ends there.
    EXPECT_THAT(Outcome::Reason(), HasSubstr("MAPID_ERR"));
    // It quits from the boot scene, and so leaves its room.
    FrameLoop::Quitting().Emit();
    EXPECT_THAT(log.Text(), HasSubstr("SendData(MSG_CSLeaveRoom)"));
    EXPECT_THAT(log.Text(), HasSubstr("my deviceName"));
    EXPECT_THAT(log.Text(), HasSubstr("InviteInfo1:mapid - 77 my MapCreaterName my MapName"));
    EXPECT_THAT(log.Text(), Not(HasSubstr("secret")));
}

TEST_F(StartUp, TheLaunchersTextIsLoggedBeforeItIsParsedAndWithoutItsCredentials) {
    // The text breaks off after "sign" and cannot be parsed, so the credentials have to be masked
    // in the raw text. The token holds an escaped quotation mark, at which a simple search for the
    // end would stop and show the rest, and "sid" is a number without quotation marks.
    EXPECT_THROW(LaunchParameters({"quovale", R"({"UserId": "me", "Token" : "se\"cret", "sid":12345, "sign")"}),
                 DecodeError);
    EXPECT_THAT(log.Text(), HasSubstr(R"([Launcher2Quovale]: {"UserId": "me", "Token" : "***", "sid":"***", "sign")"));
    EXPECT_THAT(log.Text(), Not(HasSubstr("cret")));
    EXPECT_THAT(log.Text(), Not(HasSubstr("12345")));
}

TEST_F(StartUp, LaunchParametersMayBeSplitButNotIncomplete) {
    const std::string text = AsLauncherText(LauncherValues());
    std::vector<std::string> pieces{"quovale"};
    // A command line parts the text at its spaces. The pieces are joined again without them, so
    // "my UserId" comes back as "myUserId".
    for (const auto piece : SplitText(text, " ")) pieces.emplace_back(piece);
    EXPECT_EQ(LaunchParameters(pieces).LoginList().front(), "myUserId");

    // In a merge patch null removes a member, so the first damage leaves "sid" out. The second
    // puts a word where a number is read.
    for (const nlohmann::json& damage : {nlohmann::json{{"sid", nullptr}}, {{"MapScreenSchema", "wide"}}}) {
        nlohmann::json values = LauncherValues();
        values.merge_patch(damage);
        EXPECT_THROW(LaunchParameters({"quovale", AsLauncherText(values)}), DecodeError) << damage;
    }
}

// The arguments hold no launch text, so there is nobody to log in. An address that cannot be
// opened does not make this a failure: the program ends with Success.
TEST_F(StartUp, ALaunchersClientWithoutParametersOnlyTriesTheWebSite) {
    Write("config/config_netPackage.json", R"({"NetpagePackage": true})");
    Write("config/config_webSite.json", R"({"WebSiteUrl": "not an address"})");
    RunToEnd();
    EXPECT_EQ(Outcome::Code(), ExitCode::Success);
    EXPECT_FALSE(IsLoginChosen());
}

TEST_F(StartUp, AWebSiteFileThatCannotBeReadIsNamedAndStopsTheStart) {
    Write("config/config_netPackage.json", R"({"NetpagePackage": true})");
    Write("config/config_webSite.json", "no settings");
    RunToEnd();
    EXPECT_EQ(Outcome::Code(), ExitCode::BadSettings);
    EXPECT_THAT(log.Text(), HasSubstr("request url"));
    // Besides the exit code, the log must give the step and the full path of the file, so that a
    // user can find it.
    EXPECT_THAT(log.Text(), HasSubstr(fmt::format("GameManager.GetWebSiteCondition {} ",
                                                  ConfigFiles::GetPath("config_webSite.json").string())));
    EXPECT_FALSE(IsLoginChosen());
}

TEST_F(StartUp, InAHostAppAPlatformFileThatCannotBeReadIsNamedAndNoServerListIsAskedFor) {
    // Attaching itself makes the program believe it runs inside a host app. The destructor
    // detaches it, so later tests run without one.
    struct Host final : HostApp {
        Host() { attached = this; }
        ~Host() { attached = nullptr; }
        void Call(std::string_view, const Arguments&) override {}
    } host;
    Write("config/config_plat.json", "no settings");
    RunToEnd();
    EXPECT_EQ(Outcome::Code(), ExitCode::BadSettings);
    // Each step of the request is logged once.
    EXPECT_THAT(log.Text(), HasSubstr("gain plat condition\ncan get platpackageUrl\nrequest url\n"));
    EXPECT_THAT(log.Text(), HasSubstr(fmt::format("GameManager.GetPlatCondition {} ",
                                                  ConfigFiles::GetPath("config_plat.json").string())));
    // The platform file is read before the server list is asked for, and its failure stops the
    // start there.
    EXPECT_THAT(backend.server.Received(kServerInfo), ElementsAre());
}

TEST_F(StartUp, InAHostAppItFallsBackToThePackagedAddressesAndOpensTheLobby) {
    struct Recorder final : HostApp {
        Recorder() { attached = this; }
        ~Recorder() { attached = nullptr; }
        void Call(std::string_view method, const Arguments&) override { calls.emplace_back(method); }
        std::vector<std::string> calls;
    } host;
    // Nothing has yet said that this is a build for a host platform, so the call must not reach
    // the host although one is attached.
    InterfaceForApp::toAppForEnterGame();
    EXPECT_THAT(host.calls, ElementsAre());

    Write("config/config_plat.json", R"({"BuildPackageForPlat": true})");
    // The server list fails with status 500, and this packaged file is then the one source of the
    // gate server's address. Reaching the lobby shows that it was used.
    Write("config/ReleaseServerInfo.json", nlohmann::json{{"common", {{"gateServerURL", backend.Url()}}}}.dump());
    backend.server.Override(kServerInfo, {.status = 500});
    Start();
    ASSERT_TRUE(test::StepUntil([] { return Scene::Active().Name() == "Lobby"; })) << log.Text();
    test::StepFrames(3);
    EXPECT_FALSE(Outcome::IsStopRequested());

    // The start made calls of its own, so the record is emptied before the two calls under test.
    host.calls.clear();
    RunLua(R"(InterfaceForApp.ChangeScreenOrientation("2") InterfaceForApp.quitGame())");
    EXPECT_THAT(host.calls, ElementsAre("toAppForChangeEngineScreenFinished", "toAppForQuitGame"));
}

TEST_F(StartUp, TheModulesRewriteTheSettingsFilesThatTheyNameAndChooseTheTranslationAccount) {
    Write("config/config_KConfig.json", R"({"GAME_KEY": "old", "REQUEST_URL": "kept"})");
    Write("config/PanelThirdpartyUrl.json", "{}");
    Start();
    ASSERT_TRUE(test::StepUntil(IsLoginChosen)) << log.Text();
    RunLua(R"(
        local AppConst = Luvrak.AppConst
        assert(AppConst.ChangeKConfigFunc("key", "hush", "up", "ask"))
        assert(AppConst.ChangeThirdpartyUrl("inland", "overseas", "faces", "talk"))
        AppConst.ChangeConfigBaiDuFunc("12345678901234567", "whisper")
        assert(AppConst.FrameworkRoot:sub(-8) == "/QuoVale")
    )");
    // The originals were written to the configuration folder, but the rewritten files are read
    // from the data folder.
    const KServerInfos written = ConfigFiles::Read<KServerInfos>(DataFolder() / "config_KConfig.json").value();
    EXPECT_EQ(std::tie(written.GAME_KEY, written.GAME_SECRET, written.REQUEST_URL),
              std::make_tuple("key", "hush", "ask"));
    EXPECT_EQ(
        ConfigFiles::Read<PanelThirdpartyUrl>(DataFolder() / "PanelThirdpartyUrl.json").value().OverseasDiscordUrl,
        "talk");
    EXPECT_EQ(BaiduTranslationHelper::Account().AppId, "12345678901234567");
    EXPECT_EQ(BaiduTranslationHelper::Account().SecretKey, "whisper");
    // Both values were passed through Lua as credentials, and neither may show up in the log.
    for (const char* secret : {"hush", "whisper"}) EXPECT_EQ(log.Text().find(secret), std::string::npos) << secret;
    // The translation account outlives the application, so it is put back for the tests that
    // follow.
    BaiduTranslationHelper::Reset();
}

TEST_F(StartUp, TheModulesSeeTheBundlesHeldAndMayLetThemAllGo) {
    Start();
    ASSERT_TRUE(test::StepUntil(IsLoginChosen)) << log.Text();
    // One bundle is held once after the start. CleanUp lets it go without undoing the
    // initialisation, so the modules may go on loading.
    RunLua(R"(
        assert(ResourceManager.IsInitialized() and not ResourceManager.HasRequestToFinish())
        local held = ResourceManager.GetLoadedAssetBundles()
        assert(held["platformresources/font.ab"] == 1, tostring(held["platformresources/font.ab"]))
        ResourceManager.CleanUp()
        assert(next(ResourceManager.GetLoadedAssetBundles()) == nil and ResourceManager.IsInitialized())
    )");
}

TEST_F(StartUp, TheModulesMakeMaterialsByShaderAndCopiesOfTheBuiltInTemplates) {
    Start();
    ASSERT_TRUE(test::StepUntil(IsLoginChosen)) << log.Text();
    // An unknown shader name falls back to "UberLit", while an unknown template gives nil, which a
    // caller has to check. Two copies of a template are separate nodes of the same name.
    RunLua(R"lua(
        assert(ResourceManager.DynamicCreateMatForShaderName("Unlit").shader == "Unlit")
        assert(ResourceManager.DynamicCreateMatForShaderName("no such shader").shader == "UberLit")
        assert(ResourceManager.LoadLocalAsset("no such template") == nil)
        local effect = ResourceManager.LoadLocalAsset("Effects/CSTX (6)")
        assert(effect.path == "Effects/CSTX (6)")
        local first, second = effect:Instantiate(nil), effect:Instantiate(nil)
        assert(first.activeSelf and second.activeSelf and first ~= second)
        assert(first.name == second.name)
    )lua");
    const Node* original = QVLocalResourceService::LoadNodeTemplate("Effects/CSTX (6)");
    ASSERT_TRUE(original);
    // The template itself stays inactive although its copies are active, so making a copy must not
    // switch on the original.
    EXPECT_FALSE(original->IsActiveSelf());
}

TEST_F(StartUp, TheModulesLogThroughTheLogServiceWhileItIsOn) {
    Start();
    ASSERT_TRUE(test::StepUntil(IsLoginChosen)) << log.Text();
    // Placeholders count from 0, so "{1}" with a single value has nothing to show and raises an
    // error that pcall catches. With the log off, Log writes nothing, while LogAlways still does.
    RunLua(R"(
        LogService.EnableLog = true
        LogService.Log("a {0} and {1}", 1, true)
        LogService.LogWarning("careful")
        assert(not pcall(LogService.Log, "{1}", "only one"))
        assert(LogService.GetLogTime():match("^%d%d:%d%d:%d%d%.%d%d%d > $"))
        LogService.EnableLog = false
        LogService.Log("hidden {0}", 2)
        LogService.LogAlways("always {0}", 3)
        assert(not LogService.EnableLog)
    )");
    EXPECT_THAT(log.Text(), HasSubstr("a 1 and true"));
    EXPECT_THAT(log.Text(), HasSubstr("<color=green>careful</color>"));
    EXPECT_THAT(log.Text(), HasSubstr("always 3"));
    EXPECT_THAT(log.Text(), Not(HasSubstr("hidden")));
}

TEST_F(StartUp, TheModulesReadTheBuildsConstantsAndSetTheMapsVersions) {
    Start();
    ASSERT_TRUE(test::StepUntil(IsLoginChosen)) << log.Text();
    // Writing to a constant raises an error and leaves its value. Setting a version as text also
    // sets its parts: "2.3.4" gives 3 as the middle and 4 as the small one, and an empty text
    // gives 0 without an error.
    RunLua(R"(
        local AppConst = Luvrak.AppConst
        assert(AppConst.AppName == "QuoVale" and AppConst.ManifestDir == "platformresources/platformresources")
        assert(AppConst.GameDeviceFrameRate == 35 and AppConst.LuaByteMode and not AppConst.LuaBundleMode)
        assert(not pcall(function() AppConst.AppName = "other" end) and AppConst.AppName == "QuoVale")
        AppConst.CurStudioMapVersion = "2.3.4"
        assert(AppConst.CurStudioMapMiddleVersion == 3 and AppConst.CurStudioMapSmallVersion == 4)
        AppConst.CurNewStudioMapVersion = ""
        assert(AppConst.CurNewStudioMapBigVersion == 0 and AppConst.CurNewStudioMapVersion == "")
        AppConst.LocalizationSetting = 2
    )");
    EXPECT_EQ(AppConst().LocalizationSetting, Localization::WestAsia);
}

TEST_F(StartUp, TheEditorsModulesGetTheUtilities) {
    options.type = ApplicationType::Studio;
    Start();
    ASSERT_TRUE(test::StepUntil(IsLoginChosen)) << log.Text();
    // Lengths count characters and not bytes: the two Chinese characters give 2. The md5 with a
    // range takes an offset and a count, so (1, 3) of "xabcx" is "abc", while (2, 2) of "abc" runs
    // past the end and fails. Colours are clamped to 0 and 1 first, so -1 gives 00 and 2 gives FF.
    // Random leaves out its upper bound. A broken escape such as "%4" is kept as it stands.
    RunLua(R"(
        local Util = Luvrak.Util
        assert(Luvrak.AppConst.DebugMode and not Luvrak.AppConst.isPlatform)
        assert(CoreFunction.GetLoadingTips()[0] == Util.GetStringById(4399))
        assert(Util.md5("") == "d41d8cd98f00b204e9800998ecf8427e")
        assert(Util.md5("xabcx", 1, 3) == Util.md5("abc"))
        local ok, failure = pcall(Util.md5, "abc", 2, 2)
        assert(not ok and failure:find("md5(byte[] buffer, int offset, int count) fail", 1, true), failure)
        assert(Util.md5file("no such file") == nil)
        assert(Util.GetStringLength(nil) == 0 and Util.GetStringLength("一二") == 2)
        assert(Util.GetString(50198) == Util.GetStringById(110198) and Util.GetString(50198) ~= "")
        assert(Util.UrlKeySort({ b = "2", C = "3", a = "1" }) == "a=1&b=2&C=3")
        assert(Util.GetEightMapCreaterName("一二三四五六七八九") == "一二三四五六七八...")
        assert(Util.GetUrlDecodeName("a+%E4%B8%80%4") == "a 一%4")
        assert(Util.RGBA2Hex(1, 0.5, -1, 2) == "FF8000FF")
        assert(Util.Uid("plain") == "plain" and Util.GetFileNameForURL("http://a/") == "")
        assert(Util.CheckNeckName("一_1"))
        for _, name in ipairs({ "", "_a", "a b", "é", ("a"):rep(17) }) do assert(not Util.CheckNeckName(name), name) end
        for _ = 1, 100 do assert(Util.Random(1, 3) < 3) end
    )");
}

TEST_F(StartUp, TheFunctionsThatTheProgramCallsInItsLuaAreCheckedOnceTheModulesHaveLoaded) {
    // The start checks the shipped modules, and gets as far as the login only when every one is there.
    Start();
    ASSERT_TRUE(test::StepUntil(IsLoginChosen)) << log.Text();
    lua::State& state = *AppFacade::Instance().Lua()->State();
    EXPECT_NO_THROW(CheckAppLuaEntries(state));
    // A module whose function was renamed stops the start, naming it, but not the functions that are there.
    RunLua("Network.OnSocket, FrameworkCtrl.StartGame = nil, 1");
    EXPECT_THAT([&] { CheckAppLuaEntries(state); },
                testing::ThrowsMessage<std::runtime_error>(testing::AllOf(
                    HasSubstr("Network.OnSocket, FrameworkCtrl.StartGame"), Not(HasSubstr("Game.Login")))));
    // Both entries are functions again, if empty ones, so the loop below starts from a state that
    // passes the check.
    RunLua("Network.OnSocket, FrameworkCtrl.StartGame = function() end, function() end");
    // Whichever module an entry belongs to, the check looks it up.
    for (const AppLuaEntry& entry : kAppLuaEntries) {
        const std::string name = fmt::format("{}.{}", entry.module, entry.function);
        SCOPED_TRACE(name);
        // The function is kept in a global while its entry is nil. rawset and rawget go past a
        // metatable of _G, so a guard on new globals cannot interfere.
        RunLua(fmt::format("rawset(_G, 'renamed', {0}); {0} = nil", name));
        EXPECT_THAT([&] { CheckAppLuaEntries(state); }, testing::ThrowsMessage<std::runtime_error>(HasSubstr(name)));
        // Put back before the next round, so that one entry at a time is absent and the last check
        // can pass.
        RunLua(fmt::format("{0} = rawget(_G, 'renamed'); rawset(_G, 'renamed', nil)", name));
    }
    EXPECT_NO_THROW(CheckAppLuaEntries(state));
}

TEST_F(StartUp, AMatchAnswerHandedToTheFrameworkReachesItsLuaAsTheRecord) {
    Start();
    ASSERT_TRUE(test::StepUntil(IsLoginChosen)) << log.Text();
    proto::Match2C_RespMatch answer;
    answer.roomId = 5;
    answer.mapGuid = 77;
    // The record crosses into Lua, and the log line written there shows that room 5 and map 77
    // arrived in the fields they were set in.
    Node::Create("host").AddComponent<AppNeedInterface>().ForJumpGameScene(answer);
    EXPECT_THAT(log.Text(), HasSubstr("the match service names room 5 of map 77"));
}

TEST_F(StartUp, TheEditorKeepsTheUsersItemsFromTheMainServerAndThenUpdatesItsLibrary) {
    options.type = ApplicationType::Studio;
    Start();
    ASSERT_TRUE(test::StepUntil(IsLoginChosen)) << log.Text();
    // Hands over an id and a body under "DispatchMessage", as if the main server had sent them.
    const auto send = [](Bytes body) {
        AppFacade::Instance().SendMessageCommand(
            "DispatchMessage", std::pair<int32_t, Bytes>{ToMsgId(proto::MSGID::M2C_Resp_UserItem), std::move(body)});
    };
    // The sign-in brings the library up to date first.
    const auto asked = [&] { return backend.server.Received("store/getallofficialres").size(); };
    ASSERT_TRUE(test::StepUntil([&] { return asked() == 1; })) << log.Text();
    // The sign-in may have stored items already; they are dropped so that the check after the
    // unreadable body means something.
    AppConst().m2C_RespUserItem.reset();
    const std::string downloading = LanguageUtils::GetLanguage(4401);
    send(Bytes{0xff, 0xff});
    EXPECT_FALSE(AppConst().m2C_RespUserItem.has_value()) << "a body that is no record is not kept";
    EXPECT_THAT(log.Text(), HasSubstr("the user's items from the main server cannot be read"));
    EXPECT_THAT(log.Text(), Not(HasSubstr(downloading))) << "nor is a download announced that never starts";

    // 0 differs from the suit's body type of 2, so the change can be seen.
    AppConst().playerSex = 0;
    send(ProtoTool::GetPacket(
        proto::M2C_RespUserItem{.WholeBagId = 7, .CurUseSuit = proto::SuitItem{.BodyMassType = 2}}));
    // any_cast on a pointer gives null for an empty value or another type instead of throwing.
    const auto* items = std::any_cast<proto::M2C_RespUserItem>(&AppConst().m2C_RespUserItem);
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items->WholeBagId, 7);
    EXPECT_EQ(AppConst().playerSex, 2) << "the editor's own avatar takes the body of the suit in use";
    // The first request came from the sign-in; the second is the update that the readable items
    // started.
    EXPECT_TRUE(test::StepUntil([&] { return asked() == 2; })) << log.Text();
    EXPECT_THAT(log.Text(), HasSubstr("languageId4401"));
    EXPECT_THAT(log.Text(), Not(HasSubstr(downloading)))
        << "the resource import's prompt takes the text and shows nothing";
}

TEST_F(StartUp, TheEditorSignsInWithTheUsersItemsAndItsAvatarTakesTheBodyOfTheSuitInUse) {
    options.type = ApplicationType::Studio;
    // The account must wear the suit before the start, because the items are fetched during the
    // sign-in.
    backend.accounts.Add(
        {.account = options.account, .nickName = options.account, .suit = proto::SuitItem{.BodyMassType = 2}});
    AppConst().playerSex = 0;
    Start();
    const auto asked = [&] { return backend.server.Received("store/getallofficialres").size(); };
    ASSERT_TRUE(test::StepUntil([&] { return asked() == 1; })) << log.Text();
    // The items are fetched once, and the library is asked for after they have been dealt with.
    EXPECT_EQ(backend.server.Received("outfit/userItem").size(), 1u);
    EXPECT_EQ(AppConst().playerSex, 2);
    const auto* items = std::any_cast<proto::M2C_RespUserItem>(&AppConst().m2C_RespUserItem);
    ASSERT_TRUE(items && items->CurUseSuit);
    EXPECT_EQ(items->CurUseSuit->BodyMassType, 2);
}

/// An items answer that never comes, or that holds no items.
class StartUpWithoutItems : public StartUp, public testing::WithParamInterface<backend::Reply> {};

// Two ways to get no items: the request fails, or it succeeds with a body that is no record. The
// test below expects the same outcome of both.
INSTANTIATE_TEST_SUITE_P(FailedOrUnreadable, StartUpWithoutItems,
                         testing::Values(backend::Reply{.status = backend::Reply::kServerError},
                                         backend::Reply{.body = "\xff\xff"}));

TEST_P(StartUpWithoutItems, TheEditorOpensItsLibraryAllTheSame) {
    options.type = ApplicationType::Studio;
    backend.server.Override("outfit/userItem", GetParam());
    // AppConst outlives a test, so items kept by an earlier one would hide that none were stored
    // here.
    AppConst().m2C_RespUserItem.reset();
    Start();
    const auto asked = [&] { return backend.server.Received("store/getallofficialres").size(); };
    ASSERT_TRUE(test::StepUntil([&] { return asked() == 1; })) << log.Text();
    EXPECT_THAT(log.Text(), HasSubstr("The user's items were not fetched"));
    EXPECT_FALSE(AppConst().m2C_RespUserItem.has_value());
}

TEST_F(StartUp, TheEditorsModulesHandOverTheUsersItemsWithTheBodyOfTheSuitInUse) {
    options.type = ApplicationType::Studio;
    Start();
    ASSERT_TRUE(test::StepUntil(IsLoginChosen)) << log.Text();
    const auto asked = [&] { return backend.server.Received("store/getallofficialres").size(); };
    // The sign-in's own request is waited for first, so that the counts 2 and 3 below belong to
    // the calls made here.
    ASSERT_TRUE(test::StepUntil([&] { return asked() == 1; })) << log.Text();
    const lua::Ref handOver =
        lua::Ref::Global(*AppFacade::Instance().Lua()->State(), "Luvrak.Util.StudioStartDownLoadResources");
    // The editor's own avatar is made with the body of the suit that the user wears.
    AppConst().playerSex = 0;
    handOver.Call(ProtoTool::GetPacket(
        proto::M2C_RespUserItem{.WholeBagId = 3, .CurUseSuit = proto::SuitItem{.BodyMassType = 2}}));
    EXPECT_EQ(AppConst().playerSex, 2);
    const auto* items = std::any_cast<proto::M2C_RespUserItem>(&AppConst().m2C_RespUserItem);
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items->WholeBagId, 3);
    EXPECT_TRUE(test::StepUntil([&] { return asked() == 2; })) << log.Text();
    // An answer that is no record keeps what the last one gave, and asks for nothing.
    handOver.Call(Bytes{0xff, 0xff});
    EXPECT_EQ(AppConst().playerSex, 2);
    EXPECT_THAT(log.Text(), HasSubstr("the user's items from the main server cannot be read"));
    // Without a suit in use the body is the default one.
    handOver.Call(ProtoTool::GetPacket(proto::M2C_RespUserItem{.WholeBagId = 4}));
    // The body was 2 before this call, so the 0 shows that items without a suit set the default
    // and do not leave the last value.
    EXPECT_EQ(AppConst().playerSex, 0);
    EXPECT_TRUE(test::StepUntil([&] { return asked() == 3; })) << log.Text();
}

TEST_F(StartUp, TheEditorAsksWhetherToTryTheServicesAgainAndQuitsOnlyWhenTold) {
    options.type = ApplicationType::Studio;
    // Two failures are prepared: one for the first request and one for the request that OK makes.
    backend.server.Override(kServerInfo, {.status = backend::Reply::kServerError}, 2);
    // Gives the popup only while it is shown. The controller may not exist yet, and a hidden popup
    // counts as none, so this can be polled.
    const auto popup = [] {
        PopupPanel* found =
            LaunchStudioController::instance ? LaunchStudioController::instance->popupPanel.Get() : nullptr;
        return found && found->GetNode().IsActiveInHierarchy() ? found : nullptr;
    };
    Start();
    // The loading animation of the launch scene is hidden while the editor asks, and comes back with OK.
    ASSERT_TRUE(test::StepUntil([] { return LaunchStudioController::instance.Get() != nullptr; }));
    // The test makes the node that the controller hides. It must exist before the popup opens, so
    // it is made as soon as the controller does.
    const Handle<Node> animation = Node::Create("Animation");
    ASSERT_TRUE(test::StepUntil([&] { return popup() != nullptr; })) << log.Text();
    EXPECT_FALSE(Outcome::IsStopRequested());
    ASSERT_TRUE(animation);
    EXPECT_FALSE(animation->IsActiveSelf());
    // OK asks again, and the second failure asks once more.
    popup()->OnOKBtnClick();
    EXPECT_TRUE(animation->IsActiveSelf());
    // Both conditions are needed: the second request must have been made, and its failure must
    // have opened the popup again.
    ASSERT_TRUE(test::StepUntil([&] { return backend.server.Received(kServerInfo).size() >= 2 && popup(); }))
        << log.Text();
    popup()->OnCanelBtnClick();
    EXPECT_TRUE(test::StepUntil(FrameLoop::IsQuitting));
}

TEST_F(StartUp, AFurtherInstanceOfTheEditorReadsItsOptionsAndLogsInWithItsToken) {
    options.type = ApplicationType::Studio;
    // The word after an option is taken as its value even if it looks like an option, and is then
    // read as an option itself. So "-Token" gets "-Guid", the second "-Guid" gets "-TeamEditor"
    // and replaces the 7, and "-TeamEditor" gets 2. "-SceneName" comes last and has no value,
    // which gives an empty name.
    options.arguments = {"quovale", "-Guid",       "7", "-MultipleDebug", "-Token",
                         "-Guid",   "-TeamEditor", "2", "-SceneName"};
    // The instance goes on into its editor's room: a port that this test holds, not the machine's test play port,
    // where another run's editor may be listening.
    const int room = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    // Port 0 lets the system choose a free port, and getsockname below tells which one it was.
    sockaddr_in address{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}};
    socklen_t length = sizeof(address);
    ASSERT_EQ(bind(room, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(getsockname(room, reinterpret_cast<sockaddr*>(&address), &length), 0);
    AppConst().DebugCmdPort = ntohs(address.sin_port);
    setenv(kTestPlayKeyVariable, "room key", 1);
    Start();
    // The key is read during the start, so the variable can go before the first frame and does not
    // reach other tests.
    unsetenv(kTestPlayKeyVariable);
    ASSERT_TRUE(test::StepUntil(IsLoginChosen)) << log.Text();
    // It enters that room showing the key that its editor gave it.
    const ClientNetworkService& connection = ClientNetworkService::Singleton();
    EXPECT_EQ(connection.ServerPort, AppConst().DebugCmdPort);
    EXPECT_EQ(connection.matchInfo.sign, "room key");
    const DebugCmdServices& instance = DebugCmdServices::sharedInstance();
    EXPECT_TRUE(instance.isDebug);
    // A value is an argument in its own right too, and the later of two options counts.
    EXPECT_EQ(instance.token, "-Guid");
    EXPECT_EQ(instance.gUid, "-TeamEditor");
    EXPECT_EQ(instance.teamEditor, TeamEditorType::TETestClient);
    EXPECT_EQ(instance.sceneName, "");
    EXPECT_EQ(AppConst().Token, "-Guid");
    // The application goes first, so that the port stays held for as long as the client may use
    // it.
    application.reset();
    close(room);
}

TEST_F(StartUp, AFurtherInstanceTakesItsTokenFromTheEnvironmentAndRefusesANameThatLeavesItsFolder) {
    options.type = ApplicationType::Studio;
    options.arguments = {"quovale", "-MultipleDebug"};
    setenv(kStudioTokenVariable, "from the editor", 1);
    Start();
    unsetenv(kStudioTokenVariable);
    // No "-Token" is among the arguments, so the variable supplies it.
    EXPECT_EQ(DebugCmdServices::sharedInstance().token, "from the editor");
    application.reset();

    // The parent folder and both kinds of separator, of which the backslash is an ordinary
    // character in a Linux file name but is refused all the same.
    for (const char* name : {"..", "a/b", "a\\b"}) {
        options.arguments = {"quovale", "-MultipleDebug", "-SceneName", name};
        EXPECT_THROW(Start(), DecodeError) << name;
        application.reset();
        // A project's name is only left out: it is neither cached nor passed on.
        options.arguments = {"quovale", "-MultipleDebug", "-ProjectName", name};
        // The same names do not stop the start here, in contrast to "-SceneName": the project's
        // name just ends up empty.
        Start();
        EXPECT_EQ(DebugCmdServices::sharedInstance().projectName, "") << name;
        application.reset();
    }
}

TEST_F(StartUp, TheEditorsOwnOptionsAreReadOnlyInTheEditorAndABadNumberIsNamed) {
    // "two" is not a number, but a plain client does not read the editor's options, so the same
    // arguments let the first start through and stop the second.
    options.arguments = {"quovale", "-MultipleDebug", "-TeamEditor", "two"};
    Start();
    ASSERT_TRUE(test::StepUntil(IsLoginChosen)) << log.Text();
    EXPECT_FALSE(DebugCmdServices::sharedInstance().isDebug);
    application.reset();

    options.type = ApplicationType::Studio;
    // The whole message is compared, so the option must be named and nothing may be added to it.
    try {
        Start();
        ADD_FAILURE() << "the editor started";
    } catch (const DecodeError& error) {
        EXPECT_STREQ(error.what(), "-TeamEditor: not a whole number");
    }
}

TEST_F(StartUp, AFurtherInstanceTakesTheCoEditedMapsIdAndMinusOneLeavesIt) {
    options.type = ApplicationType::Studio;
    // Set beforehand, so that -1 can be seen to leave the value and not to write one.
    TEStateController::Instance().mapId = 5;
    options.arguments = {"quovale", "-MultipleDebug", "-TeamEditorMapId", "-1"};
    Start();
    EXPECT_EQ(TEStateController::Instance().mapId, 5u);
    application.reset();
    // The largest 64-bit number has the same bits as -1 in an unsigned variable, yet it is a valid
    // id and must be stored. The two have to be told apart before the conversion, and -2 is
    // refused.
    options.arguments = {"quovale", "-MultipleDebug", "-TeamEditorMapId", "18446744073709551615"};
    Start();
    EXPECT_EQ(TEStateController::Instance().mapId, 18446744073709551615u);
    application.reset();
    options.arguments = {"quovale", "-MultipleDebug", "-TeamEditorMapId", "-2"};
    EXPECT_THROW(Start(), DecodeError);
    // The state controller outlives the application and would carry the id into other tests.
    TEStateController::Instance().Reset();
}

TEST_F(StartUp, TheEditorCachesUnionMeshesInAFolderOfTheProjectsName) {
    options.type = ApplicationType::Studio;
    options.arguments = {"quovale", "-ProjectName", "My Map"};
    Start();
    // The empty last part gives the path a separator at its end, which counts in the comparison
    // with the cache's own path.
    const std::filesystem::path expected = PathUtils::MyGameUnionCachePath() / "My Map" / "UnionMeshCache" / "";
    EXPECT_EQ(UnionMeshCache::CacheFolder(), expected);
    EXPECT_TRUE(std::filesystem::is_directory(expected));
    application.reset();
    UnionMeshCache::Reset();

    // A project's name never leads out of the folder of the caches.
    options.arguments = {"quovale", "-ProjectName", "../../elsewhere"};
    Start();
    // An empty folder means that there is no cache. The start still goes through, and the log says
    // why.
    EXPECT_TRUE(UnionMeshCache::CacheFolder().empty());
    EXPECT_THAT(log.Text(), HasSubstr("union meshes are not cached"));
    UnionMeshCache::Reset();
}

TEST_F(StartUp, TheLobbysModulesPageThroughTheMapsTheyHaveSeen) {
    Start();
    ASSERT_TRUE(test::StepUntil(IsLoginChosen)) << log.Text();
    // Entries are "id,text" and pages run from the newest. After 0 to 9 are stored, a page of 3
    // from offset 3 skips 9, 8 and 7 and holds 6, 5 and 4; it is indexed from 0, so page[0] ..
    // page[2] .. count reads "6,map4,map3". An id already stored is not to be stored again,
    // whatever its text. An empty list does not call back, and an offset past the end without a
    // callback must not fail. A search text given twice is counted once.
    RunLua(R"(
        local List = CacheServerDataUtil
        local called = false
        List.FetchData(0, 3, function() called = true end)
        assert(not called and not List.IsStoreMapData("1,a"))
        assert(List.newGuid == nil and next(List.allData) == nil)
        List.allData = { ["1"] = "a map" }
        assert(List.allData["1"] == "a map")
        for i = 0, 9 do List.StoreData(i .. ",map") end
        assert(next(List.allData) == nil, "storing an entry empties it")
        assert(not List.IsStoreMapData("3,again") and List.IsStoreMapData("10,new"))
        List.FetchData(3, 3, function(page, count) called = page[0] .. page[2] .. count end)
        assert(called == "6,map4,map3", called)
        List.FetchDataNum(function(count) called = count end)
        assert(called == 10)
        List.FetchData(10, 3)
        List.StoreSearchData("cats") List.StoreSearchData("dogs") List.StoreSearchData("cats")
        List.FetchSearchData(function(texts, count) called = texts[1] .. count end)
        assert(called == "cats2", called)
    )");
}

}  // namespace
}  // namespace qv
