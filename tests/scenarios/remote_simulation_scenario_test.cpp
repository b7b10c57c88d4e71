#include <gmock/gmock.h>

#include <sstream>

#include "scenarios/scenario_fixture.h"

namespace qv::test {
namespace {

/// The room server jumps a player's avatar whenever that player's client asks it to.
constexpr std::string_view kJumpOnAsking = R"(
local ask = World.Create("EventObject", World.WorkSpace)
ask.Name = "JumpMe"
ask.FromClient:Connect(function(uid) AvatarOf(uid):Jump() end)
)";

/// The client, which simulates its own avatar, asks the room server for a jump, twice standing and twice walking, and
/// says how high the avatar rose in the second and a half after each.
constexpr std::string_view kAskForJumps = R"(
local h = ScriptApiHelper
local me = h.getMainPlayerIdForLua()
repeat wait(0.1) until AvatarOf(me) and World.WorkSpace:FindChild("JumpMe")
local avatar = AvatarOf(me)
wait(1)
for i = 1, 4 do
    local walking = i > 2
    -- Back and forth, so that the walker stays on the baseplate.
    local x = walking and (i % 2 == 0 and 1 or -1) or 0
    h.QVAvatar_Move(avatar.QV___Guid, Vector2.New(x, 0), Vector2.New(0, x), true, World.Owner)
    wait(0.6)
    local from = avatar.Position.y
    local top = from
    World.WorkSpace.JumpMe:FireServer()
    for _ = 1, 30 do
        wait(0.05)
        top = math.max(top, avatar.Position.y)
    end
    print(string.format("%s rose %.2f", walking and "walking" or "standing", top - from))
end
h.QVAvatar_Move(avatar.QV___Guid, Vector2.New(0, 0), Vector2.New(0, 0), true, World.Owner)
print("done")
)";

/// How high each jump of the output rose, after the word that says how the avatar went.
std::vector<float> RisesOf(const std::string& output, std::string_view how) {
    std::vector<float> rises;
    std::istringstream lines(output);
    for (std::string word; lines >> word;) {
        std::string rose;
        float height = 0;
        if (word == how && lines >> rose >> height && rose == "rose") rises.push_back(height);
    }
    return rises;
}

/// Three crates stand side by side, out of the reach of an avatar on the spawn. In the physics step in which the room
/// server has handed all of them to the player whose avatar comes near, a blast goes off among them; three seconds
/// later the server says how far each has gone.
constexpr std::string_view kBlastOnHandOver = R"(
local h = ScriptApiHelper
local crates, from = {}, {}
for i = 1, 3 do
    local crate = World.Create("Part", World.WorkSpace)
    crate.Name = "Crate" .. i
    crate.Size = Vector3(1, 1, 1)
    crate.Anchored = false
    crate.Position = Vector3(16, 0.6, (i - 2) * 1.5)
    crates[i] = crate
end
local function HandedOver()
    for _, crate in ipairs(crates) do
        if h.GetNetworkOwner(crate.QV___Guid, World.Owner) ~= 1 then return false end
    end
    return true
end
local blasted = false
FixedUpdateBeat:Connect(function()
    if blasted or not HandedOver() then return end
    blasted = true
    for i, crate in ipairs(crates) do from[i] = crate.Position end
    -- It goes off when it gets its parent.
    local blast = World.Create("Explosion")
    blast.ExplosionPosition = Vector3(15, 0.1, 0)
    blast.ExplosionRadius = 5
    blast.Parent = World.WorkSpace
end)
repeat wait(0.1) until blasted
wait(3)
for i, crate in ipairs(crates) do
    local a, b = from[i], crate.Position
    print(string.format("crate %d went %.2f", i, math.sqrt((a.x - b.x) ^ 2 + (a.z - b.z) ^ 2)))
end
print("measured")
)";

/// The player walks toward the crates until they are well within its avatar's reach.
constexpr std::string_view kWalkToTheCrates = R"(
local h = ScriptApiHelper
repeat wait(0.1) until AvatarOf(1) and World.WorkSpace:FindChild("Crate3")
local avatar = AvatarOf(1)
wait(1)
h.QVAvatar_Move(avatar.QV___Guid, Vector2.New(1, 0), Vector2.New(0, 1), true, World.Owner)
repeat wait(0.02) until avatar.Position.x > 8
h.QVAvatar_Move(avatar.QV___Guid, Vector2.New(0, 0), Vector2.New(0, 0), true, World.Owner)
)";

/// How far each crate went, as the process printed it.
std::vector<float> DistancesOf(const std::string& output) {
    std::vector<float> distances;
    std::istringstream lines(output);
    for (std::string word; lines >> word;) {
        int index = 0;
        std::string went;
        float distance = 0;
        if (word == "crate" && lines >> index >> went >> distance && went == "went") distances.push_back(distance);
    }
    return distances;
}

using RemoteSimulationScenario = RoomScenario;

TEST_F(RemoteSimulationScenario, ABlastPushesTheCratesThatTheServerHasJustHandedToAPlayer) {
    // The player's client learns that it simulates the crates some steps after the blast has reached it.
    OpenRoom(std::string(kAvatarOf) + std::string(kBlastOnHandOver),
             std::string(kAvatarOf) + std::string(kWalkToTheCrates));
    Process server = Server();
    Process ann = Client("ann");
    ASSERT_TRUE(server.WaitForOutput("measured")) << server.Output() << server.Errors() << ann.Errors();
    const std::vector<float> distances = DistancesOf(server.Output());
    ASSERT_EQ(distances.size(), 3u) << server.Output();
    EXPECT_THAT(distances, testing::Each(testing::Gt(1))) << server.Output();
    for (Process* process : {&ann, &server}) EXPECT_EQ(process->Stop(), 0) << process->Errors();
}

TEST_F(RemoteSimulationScenario, AServersJumpLiftsTheAvatarThatItsPlayersClientSimulates) {
    OpenRoom(std::string(kAvatarOf) + std::string(kJumpOnAsking), std::string(kAvatarOf) + std::string(kAskForJumps));
    Process server = Server();
    Process ann = Client("ann");
    ASSERT_TRUE(ann.WaitForOutput("done")) << ann.Output() << ann.Errors() << server.Errors();
    for (const std::string_view how : {"standing", "walking"}) {
        const std::vector<float> rises = RisesOf(ann.Output(), how);
        ASSERT_EQ(rises.size(), 2u) << ann.Output();
        EXPECT_THAT(rises, testing::Each(testing::Gt(1))) << how << "\n" << ann.Output();
    }
    for (Process* process : {&ann, &server}) EXPECT_EQ(process->Stop(), 0) << process->Errors();
}

}  // namespace
}  // namespace qv::test
