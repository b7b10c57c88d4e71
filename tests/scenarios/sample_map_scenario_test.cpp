#include <gmock/gmock.h>

#include <thread>

#include "engine/audio/clip.h"
#include "engine/io/files.h"

#include "scenarios/scenario_fixture.h"

namespace qv::test {
namespace {

/// What the scripts below share: who this client is, once both players are in.
constexpr std::string_view kPrelude = R"(
local h = ScriptApiHelper
local me = h.getMainPlayerIdForLua()
local other = 3 - me

repeat wait(0.1) until AvatarOf(1) and AvatarOf(2)

-- Where each player stands to start, apart on the spawn, so that neither bumps into the other.
local places = { Vector3(-1.5, 0, -1), Vector3(1.5, 0, -1) }
local function InPlace(uid) return Flat(AvatarOf(uid).Position, places[uid]) < 0.5 end
)";

/// The start of what each player does: in its place, and when the other watches.
constexpr std::string_view kWhenWatched = R"(
local mine = AvatarOf(me)
mine.Position = Vector3(places[me].x, mine.Position.y + 0.5, places[me].z)
local watched = false
World.WorkSpace.Ready.FromServer:Connect(function() watched = true end)
repeat wait(0.1) until watched
)";

/// Once both clients watch, both may act.
constexpr std::string_view kReady = R"(
local ready = World.Create("EventObject", World.WorkSpace)
ready.Name = "Ready"
local watching = 0
ready.FromClient:Connect(function()
    watching = watching + 1
    if watching == 2 then ready:FireAllClients() end
end)
)";

/// Where the first player to arrive says so; it is player 1.
constexpr std::string_view kArrive = R"(
print("I am " .. ScriptApiHelper.getMainPlayerIdForLua())
)";

/// Each client watches the other player from its own world: its avatar going away from where it stood, rising where
/// it stood, and sitting in the car as the car goes; and the crates of the stack, whoever pushes them.
constexpr std::string_view kWatch = R"(
repeat wait(0.1) until InPlace(other)
wait(1)
local theirs = AvatarOf(other)
local start = theirs.Position
local crates = {}
for i, crate in ipairs(World.WorkSpace.Stack:GetChildren()) do crates[i] = { crate, crate.Position } end
local seat = Find(World.WorkSpace, "DriverSeat")
local parked = seat.Position
World.WorkSpace.Ready:FireServer()
local lowest = start.y
local seen = {}
local function See(what, happened)
    if happened and not seen[what] then
        seen[what] = true
        print("saw " .. what)
    end
end
-- Until the other player leaves, and its avatar with it.
local theirsGuid = theirs.QV___Guid
while World.Find(theirsGuid) do
    local at = theirs.Position
    lowest = math.min(lowest, at.y)
    See(other .. " jump", Flat(at, start) < 1 and at.y > lowest + 0.4)
    See(other .. " walk", Flat(at, start) > 4)
    for _, crate in ipairs(crates) do See("the crates move", Flat(crate[1].Position, crate[2]) > 0.5) end
    See(other .. " drive", Flat(seat.Position, parked) > 3 and Flat(at, seat.Position) < 1.5)
    wait(0.05)
end
)";

/// Both jump where they stand, then the first player walks up the path and barges into the middle of the stack,
/// jumping at it until it has shoved a crate well further than the other client must see, while the second walks off
/// the other way. Each walks to a place, not for a time, so that late frames on a busy machine take it there all the
/// same.
constexpr std::string_view kKnockOverTheStack = R"(
local avatar = AvatarOf(me)
wait(0.5)
h.QVAvatar_Jump(avatar.QV___Guid, World.Owner)
wait(1.5)
if me == 1 then
    -- Clear of the hammer's plinth and in front of the stack.
    WalkTo(avatar, 0, 10)
    WalkTo(avatar, -6, 10)
    local crates = {}
    for i, crate in ipairs(World.WorkSpace.Stack:GetChildren()) do crates[i] = { crate, crate.Position } end
    local function Moved()
        for _, crate in ipairs(crates) do
            if Flat(crate[1].Position, crate[2]) > 2 then return true end
        end
    end
    local jumped = 0
    WalkUntil(avatar, function()
        jumped = jumped + 1
        if jumped % 20 == 6 then h.QVAvatar_Jump(avatar.QV___Guid, World.Owner) end
        return 0, 1
    end, Moved)
else
    local start = avatar.Position
    WalkTo(avatar, start.x, start.z - 6)
end
print("done")
)";

/// The second player sits in the car and drives it up the yard until it has gone well past what the other player
/// must see; the first stays where it is.
constexpr std::string_view kDriveTheCar = R"(
local avatar = AvatarOf(me)
wait(0.5)
if me == 2 then
    local seat = Find(World.WorkSpace, "DriverSeat")
    h.QVAvatar_Sit(avatar.QV___Guid, seat.QV___Guid, World.Owner)
    local function Seated() return h.QVAvatar_GetSubjectSeat(avatar.QV___Guid, World.Owner) == seat.QV___Guid end
    for _ = 1, 200 do
        if Seated() then break end
        wait(0.1)
    end
    wait(0.5)
    print("seated " .. tostring(Seated()))
    local from = seat.Position
    WalkUntil(avatar, function() return 0, 1 end, function() return Flat(seat.Position, from) > 6 end)
    print(string.format("drove %.0f, %.1f from the seat", Flat(seat.Position, from), Flat(avatar.Position, seat.Position)))
end
)";

/// A player walks up the path and on through the arch that the server cut out of the block across it; a block
/// that was not cut, or a stand-in cube, would stop it.
constexpr std::string_view kWalkThroughTheArch = R"(
local me = ScriptApiHelper.getMainPlayerIdForLua()
repeat wait(0.1) until AvatarOf(me)
local avatar = AvatarOf(me)
wait(1)
WalkTo(avatar, 0, 18)
WalkTo(avatar, 0, 26)
local at = avatar.Position
print(at.z > 25 and at.y < 2 and "through the arch" or string.format("stopped at %.1f, %.1f", at.z, at.y))
)";

/// Once both clients have both players' avatars with their names on, the server takes each player's health down,
/// the first to a quarter and the second to three quarters.
constexpr std::string_view kWoundWhenSeen = R"(
local seen, counted = World.Create("EventObject", World.WorkSpace), {}
seen.Name = "PlatesSeen"
seen.FromClient:Connect(function(uid)
    counted[uid] = true
    if not (counted[1] and counted[2]) then return end
    for _, player in ipairs(World.Players:GetChildren()) do
        local avatar = player:IsA("Player") and World.Find(player.Avatar)
        -- By name: which client the room numbers first depends on which connects first.
        if avatar then avatar.Health = math.floor(avatar.MaxHealth * (avatar.DisplayName == "ann" and 0.25 or 0.75)) end
    end
    print("wounded")
end)
)";

/// Each client says which player is which, and tells the server when it holds both avatars with their names shown.
constexpr std::string_view kLookAtThePlates = R"(
repeat wait(0.1) until World.WorkSpace:FindChild("PlatesSeen") and AvatarOf(1) and AvatarOf(2)
repeat wait(0.1) until AvatarOf(1).NameEnable and AvatarOf(2).NameEnable
for uid = 1, 2 do
    local avatar = AvatarOf(uid)
    print(string.format("player %d is %s of %d", uid, avatar.DisplayName, avatar.MaxHealth))
end
wait(0.5)
World.WorkSpace.PlatesSeen:FireServer()
)";

/// The sample map as it ships, with the scenario's scripts beside its own on every client.
class SampleMapScenario : public RoomScenario {
protected:
    void OpenSampleRoom(std::string_view act) {
        CopySampleMap();
        Write("map/client/watch.lua",
              std::string(kAvatarOf) + std::string(kFindAndWalk) + std::string(kPrelude) + std::string(kWatch));
        Write("map/client/arrive.lua", kArrive);
        Write("map/server/ready.lua", kReady);
        Write("map/client/act.lua", std::string(kAvatarOf) + std::string(kFindAndWalk) + std::string(kPrelude) +
                                        std::string(kWhenWatched) + std::string(act));
        OpenRoom();
    }
};

TEST_F(SampleMapScenario, TwoPlayersWalkJumpAndPushTheStackAndEachSeesTheOther) {
    OpenSampleRoom(kKnockOverTheStack);
    Process server = Server();
    Process ann = Client("ann");
    ASSERT_TRUE(ann.WaitForOutput("I am 1")) << ann.Output() << ann.Errors() << server.Errors();
    Process bob = Client("bob");
    for (const auto& [process, seen] : {std::pair{&ann, "saw 2 jump"},
                                        {&bob, "saw 1 jump"},
                                        {&ann, "saw 2 walk"},
                                        {&bob, "saw 1 walk"},
                                        {&ann, "saw the crates move"},
                                        {&bob, "saw the crates move"}}) {
        EXPECT_TRUE(process->WaitForOutput(seen)) << seen << "\n" << process->Output() << process->Errors();
    }
    for (Process* process : {&ann, &bob, &server}) EXPECT_EQ(process->Stop(), 0) << process->Errors();
}

TEST_F(SampleMapScenario, APlayerWalksThroughTheArchThatTheServerCut) {
    CopySampleMap();
    Write("map/client/walk.lua", std::string(kAvatarOf) + std::string(kFindAndWalk) + std::string(kWalkThroughTheArch));
    OpenRoom();
    Process server = Server();
    Process ann = Client("ann");
    EXPECT_TRUE(server.WaitForOutput("The arch is cut.")) << server.Output() << server.Errors();
    EXPECT_TRUE(ann.WaitForOutput("through the arch")) << ann.Output() << ann.Errors();
    for (Process* process : {&ann, &server}) EXPECT_EQ(process->Stop(), 0) << process->Errors();
}

TEST_F(SampleMapScenario, APlayerDrivesTheCarAndTheOtherSeesItGo) {
    OpenSampleRoom(kDriveTheCar);
    Process server = Server();
    Process ann = Client("ann");
    ASSERT_TRUE(ann.WaitForOutput("I am 1")) << ann.Output() << ann.Errors() << server.Errors();
    Process bob = Client("bob");
    ASSERT_TRUE(bob.WaitForOutput("seated true")) << bob.Output() << bob.Errors();
    ASSERT_TRUE(bob.WaitForOutput("drove")) << bob.Output() << bob.Errors();
    EXPECT_TRUE(ann.WaitForOutput("saw 2 drive")) << ann.Output() << bob.Output();
    for (Process* process : {&ann, &bob, &server}) EXPECT_EQ(process->Stop(), 0) << process->Errors();
}

TEST_F(SampleMapScenario, EachPlayerSeesTheOthersNamePlateAndTheHealthThatTheServerSets) {
    CopySampleMap();
    Write("map/server/wound.lua", kWoundWhenSeen);
    Write("map/client/plates.lua", std::string(kAvatarOf) + std::string(kLookAtThePlates));
    OpenRoom();
    Process server = Server();
    Process ann = Client("ann");
    Process bob = Client("bob");
    ASSERT_TRUE(server.WaitForOutput("wounded")) << server.Output() << server.Errors() << ann.Output() << bob.Output();
    for (Process* client : {&ann, &bob}) {
        for (const char* name : {"ann", "bob"}) {
            EXPECT_TRUE(client->WaitForErrors(fmt::format("Name plate of {} shown", name))) << name;
        }
        EXPECT_TRUE(client->WaitForErrors("Name plate of ann shows 50/200")) << client->Errors();
        EXPECT_TRUE(client->WaitForErrors("Name plate of bob shows 150/200")) << client->Errors();
    }
    for (Process* process : {&ann, &bob, &server}) EXPECT_EQ(process->Stop(), 0) << process->Errors();
}

/// What the player's heads-up display says, once it has started counting.
constexpr std::string_view kReadTheHud = R"(
local hud
repeat
    wait(0.1)
    hud = Find(World.Players, "Hud")
until hud and hud.Next.Text ~= ""
wait(0.5)
print("the hud says " .. hud.Reset.Label.Text .. " | " .. hud.Next.Text)
)";

TEST_F(SampleMapScenario, APlayerWhoChoosesChineseSeesTheHudInChinese) {
    CopySampleMap();
    Write("map/client/read.lua", std::string(kAvatarOf) + std::string(kFindAndWalk) + std::string(kReadTheHud));
    OpenRoom();
    Process server = Server();
    Process ann({"--headless", "--log", "--config", dataFolder / "config", "--account", "ann", "--language", "zh_CN"},
                SignedIn("ann"));
    Process bob = Client("bob");
    EXPECT_TRUE(ann.WaitForOutput("the hud says 回到起点 | 下一个踏板：1 / 3")) << ann.Output() << ann.Errors();
    EXPECT_TRUE(bob.WaitForOutput("the hud says Back to start | Next pad: 1 of 3")) << bob.Output();
    for (Process* process : {&ann, &bob, &server}) EXPECT_EQ(process->Stop(), 0) << process->Errors();
}

TEST_F(SampleMapScenario, TheGreetingSaysHelloOnEachPlayersClient) {
    CopySampleMap();
    Write("config/config_speech.json", backend.SpeechConfig());
    OpenRoom();
    Process server = Server();
    std::vector<std::filesystem::path> heard;
    std::vector<std::unique_ptr<Process>> clients;
    for (const std::string account : {"ann", "bob"}) {
        heard.push_back(dataFolder / (account + ".wav"));
        clients.push_back(
            std::make_unique<Process>(std::vector<std::string>{"--headless", "--log", "--config", dataFolder / "config",
                                                               "--account", account, "--sound-to", heard.back()},
                                      SignedIn(account)));
    }
    const auto played = [](const Process& client) {
        const std::string log = client.Errors();
        size_t count = 0;
        for (size_t at = log.find("[Sound] played "); at != std::string::npos; at = log.find("[Sound] played ", at + 1))
            ++count;
        return count;
    };
    for (const auto& each : clients) {
        Process& client = *each;
        // The speech has come, and over a second of the mix has been played since.
        ASSERT_TRUE(client.WaitForErrors("clip 不为空")) << client.Errors() << server.Errors();
        const size_t before = played(client);
        const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (played(client) < before + 2 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_GE(played(client), before + 2) << client.Errors();
    }
    for (size_t i = 0; i < clients.size(); ++i) {
        ASSERT_EQ(clients[i]->Stop(), 0) << clients[i]->Errors();
        // The spawn is out of the breeze's reach, so the greeting is the only sound there.
        const auto mix = audio::Clip::Decode(*ReadFile(heard[i]));
        int16_t loudest = 0;
        for (const int16_t sample : mix->Samples()) loudest = std::max<int16_t>(loudest, std::abs(sample));
        EXPECT_GT(loudest, 327) << heard[i];
    }
    EXPECT_EQ(backend.speech.Spoken(), 2) << "each client asks for its own";
    EXPECT_EQ(server.Stop(), 0) << server.Errors();
}

}  // namespace
}  // namespace qv::test
