#include <gmock/gmock.h>

#include <sstream>

#include "backend/backend.h"
#include "engine/io/files.h"
#include "engine/tasks/clock.h"
#include "fixtures/net/lossy_relay.h"
#include "packer/packer.h"
#include "scenarios/process.h"
#include "scenarios/scenario_fixture.h"
#include "support/engine_test.h"

namespace qv {
namespace {

using namespace std::chrono_literals;

/// Boxes that fall onto one another away from the avatars, so that the room server simulates them all. Every peer
/// prints where each one rests.
constexpr std::string_view kServerScript = R"(
for i = 1, 4 do
    local box = World.Create("Part", World.WorkSpace)
    box.Name, box.Size, box.Anchored = "Box" .. i, Vector3(2, 2, 2), false
    box.Position = Vector3(30 + i * 0.7, 4 + i * 2.5, 40 - i * 0.4)
    box.Rotation = Vector3(20 * i, 35 * i, 10)
end
)";

constexpr std::string_view kReportScript = R"(
local boxes = {}
for i = 1, 4 do
    repeat wait(0.1) until World.WorkSpace:FindChild("Box" .. i)
    boxes[i] = World.WorkSpace:FindChild("Box" .. i)
end
wait(8)
for i, box in ipairs(boxes) do
    local at = box.Position
    print(string.format("rest %d %.3f %.3f %.3f", i, at.x, at.y, at.z))
end
print("reported")
)";

struct Rest {
    float x, y, z;
};

/// Where each box rests, as the process printed it.
std::map<int, Rest> RestsOf(const std::string& output) {
    std::map<int, Rest> rests;
    std::istringstream lines(output);
    for (std::string word; lines >> word;) {
        if (word != "rest") continue;
        int index = 0;
        Rest rest{};
        lines >> index >> rest.x >> rest.y >> rest.z;
        rests[index] = rest;
    }
    return rests;
}

/// Follows a falling box in every physics step from the step in which `simulatedHere()` first holds until it has held
/// still for a second, and prints where it came to rest and how far it ever rose above both that and the lowest that it
/// had come down to before: a box that lands at speed sinks into the floor for a step and comes up to its rest.
constexpr std::string_view kWatchTheLanding = R"(
local function WatchTheLanding(box, simulatedHere)
    local heights, still = {}, 0
    local watching = FixedUpdateBeat:Connect(function()
        if #heights == 0 and not simulatedHere() then return end
        local y = box.Position.y
        still = #heights > 0 and math.abs(y - heights[#heights]) < 0.0005 and still + 1 or 0
        heights[#heights + 1] = y
    end)
    repeat wait(0.1) until still >= 48
    watching:Disconnect()
    local rest, lowest, rise = heights[#heights], math.huge, 0
    for _, y in ipairs(heights) do
        rise = math.max(rise, y - math.max(lowest, rest))
        lowest = math.min(lowest, y)
    end
    print(string.format("rose %.3f rests at %.3f", rise, rest))
end
)";

/// What the process printed of the box's landing: the highest rise and the height of rest.
std::pair<float, float> LandingOf(const std::string& output) {
    std::istringstream lines(output);
    for (std::string word; lines >> word;) {
        std::string rests, at;
        float rise = 0, rest = 0;
        if (word == "rose" && lines >> rise >> rests >> at >> rest && rests == "rests") return {rise, rest};
    }
    return {-1, -1};
}

/// A room whose clients reach its server only through a bad network.
class RoomSyncScenario : public test::EngineTest {
protected:
    // The relay delays by the system's clock.
    RoomSyncScenario() { Clock::Reset(); }

    void Write(const std::string& name, std::string_view text) {
        ASSERT_TRUE(WriteFileAtomically(dataFolder / name, text));
    }

    void OpenRoom(const std::string& serverScript, std::string_view clientScript) {
        Write("map/server/main.lua", serverScript);
        Write("map/client/main.lua", clientScript);
        Write("config/server_cfg.json", backend.RoomServerConfig());
        Write("config/config.json", backend.ClientConfig());
        Write("config/config_en.json", backend.ClientConfig());
        roomId = backend.rooms.Open(backend.Publish({.mapId = 1, .name = "sync"}, packer::PackMap(dataFolder / "map")));
    }

    /// Waits for the room server to take the room, then hands the clients the relay's address in place of its own.
    void PutRelayBetween(test::NetworkFaults faults) {
        std::string address;
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (address.empty() && std::chrono::steady_clock::now() < deadline) {
            const auto room = backend.rooms.Find(roomId);
            if (room && room->state == backend::Room::State::Open) address = room->address;
            std::this_thread::sleep_for(20ms);
        }
        ASSERT_FALSE(address.empty()) << "no room server took the room";
        const size_t colon = address.rfind(':');
        const auto port = static_cast<uint16_t>(std::stoi(address.substr(colon + 1)));
        relay.emplace(port, faults);
        relay->Start();
        (*backend.rooms.Rooms())[roomId].address = address.substr(0, colon + 1) + std::to_string(relay->Port());
    }

    test::Process Server() const { return test::Process({"--type", "server", "--config", dataFolder / "config", "0"}); }
    std::vector<std::string> ClientArguments(const std::string& account) const {
        return {"--headless", "--log", "--config", dataFolder / "config", "--account", account};
    }
    /// Makes the account, with a token: the environment of a client signed in to it.
    std::vector<std::string> SignedIn(const std::string& account) {
        backend.accounts.Add({.account = account, .token = "token-of-" + account, .nickName = account});
        return {"QUOVALE_TOKEN=token-of-" + account};
    }
    test::Process Client(const std::string& account) {
        return test::Process(ClientArguments(account), SignedIn(account));
    }

    backend::Backend backend;
    uint64_t roomId = 0;
    std::optional<test::LossyRelay> relay;
};

TEST_F(RoomSyncScenario, ThroughLossAndJitterEveryPeerSeesTheBoxesRestWhereTheServerDoes) {
    OpenRoom(std::string(kServerScript) + std::string(kReportScript), kReportScript);
    test::Process server = Server();
    ASSERT_NO_FATAL_FAILURE(PutRelayBetween({.loss = 0.1, .duplication = 0, .jitter = 0.1}));
    test::Process ann = Client("ann");
    test::Process bob = Client("bob");
    ASSERT_TRUE(server.WaitForOutput("reported")) << server.Output() << server.Errors();
    for (test::Process* client : {&ann, &bob}) {
        ASSERT_TRUE(client->WaitForOutput("reported")) << client->Output() << client->Errors();
    }

    const std::map<int, Rest> truth = RestsOf(server.Output());
    ASSERT_EQ(truth.size(), 4u) << server.Output();
    for (const auto& [index, rest] : truth) EXPECT_LT(rest.y, 8) << "box " << index << " has not come down";
    for (test::Process* client : {&ann, &bob}) {
        const std::map<int, Rest> seen = RestsOf(client->Output());
        ASSERT_EQ(seen.size(), 4u) << client->Output();
        for (const auto& [index, rest] : truth) {
            const Rest& there = seen.at(index);
            EXPECT_NEAR(there.x, rest.x, 0.1) << "box " << index << "\n" << client->Output();
            EXPECT_NEAR(there.y, rest.y, 0.1) << "box " << index << "\n" << client->Output();
            EXPECT_NEAR(there.z, rest.z, 0.1) << "box " << index << "\n" << client->Output();
        }
    }
    EXPECT_GT(relay->Lost(), 0);
    for (test::Process* process : {&ann, &bob, &server}) EXPECT_EQ(process->Stop(), 0) << process->Errors();
}

TEST_F(RoomSyncScenario, AKilledClientIsRemovedAndTheServerSimulatesWhatItHeld) {
    OpenRoom(std::string(test::kAvatarOf) + R"(
        repeat wait(0.1) until AvatarOf(1)
        local box = World.Create("Part", World.WorkSpace)
        box.Name, box.Size, box.Anchored = "Box", Vector3(1, 1, 1), false
        box.Position = AvatarOf(1).Position + Vector3(3, 0, 0)
        repeat wait(0.1) until box.Position.y > 6
        print("held up")
        repeat wait(0.1) until not AvatarOf(1)
        print("player gone")
        repeat wait(0.1) until box.Position.y < 1
        print("box down")
    )",
             R"(
        repeat wait(0.1) until World.WorkSpace:FindChild("Box")
        local box = World.WorkSpace.Box
        -- Within reach of this avatar the box is ours to simulate, and where we hold it the server sees it.
        while true do
            box.Position = Vector3(box.Position.x, 8, box.Position.z)
            wait(0.05)
        end
    )");
    test::Process server = Server();
    std::optional<test::Process> ann(std::in_place, ClientArguments("ann"), SignedIn("ann"));
    ASSERT_TRUE(server.WaitForOutput("held up")) << server.Output() << server.Errors() << ann->Errors();
    ann.reset();
    ASSERT_TRUE(server.WaitForOutput("player gone")) << server.Output() << server.Errors();
    ASSERT_TRUE(server.WaitForOutput("box down")) << server.Output() << server.Errors();
    EXPECT_EQ(server.Stop(), 0) << server.Errors();
}

// The room hands a box that falls beside a player's avatar to that player's client, which then simulates it. It goes on
// from where the room had it, so that it falls on and lands once, in the room as on the client.
TEST_F(RoomSyncScenario, ABoxThatAClientTakesOverInItsFallLandsOnce) {
    const std::string watch = std::string(test::kAvatarOf) + std::string(kWatchTheLanding);
    OpenRoom(watch + R"(
        local drop = World.Create("EventObject", World.WorkSpace)
        drop.Name = "DropBox"
        local asked
        drop.FromClient:Connect(function(uid) asked = uid end)
        repeat wait() until asked
        local box = World.Create("Part", World.WorkSpace)
        box.Name, box.Size, box.Anchored = "Box", Vector3(1, 1, 1), false
        box.Position = AvatarOf(asked).Position + Vector3(6, 5, 0)
        WatchTheLanding(box, function() return ScriptApiHelper.GetNetworkOwner(box.QV___Guid, World.Owner) == asked end)
    )",
             watch + R"(
        local me = ScriptApiHelper.getMainPlayerIdForLua()
        repeat wait() until World.WorkSpace:FindChild("DropBox")
        -- Once a falling part of our own moves, this world takes its steps.
        local probe = World.Create("Part", World.WorkSpace)
        probe.Size, probe.Anchored, probe.Position = Vector3(1, 1, 1), false, Vector3(0, 60, -40)
        repeat wait() until probe.Position.y < 59
        World.WorkSpace.DropBox:FireServer()
        repeat wait() until World.WorkSpace:FindChild("Box")
        local box = World.WorkSpace.Box
        WatchTheLanding(box, function() return ScriptApiHelper.GetNetworkOwner(box.QV___Guid, World.Owner) == me end)
    )");
    test::Process server = Server();
    test::Process ann = Client("ann");
    ASSERT_TRUE(server.WaitForOutput("rests at")) << server.Output() << server.Errors();
    ASSERT_TRUE(ann.WaitForOutput("rests at")) << ann.Output() << ann.Errors();
    const auto [serverRise, serverRest] = LandingOf(server.Output());
    const auto [clientRise, clientRest] = LandingOf(ann.Output());
    // A box may bounce a little as it lands; a second landing starts from far higher.
    EXPECT_LT(serverRise, 0.05) << server.Output();
    EXPECT_LT(clientRise, 0.05) << ann.Output();
    EXPECT_NEAR(clientRest, serverRest, 0.05);
    for (test::Process* process : {&ann, &server}) EXPECT_EQ(process->Stop(), 0) << process->Errors();
}

}  // namespace
}  // namespace qv
