#include "app/session/scene_service.h"
#include "app/shell/shell_test.h"
#include "characters/players/player.h"
#include "core/runtime/log_service.h"
#include "online/sync/client/client_room_hooks.h"
#include "resources/store/asset_counters.h"
#include "scenarios/process.h"

#include <thread>

namespace qv {
namespace {

/// A client in this process, in the room of a room server that runs as its own program.
class RoomGame : public test::ShellTest {};

TEST_F(RoomGame, TwentyGamesLeaveNothingBehind) {
    constexpr int kRounds = 20, kWarmRounds = 6;
    Write("map/server/main.lua", "World.Create('Part', World.WorkSpace).Name = 'Mark'");
    Write("map/client/main.lua", R"(local marks = 0
                                    for _, child in ipairs(World.WorkSpace:GetChildren()) do
                                        if child.Name == "Mark" then marks = marks + 1 end
                                    end
                                    print(_G.seen, marks) _G.seen = true)");
    Write("config/server_cfg.json", backend.RoomServerConfig());
    backend.rooms.Open(backend.Publish({.mapId = 1, .name = "test"}, packer::PackMap(dataFolder / "map")));
    test::Process server({"--type", "server", "--config", dataFolder / "config", "0"});

    // The client's script prints once it has entered and the server's entities have come.
    const auto enter = [&] {
        ASSERT_TRUE(test::StepUntil([&] { return !printed.empty() || Outcome::IsStopRequested(); }, 60))
            << log.Text() << server.Errors();
        ASSERT_FALSE(Outcome::IsStopRequested()) << Outcome::Reason() << log.Text();
    };
    Start();
    ASSERT_NO_FATAL_FAILURE(enter());
    // Whether the own character is made and dressed before a round leaves depends on the machine's load. The loader
    // keeps the built-in pictures of the default outfit for the whole run, so the first game waits for the character
    // and its assets: the warm heap then holds them, as it would after any slow round.
    ASSERT_TRUE(test::StepUntil(
        [] {
            const QVPlayer* player = QVPlayer::Local();
            return (player && player->GetCharacter() && AssetCountHelper::GetPreLoadNum() == 0) ||
                   Outcome::IsStopRequested();
        },
        60))
        << log.Text();
    ASSERT_FALSE(Outcome::IsStopRequested()) << Outcome::Reason() << log.Text();
    RunLua("function Game.OpenLobby() inLobby = true end");
    LogService::EnableLog = false;

    size_t warmHeap = 0, heap = 0;
    for (int round = 1; round <= kRounds; ++round) {
        ASSERT_EQ(printed, std::vector<std::string>{"nil\t1"}) << round;
        printed.clear();
        heap = LeaveAndFindNothingLeft();
        ASSERT_FALSE(HasFailure()) << round;
        if (round == kWarmRounds) warmHeap = heap;
        RunLua("Game.Login()");
        ASSERT_NO_FATAL_FAILURE(enter());
    }
    EXPECT_EQ(printed, std::vector<std::string>{"nil\t1"});
    // A game holds some megabytes. The stand-in backend in this process keeps every request that it answers, the room
    // server's polling among them, which comes to a few kilobytes a round.
    EXPECT_LT(heap, warmHeap + 160 * 1024);
    EXPECT_EQ(server.Stop(), 0) << server.Errors();
}

TEST_F(RoomGame, EntersFiftyTimesWhicheverStepOfTheEntryIsSlow) {
    using namespace std::chrono_literals;
    constexpr int kEntries = 50;
    Write("map/server/main.lua", "World.Create('Part', World.WorkSpace).Name = 'Mark'");
    Write("map/client/main.lua", "print('entered')");
    Write("config/server_cfg.json", backend.RoomServerConfig());
    backend.rooms.Open(backend.Publish({.mapId = 1, .name = "test"}, packer::PackMap(dataFolder / "map")));
    test::Process server({"--type", "server", "--config", dataFolder / "config", "0"});

    // At one step of each entry the server stops, or this client, or the backend from which both load the map.
    int entry = 0;
    std::vector<std::jthread> delays;
    const auto delay = [&](int step) {
        constexpr int kSteps = 5;
        if (entry % kSteps != step) return;
        switch (entry / kSteps % 3) {
            case 0: delays.emplace_back([&] { server.Freeze(500ms); }); break;
            case 1: std::this_thread::sleep_for(500ms); break;
            default:
                delays.emplace_back([&] {
                    const auto hold = backend.server.Lock();
                    std::this_thread::sleep_for(500ms);
                });
        }
    };
    const auto enter = [&] {
        ASSERT_TRUE(test::StepUntil([&] { return !printed.empty() || Outcome::IsStopRequested(); }, 60))
            << entry << log.Text() << server.Errors();
        ASSERT_FALSE(Outcome::IsStopRequested()) << Outcome::Reason() << log.Text();
        ASSERT_EQ(printed, std::vector<std::string>{"entered"}) << entry;
    };
    Start();
    ClientRoomHooks& room = ClientRoomHooks::Get();
    SceneService& scenes = SceneService::Singleton();
    const Subscription steps[] = {
        scenes.EntityLoading.Connect([&](int32_t) { delay(0); }),
        room.connected.Connect([&] { delay(1); }),
        room.entered.Connect([&](int32_t) { delay(2); }),
        scenes.EntityLoaded.Connect([&](int32_t) { delay(3); }),
        room.mapReceived.Connect([&] { delay(4); }),
    };
    ASSERT_NO_FATAL_FAILURE(enter());
    RunLua("function Game.OpenLobby() inLobby = true end");
    LogService::EnableLog = false;
    for (entry = 1; entry < kEntries; ++entry) {
        printed.clear();
        LeaveAndFindNothingLeft();
        RunLua("Game.Login()");
        ASSERT_NO_FATAL_FAILURE(enter());
    }
    delays.clear();
    EXPECT_EQ(server.Stop(), 0) << server.Errors();
}

}  // namespace
}  // namespace qv
