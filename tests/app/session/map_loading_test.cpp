/*
 * Tests how a session gets a map: the archive is downloaded from a local backend, checked against
 * an MD5, unpacked into a folder and read into a world. The fixture publishes one packed map,
 * starts loads through SceneService and steps frames until a signal fills in the outcome, so a
 * test reads as a sequence of loads and their results. Much of the state lies in singletons such
 * as AppConst, ServerState and MapLoadState, which the tests set before a load or between steps.
 * Other tests cover the version file, the order of the lifecycle's events and the arithmetic of
 * the progress bars.
 */
#include <gmock/gmock.h>

#include "app/modules/modules.h"
#include "app/session/game_session_hooks.h"
#include "app/session/loading_progress.h"
#include "app/session/map_archive.h"
#include "app/session/map_version.h"
#include "app/session/progress_bar_value.h"
#include "app/session/scene_service.h"
#include "app/session/session_lifecycle.h"
#include "app/session/session_module.h"
#include "app/shell/teardown.h"
#include "backend/backend.h"
#include "core/helpers/digest.h"
#include "core/helpers/files/zip_helper.h"
#include "core/helpers/files/zip_writer.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/hierarchy/root_obj_service.h"
#include "core/object_model/object_hooks.h"
#include "core/runtime/app_const.h"
#include "core/runtime/game_services.h"
#include "core/runtime/log_service.h"
#include "core/scene_format/legacy/file_version.h"
#include "engine/base/decode_error.h"
#include "engine/io/files.h"
#include "engine/io/folders.h"
#include "fixtures/legacy/legacy_file.h"
#include "fixtures/room/room_wire.h"
#include "fixtures/world/world_test.h"
#include "net/room/messages/replication_messages.h"
#include "online/sync/client/client_network_service.h"
#include "online/sync/server/server_state.h"
#include "packer/packer.h"
#include "support/console_capture.h"
#include "support/frames.h"
#include "world/settings/map_load_state.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

constexpr const char* kMapFile = "T1map";
constexpr const char* kRoute = "resource/T1map";

// The search goes on one character after a match, so overlapping matches count too: "aaa" holds
// "aa" twice. An empty part matches at every position, the end included, and gives text.size() +
// 1.
size_t CountOf(const std::string& text, std::string_view part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// Holds one published map and the outcome of the latest load. A test either calls Load(), which
// waits for the end, or Begin() and later Finish(), to act while the load is still running.
class MapLoading : public test::WorldTest {
protected:
    MapLoading() {
        ConnectAllModules();
        ConnectSession();
        archive = Pack("First");
        backend.content.Add(kMapFile, archive);
        // Requests() counts what the server has kept, so the keeping is switched on before the
        // first load.
        backend.server.KeepRequests();
        AppConst().QVAssetUrlCN = backend.Url();
        // Both sides get the same guid. It has to be a plain file name as well: a load under the
        // guid "../1" is refused.
        ServerState::Instance().MapGuid = ClientNetworkService::Singleton().MapGuid = "1";
        ready_ = SceneService::Singleton().MapReady.Connect([this] { outcome = "ready"; });
        failed_ = SceneService::Singleton().LoadFailed.Connect([this](const std::string& why) { outcome = why; });
    }
    // The tests change these process-wide settings freely; putting the defaults back keeps them
    // from reaching the next test.
    ~MapLoading() override {
        AppConst() = {};
        ServerState::Instance() = {};
    }

    /// A map whose workspace holds a part of that name.
    static Bytes Pack(const std::string& part) {
        // Each call writes the same scene.json, so Pack("Second") replaces the source of "First",
        // whose archive has already been returned as bytes.
        const fs::path source = DataFolder() / "source";
        EXPECT_TRUE(WriteFileAtomically(
            source / "scene.json",
            R"([{"class": "WorkSpace", "children": [{"class": "Part", "name": ")" + part + "\"}]}]"));
        return packer::PackMap(source);
    }

    // The outcome is emptied before the load starts because Finish() waits only while it is empty;
    // a "ready" left from an earlier load would end the next wait at once.
    void Begin(const std::string& md5, const std::string& file = kMapFile, int32_t owner = SERVER_OWNER) {
        QVEntityManager::ClearAllQVEntity();
        outcome.clear();
        SceneService::Singleton().LoadRemoteScene(file, "Test", md5, false, owner);
    }

    std::string Load(const std::string& md5, const std::string& file = kMapFile) {
        Begin(md5, file);
        return Finish();
    }

    // If the steps run out, the expectation fails here and an empty string is returned, so the
    // caller's comparison fails too.
    std::string Finish() {
        EXPECT_TRUE(test::StepUntil([this] { return !outcome.empty(); }));
        return outcome;
    }

    // Searches the server's world at any depth below the workspace. A world without a workspace
    // counts as one without the part.
    static bool HasPart(const std::string& name) {
        const QVEntity* workspace = CoreFunction::GetWorkSpaceEntity(SERVER_OWNER);
        return workspace && workspace->MatchDescendant([&](QVEntity& entity) { return entity.Name() == name; });
    }

    // One download takes two requests on this route, first for the size and then for the transfer,
    // so three downloads count as 6.
    size_t Requests() const { return backend.server.Received(kRoute).size(); }
    static fs::path OnDisk() { return DataFolder() / "ServerScene" / kMapFile; }
    // Each archive is unpacked into a folder of its own name, and the scene inside bears that name
    // again: Extracted() / "T1map" / "T1map".
    static fs::path Extracted() { return DataFolder() / "ServerScene" / "Extract"; }

    backend::Backend backend;
    Bytes archive;
    // Empty while a load runs, then "ready" or the reason for the failure.
    std::string outcome;

private:
    // Declared after outcome, so they are destroyed before the string that their callbacks write
    // to.
    Subscription ready_, failed_;
};

TEST_F(MapLoading, AMapIsDownloadedAndUnpackedOnlyOnce) {
    EXPECT_EQ(Load(Md5Hex(archive)), "ready");
    EXPECT_EQ(Requests(), 2u);
    EXPECT_TRUE(HasPart("First"));
    EXPECT_EQ(ServerState::Instance().ServerStatus, PhysicServerStatus::LoadSceneEnd);
    // Here the end of the load leaves the physics off; for the networked client further down it
    // switches them on.
    EXPECT_FALSE(QVAppService::sharedInstance().PhysicsSimulationEnabled);

    // A file that the archive does not hold. That it survives the second load shows that the
    // unpacked folder was used again and not made anew.
    const fs::path mark = Extracted() / kMapFile / "mark";
    ASSERT_TRUE(WriteFileAtomically(mark, "x"));
    EXPECT_EQ(Load(Md5Hex(archive)), "ready");
    EXPECT_EQ(Requests(), 2u);
    EXPECT_TRUE(fs::exists(mark));
}

TEST_F(MapLoading, TheStoreReviewModeKeepsItsMapsApart) {
    AppConst().iosReview = true;
    EXPECT_EQ(Load(Md5Hex(archive)), "ready");
    EXPECT_TRUE(HasPart("First"));
    EXPECT_TRUE(fs::exists(DataFolder() / "quovale" / "ServerScene" / kMapFile));
    EXPECT_TRUE(fs::exists(DataFolder() / "quovale" / "ServerScene" / "Extract" / kMapFile / kMapFile));
    // The usual place stays empty, so an archive fetched in one mode is not picked up in the
    // other.
    EXPECT_FALSE(fs::exists(OnDisk()));
}

TEST_F(MapLoading, AnArchiveThatWasReplacedIsUnpackedAgain) {
    ASSERT_TRUE(WriteFileAtomically(OnDisk(), archive));
    // An empty MD5 accepts the archive that lies on the disk, as there is nothing to compare it
    // with.
    EXPECT_EQ(Load(""), "ready");
    // The name stays the same and a folder unpacked from the first archive is already there, so
    // the name alone cannot tell that the folder is out of date.
    ASSERT_TRUE(WriteFileAtomically(OnDisk(), Pack("Second")));
    EXPECT_EQ(Load(""), "ready");
    EXPECT_TRUE(HasPart("Second"));

    // It is not the one that the room names.
    EXPECT_EQ(Load(Md5Hex(archive)), "ready");
    EXPECT_TRUE(HasPart("First"));
}

TEST_F(MapLoading, ThreeWrongDownloadsEndIt) {
    EXPECT_THAT(Load(Md5Hex("another map")), HasSubstr("More Than 3"));
    // Three attempts of two requests each, 3 * 2 = 6.
    EXPECT_EQ(Requests(), 6u);
    // An archive that fails its check is not left behind, where a later load without an MD5 would
    // accept it.
    EXPECT_FALSE(fs::exists(OnDisk()));
}

TEST_F(MapLoading, AFailedSizeRequestIsTriedAgainButAFailedTransferIsNot) {
    // The error meets the size request of the first attempt; a later attempt gets through, so the
    // load still ends in "ready".
    backend.server.Override(kRoute, {.status = backend::Reply::kServerError});
    EXPECT_EQ(Load(Md5Hex(archive)), "ready");

    // With the checked archive still on the disk the next load would ask the server for nothing.
    fs::remove(OnDisk());
    int asked = 0;
    backend.server.On(kRoute, [&](const backend::Request&) {
        // The first request, for the size, succeeds and the second, the transfer, fails. A count
        // that stays at 2 shows that no further attempt was made.
        return backend::Reply{++asked == 1 ? backend::Reply::kOk : backend::Reply::kServerError, "a map"};
    });
    EXPECT_THAT(Load(Md5Hex(archive)), HasSubstr("DownloadMapFile"));
    // The handler that writes the count is run by the server, so the count is read under the
    // server's lock.
    const auto lock = backend.server.Lock();
    EXPECT_EQ(asked, 2);
}

TEST_F(MapLoading, NothingUncheckedIsDownloadedAndNoNameLeavesItsFolder) {
    // Nothing is on the disk yet and there is no MD5 to check a download against, so the load is
    // refused outright.
    EXPECT_THAT(Load(""), HasSubstr("no MD5"));
    // The first three name no file and the last two name a path. The backslash is refused like the
    // slash.
    for (const char* name : {"", ".", "..", "../T1map", "a\\b"}) {
        EXPECT_THAT(Load(Md5Hex(archive), name), HasSubstr("not a plain file name")) << name;
        // Loading by name makes the same check but throws, while the remote load reports the
        // reason through its signal.
        EXPECT_THROW(CoreFunction::LoadMap(name), std::invalid_argument);
    }
    // Every refusal above came before the first request.
    EXPECT_EQ(Requests(), 0u);

    ServerState::Instance().MapGuid = "../1";
    EXPECT_THAT(Load(Md5Hex(archive)), HasSubstr("not a plain file name"));
}

TEST_F(MapLoading, AFailedUnpackKeepsTheArchiveAndAFailedLoadLeavesOnlyOneThatCannotBeFetchedAgain) {
    // A zip keeps its directory at the end, so losing the last 30 bytes spoils the archive
    // although its front is intact.
    const Bytes cut(archive.begin(), archive.end() - 30);
    ASSERT_TRUE(WriteFileAtomically(OnDisk(), cut));
    EXPECT_THAT(Load(""), HasSubstr("Extract MapFile"));
    // A failed unpack leaves no partly filled folder that a later load could mistake for a
    // finished one.
    EXPECT_TRUE(fs::is_empty(Extracted()));
    EXPECT_TRUE(fs::exists(OnDisk())) << "without an MD5 there is no other copy";

    // The MD5 is that of the cut archive itself, so the check passes, nothing is downloaded and
    // the load again fails at the unpacking.
    EXPECT_THAT(Load(Md5Hex(cut)), HasSubstr("Extract MapFile"));
    EXPECT_TRUE(fs::is_empty(Extracted()));
    EXPECT_TRUE(fs::exists(OnDisk())) << "it passed its check, and fetching it again would give the same bytes";
    EXPECT_EQ(Requests(), 0u);

    // Now the MD5 does not match the cut archive on the disk, so the whole one is downloaded in
    // its place.
    ASSERT_EQ(Load(Md5Hex(archive)), "ready");
    // Only the unpacked scene is damaged. The archive still passes its check, so the load gets as
    // far as reading the scene before it fails.
    ASSERT_TRUE(WriteFileAtomically(Extracted() / kMapFile / kMapFile, "no scene"));
    EXPECT_THAT(Load(Md5Hex(archive)), HasSubstr("damaged"));
    // With an MD5 the archive can be fetched again, so both it and its folder go and the next load
    // starts afresh.
    EXPECT_FALSE(fs::exists(OnDisk()));
    EXPECT_TRUE(fs::is_empty(Extracted()));
}

TEST_F(MapLoading, OnlyTheFilesThatTheMapReadsAreUnpacked) {
    ZipWriter writer;
    // Copies the entries of the packed map, so that the new archive differs from it only by the
    // three files added below.
    ZipHelper::UnZip(archive, [&](const std::string& name, Bytes data) { writer.Add(name, data); });
    writer.Add("junk.bin", Bytes(1000));
    writer.Add("pictures/a.png", ToBytes("png"));
    writer.Add("1.minimap", ToBytes("a minimap"));
    const Bytes padded = writer.Finish();
    // Takes the place of the fixture's archive under the same name; the load therefore has to name
    // the new MD5.
    backend.content.Add(kMapFile, padded);
    EXPECT_EQ(Load(Md5Hex(padded)), "ready");
    std::vector<std::string> unpacked;
    for (const auto& entry : fs::recursive_directory_iterator(Extracted() / kMapFile)) {
        unpacked.push_back(entry.path().filename().string());
    }
    // A directory is listed in no fixed order. Sorting by bytes puts the digits before the capital
    // letter of the map's own file.
    std::ranges::sort(unpacked);
    EXPECT_THAT(unpacked, testing::ElementsAre("1.minimap", "1.script", "1.version", kMapFile));
}

TEST(MapEntries, TheExtensionIsTheFileNamesAndNotAFoldersOne) {
    struct Entry {
        const char* name;
        bool kept;
    };
    // What counts is the text after the last dot of the last path component, with both slashes as
    // separators. So "dir.lua/1.script" is kept although its folder ends in .lua, "x.tar.gz" is
    // judged by .gz and "x.gz.csv" by .csv. A name without an extension, such as "scene", is kept.
    for (const auto [name, kept] : {Entry{"scene", true},
                                    {"a.b/scene", true},
                                    {"a.b\\scene", true},
                                    {"dir.v2/x.lua", false},
                                    {"dir.lua/1.script", true},
                                    {".hidden", true},
                                    {"x.tar.gz", false},
                                    {"x.gz.csv", true},
                                    {"Minimap.minimap", true}}) {
        EXPECT_EQ(IsUsedByTheMap(name), kept) << name;
    }
}

TEST_F(MapLoading, WhatKilledUnpacksAndDownloadsLeftIsRemoved) {
    // No process has so high an id; the first one always runs.
    const fs::path killed = Extracted() / ".unpacking-2147483000-aBcDeF";
    const fs::path running = Extracted() / ".unpacking-1-aBcDeF";
    // This name holds no process id, so only its age can tell whether it was abandoned.
    const fs::path older = Extracted() / ".unpacking-QwErTy";
    const fs::path download = OnDisk().parent_path() / ".downloading-2147483000-T1map";
    for (const fs::path& file : {killed / "scene", running / "scene", older / "scene", download}) {
        ASSERT_TRUE(WriteFileAtomically(file, "left"));
    }
    // Set after the files are written, because creating a file in the folder would renew the
    // folder's time.
    fs::last_write_time(older, fs::file_time_type::clock::now() - std::chrono::hours(48));
    EXPECT_EQ(Load(Md5Hex(archive)), "ready");
    EXPECT_FALSE(fs::exists(killed));
    EXPECT_FALSE(fs::exists(older));
    EXPECT_FALSE(fs::exists(download));
    EXPECT_TRUE(fs::exists(running));
}

TEST_F(MapLoading, ClearingTheWorldsStopsALoad) {
    Begin(Md5Hex(archive));
    // The part appears before the load has reported its end, so the clearing below falls between
    // the two.
    ASSERT_TRUE(test::StepUntil([] { return HasPart("First"); }));
    QVEntityManager::ClearAllQVEntity();
    // Gives a load that was still running the time to add entities or to report; neither may
    // happen.
    test::StepSeconds(3);
    EXPECT_EQ(outcome, "");
    EXPECT_TRUE(QVEntityManager::GetAllQVEntity(SERVER_OWNER).empty());
}

TEST_F(MapLoading, ANetworkedClientReadsNothingAndWaitsForItsPlayerItsMeshesAndTheTerrain) {
    RunAs(ApplicationType::Client);
    QVAppService::sharedInstance().IsLocalMode = false;
    // The load sets this flag once its own share of the work is done. It is cleared first, so that
    // the wait below cannot be met by an old value.
    ClientNetworkService::Singleton().LoadLoadRemoteSceneEnd = false;
    const auto isStillLoading = [this] {
        test::StepSeconds(2);
        return outcome.empty();
    };
    Begin(Md5Hex(archive), kMapFile, CLIENT_OWNER);
    ASSERT_TRUE(test::StepUntil([] { return ClientNetworkService::Singleton().LoadLoadRemoteSceneEnd; }));
    EXPECT_TRUE(isStillLoading());
    // The flag is set, yet the world is still empty, since a networked client does not build it
    // from the map's file.
    EXPECT_TRUE(QVEntityManager::GetAllQVEntity(CLIENT_OWNER).empty());

    // A load that goes on for a minute says so, once, on its page and in the log, and goes on.
    const test::ConsoleCapture log;
    LogService::EnableLog = true;
    int tips = 0;
    GameSessionHooks::Get().callApplicationLua = [&](std::string_view module, std::string_view function,
                                                     const ScriptValue::List&) {
        // Counts the calls of Game.SetTips alone; the load may call other functions through the
        // same hook.
        tips += module == "Game" && function == "SetTips";
    };
    test::StepSeconds(61);
    // Matching only the first digit accepts 60 to 69 seconds, so the test does not depend on the
    // exact frame in which the message is written.
    EXPECT_EQ(CountOf(log.Text(), "The map has been loading for 6"), 1u) << log.Text();
    EXPECT_TRUE(isStillLoading());
    EXPECT_EQ(CountOf(log.Text(), "The map has been loading for"), 1u);
    EXPECT_EQ(tips, 1) << "the page's tip says so";
    // The callback refers to the local tips, so it is taken off before that variable goes out of
    // scope.
    GameSessionHooks::Get().callApplicationLua = {};
    LogService::EnableLog = false;

    // One mesh has been asked for and none is counted as loaded, so the player's full progress of
    // 100 does not end the load yet.
    QVGameLoadingService::sharedInstance().LoadMeshAllCount = 1;
    test::RoomWire::ToClient(MsgType::MsgTypeScCreatePlayerProgressMsg, SC_SyncProgressMsg{100});
    EXPECT_TRUE(isStillLoading());
    // A mesh that is asked for from now on is not waited for.
    QVGameLoadingService::sharedInstance() = {.LoadMeshAllCount = 2, .CurloadCount = 1};
    // The mesh that was waited for has arrived, 1 of 2, so the terrain at half is what still holds
    // the load back.
    MapLoadState::Get().g_curTerrainShcedule = 0.5f;
    EXPECT_TRUE(isStillLoading());
    EXPECT_FALSE(QVAppService::sharedInstance().PhysicsSimulationEnabled);

    MapLoadState::Get().g_curTerrainShcedule = 1;
    EXPECT_EQ(Finish(), "ready");
    EXPECT_TRUE(QVAppService::sharedInstance().PhysicsSimulationEnabled);
}

// A local game's client world waits for what its server world sends once the map's scripts have set it up, so scripts
// of the server world that pass their budget before the game has begun end the load, saying why on its page, once.
TEST_F(MapLoading, ALocalGameWhoseServerScriptsPassTheirBudgetWhileItLoadsFailsWithTheReasonOnItsPage) {
    RunAs(ApplicationType::Client);
    QVAppService::sharedInstance().IsLocalMode = true;
    // Marks the game as not begun, which is when a refusal in the server's world ends the load.
    MapLoadState::Get().IsLoaded = false;
    int tips = 0;
    GameSessionHooks::Get().callApplicationLua = [&](std::string_view module, std::string_view function,
                                                     const ScriptValue::List&) {
        tips += module == "Game" && function == "SetTips";
    };
    // Comes first, while the outcome is still empty, so an end caused by the client's world would
    // show.
    ObjectHooks::Get().budgetRefused.Emit(CLIENT_OWNER, "the client's own");
    EXPECT_EQ(outcome, "") << "the client world's scripts see their error and go on";
    ObjectHooks::Get().budgetRefused.Emit(SERVER_OWNER, "over the budget");
    // The second refusal must neither replace the reason nor show the tip again.
    ObjectHooks::Get().budgetRefused.Emit(SERVER_OWNER, "over it again");
    GameSessionHooks::Get().callApplicationLua = {};
    // No frame is stepped between the emits and this check, so the outcome was set inside Emit.
    EXPECT_EQ(outcome, "over the budget");
    EXPECT_EQ(tips, 1);
}

TEST_F(MapLoading, AClientThatTakesItsEntitiesFromTheRoomKnowsTheFormatOfTheMapThatItPlays) {
    RunAs(ApplicationType::Client);
    QVAppService::sharedInstance().IsLocalMode = false;
    ZipWriter older;
    // A scene in the format of version 3, with a version file that says the same.
    older.Add("scene", test::LegacyFile(3, {test::LegacyEntity("WorkSpace", "WorkSpace", 10, 0)}));
    older.Add("1.version", AsBytes(std::string_view("EntityVersion:3\n")));
    const Bytes olderArchive = older.Finish();
    backend.content.Add("Old", olderArchive);
    // Waits for the flag and not for "ready", because no room sends this client the player that
    // the end of a load needs.
    const auto enter = [this](const Bytes& map, const std::string& file) {
        ClientNetworkService::Singleton().LoadLoadRemoteSceneEnd = false;
        Begin(Md5Hex(map), file, CLIENT_OWNER);
        return test::StepUntil([] { return ClientNetworkService::Singleton().LoadLoadRemoteSceneEnd; });
    };
    ASSERT_TRUE(enter(olderArchive, "Old"));
    EXPECT_EQ(EntitySerializer::VersionOfPlayedMap(), 3);
    // A second map replaces the version of the first; a freshly packed one has the current
    // version.
    ASSERT_TRUE(enter(archive, kMapFile));
    EXPECT_EQ(EntitySerializer::VersionOfPlayedMap(), EntitySerializer::SerializerVersion);
}

TEST_F(MapLoading, TheVersionFile) {
    const fs::path file = DataFolder() / "1.version";
    // Covers CRLF line ends, a line to be ignored, a value that stops at the next colon ("1.2.3:x"
    // gives "1.2.3") and a repeated key, of which the last counts: 4 and not 3.
    ASSERT_TRUE(WriteFileAtomically(file, "EntityVersion:3\r\nnoise\r\nStudioVersion:1.2.3:x\r\nEntityVersion:4\r\n"));
    ReadMapVersion(file);
    EXPECT_EQ(AppConst().CurEntityVersion, 4);
    EXPECT_EQ(AppConst().CurStudioMapVersion(), "1.2.3");

    // A missing file sets the defaults and does not keep the values of the map read before.
    ReadMapVersion(DataFolder() / "missing");
    EXPECT_EQ(AppConst().CurEntityVersion, 0);
    EXPECT_EQ(AppConst().CurStudioMapVersion(), "1.0.1");

    ASSERT_TRUE(WriteFileAtomically(file, "EntityVersion:six"));
    EXPECT_THROW(ReadMapVersion(file), DecodeError);
}

TEST_F(MapLoading, AGameEntersAndLeavesOnceThroughTheLifecycle) {
    std::vector<std::string> heard;
    SessionLifecycle& lifecycle = SessionLifecycle::Get();
    // Makes a listener that notes its stage, the owner and whether the part is in the world at
    // that moment, which shows on which side of the map's arrival and removal each event falls.
    // The stage is captured by value, as the parameter is gone when the listener runs.
    const auto record = [&](const char* stage) {
        return [&heard, stage](int32_t owner) {
            heard.push_back(fmt::format("{} {}{}", stage, owner, HasPart("First") ? " with the map" : ""));
        };
    };
    std::vector<Subscription> listening;
    listening.push_back(lifecycle.entering.Connect(record("entering")));
    listening.push_back(lifecycle.entered.Connect(record("entered")));
    listening.push_back(lifecycle.leaving.Connect(record("leaving")));
    // Throws in the middle of the sequence; the "left" that follows must still be heard.
    listening.push_back(lifecycle.leaving.Connect([](int32_t) { throw std::runtime_error("a listener failed"); }));
    listening.push_back(lifecycle.left.Connect(record("left")));

    // The second round shows that leaving makes the world ready to announce a new game in full.
    for (int game = 0; game < 2; ++game) {
        heard.clear();
        ASSERT_EQ(Load(Md5Hex(archive)), "ready");
        // A second load into a world that is in a game belongs to that game.
        ASSERT_EQ(Load(Md5Hex(archive)), "ready");
        // Begin() clears the entities before the second load, yet no "leaving" is heard until this
        // call, and the repeated call adds nothing.
        CoreFunction::DestoryGameAllEntity(SERVER_OWNER);
        CoreFunction::DestoryGameAllEntity(SERVER_OWNER);
        EXPECT_THAT(heard,
                    testing::ElementsAre("entering 1", "entered 1 with the map", "leaving 1 with the map", "left 1"));
    }

    heard.clear();
    // A failed load has announced that it is entering but not that it has entered. Ending the game
    // still tells the listeners to leave, so what they set up on entering can be undone.
    EXPECT_THAT(Load(Md5Hex("another map")), HasSubstr("More Than 3"));
    CoreFunction::DestoryGameAllEntity(SERVER_OWNER);
    EXPECT_THAT(heard, testing::ElementsAre("entering 1", "leaving 1", "left 1"));
}

TEST_F(MapLoading, TheTwoFurtherBarsFollowTheTerrainAndTheirShares) {
    MapLoadState& state = MapLoadState::Get();
    std::vector<std::string> calls;
    float shown = 0;
    const auto calling = [&] {
        // The three callbacks set the shown value, report the finish and report the loaded map.
        // Recording the last two in one list checks their order, "loaded" before "finish".
        return ProgressCalls{[&](float value) { shown = value; }, [&] { calls.push_back("finish"); },
                             [&] { calls.push_back(fmt::format("loaded {:.2f}", shown)); }};
    };
    // Declared after the variables that the callbacks refer to, so it is destroyed before them.
    TaskScope scope;

    state.IsLoaded = false;
    scope.Start(UpdateProgressTerrain(calling()));
    // 20 frames of 0.1 seconds, so two seconds pass with the terrain still at nothing.
    test::StepFrames(20, 0.1);
    EXPECT_LT(shown, 0.05f) << "the terrain alone counts";
    state.g_curTerrainShcedule = 1;
    test::StepFrames(40, 0.1);
    EXPECT_THAT(calls, testing::ElementsAre(testing::StartsWith("loaded"), "finish"));
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(state.IsLoaded);

    calls.clear();
    state.IsLoaded = false;
    // Set before the start on purpose, to show that starting this bar keeps it.
    state.g_curCreatePlayerSchedule = 1;
    // The shares are 0.2 for the entities, 0.3 for the meshes and the terrain and 0.5 for the
    // player. With the player done the bar stands near 0.5, the entities bring it to 0.7 and the
    // terrain to 1.
    scope.Start(UpdateProgresslocalMap(calling(), 0.2f, 0.3f, 0.5f));
    test::StepFrames(20, 0.1);
    EXPECT_NEAR(shown, 0.5f, 0.05f) << "the player's side is kept; the entities and the terrain are reset";
    state.g_curEntityShcedule = 1;
    test::StepFrames(20, 0.1);
    EXPECT_NEAR(shown, 0.7f, 0.05f) << "the meshes and terrain take the smaller of the two";
    // Nothing is reported while a share is still open.
    EXPECT_TRUE(calls.empty());
    state.g_curTerrainShcedule = 1;
    test::StepFrames(40, 0.1);
    EXPECT_THAT(calls, testing::ElementsAre(testing::StartsWith("loaded"), "finish"));
    EXPECT_TRUE(state.IsLoaded);
}

TEST(ProgressBar, FollowsCreepsAndFinishes) {
    struct Step {
        float value, shown, seconds, expected;
    };
    // Far from its value the bar moves by 1 a second: 0.2 + 0.1 = 0.3. Once there it creeps by
    // 0.01 a second, from 0.5 to 0.51. A value of 1 is shown at once, and one just below it is
    // approached at 5 a second: 0.5 + 5 * 0.01 = 0.55. The bar does not go back when the value is
    // lower, and it stays at 1 when full.
    for (const Step step : {Step{0.5f, 0.2f, 0.1f, 0.3f},
                            {0.5f, 0.5f, 1, 0.51f},
                            {1, 0.51f, 0.1f, 1},
                            {0.9f, 1, 1, 1},
                            {0.999f, 0.5f, 0.01f, 0.55f},
                            {0.9985f, 0.9995f, 0.01f, 0.9996f},
                            {1, 1, 1, 1}}) {
        ProgressBarValue bar{.Value = step.value, .ShowValue = step.shown};
        bar.Update(step.seconds);
        EXPECT_FLOAT_EQ(bar.GetShowValue(), step.expected) << step.value << " " << step.shown;
    }
    ProgressBarValue bar{.Value = 0.5f, .ShowValue = 0.4f};
    bar.SetValue(0.8f);
    EXPECT_EQ(bar.ShowValue, 0.4f) << "setting the progress moves nothing shown";
    bar.Clear();
    EXPECT_EQ(bar.Value, 0);
    EXPECT_EQ(bar.ShowValue, 0);
}

}  // namespace
}  // namespace qv
