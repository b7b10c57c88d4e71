// Picking the sample map's hammer up by walking into its handle, again and again, with a client that runs slowly.

#include <gmock/gmock.h>

#include "scenarios/scenario_fixture.h"

namespace qv::test {
namespace {

/// How often the walker picks the hammer up, unless QUOVALE_TEST_TRIES says otherwise.
constexpr int kTries = 5;

/// Each time a player takes the hammer, it stays in their hand until they have walked away from the plinth, and is then
/// put back there, as it stood and at rest: it may still be falling from the hand when it is moved, and would carry
/// that speed off its spot. A hammer taken back after a fixed while could come and go between two frames of a busy
/// client, which would then walk into the plinth for ever while the server waited for it to leave. Nobody may stand
/// by the plinth when it is back, or they would take it again at once.
constexpr std::string_view kPutTheHammerBack = R"(
local hammer = World.WorkSpace:FindChild("Hammer")
local handle, head = hammer:FindChild("Handle"), hammer:FindChild("Head")
local places = { { handle, handle.Position, handle.Rotation }, { head, head.Position, head.Rotation } }
local still = Vector3(0, 0, 0)
local workspace = World.WorkSpace.QV___Guid
local function Lying() return hammer.Parent.QV___Guid == workspace end
local function Nearby()
    for _, child in ipairs(World.WorkSpace:GetChildren()) do
        local ok, uid = pcall(function() return child.PlayerUid end)
        if ok and uid and child ~= hammer then
            local at = child.Position
            if math.sqrt((at.x - places[1][2].x) ^ 2 + (at.z - places[1][2].z) ^ 2) < 2.5 then return true end
        end
    end
    return false
end
while true do
    repeat wait(0.1) until not Lying()
    repeat wait(0.1) until not Nearby()
    hammer.Parent = World.WorkSpace
    wait(0.5)
    repeat wait(0.1) until not Nearby()
    for _, place in ipairs(places) do
        place[1].Position, place[1].Rotation = place[2], place[3]
        place[1].Velocity, place[1].RotVelocity = still, still
    end
    print("the hammer is back")
end
)";

/// The walker goes to the path south of the plinth and walks north into the handle's end, until it holds the hammer
/// or has gone past, and walks back; each time the hammer is back and may be picked up, it tries again.
///
/// Walking north it steers onto the handle's line: arriving at its spot leaves it up to half a metre to one side, where
/// it would push into the plinth's corner beside the handle for ever. A busy client keeps walking until the server's
/// late copy of it has touched the handle, and may by then have climbed the handle and the plinth and come down behind
/// it, where no handle sticks out to climb back on: it then goes back round the side of the plinth.
constexpr std::string_view kWalkIntoTheHandle = R"(
local h = ScriptApiHelper
local me = h.getMainPlayerIdForLua()
repeat wait(0.1) until AvatarOf(me)
local avatar = AvatarOf(me)
local hammer
repeat wait(0.1) hammer = Find(World.WorkSpace, "Hammer") until hammer
local handle = Find(hammer, "Handle")
local workspace = World.WorkSpace.QV___Guid
local function Held()
    local ok, uid = pcall(function() return hammer.Parent.PlayerUid end)
    return ok and uid == me
end
local function Ready()
    local ok, free = pcall(function() return hammer.IsCouldPickUp end)
    return hammer.Parent.QV___Guid == workspace and ok and free and Flat(handle.Position, Vector3(-3, 0, 5.8)) < 0.2
end
local function OntoTheHandlesLine()
    local off = -3 - avatar.Position.x
    local length = math.sqrt(off * off + 1)
    return off / length, 1 / length
end
for try = 1, TRIES do
    print("waiting for try " .. try .. ",")
    repeat wait(0.1) until Ready()
    print("walking for try " .. try .. ",")
    WalkTo(avatar, -3, 2.5)
    WalkUntil(avatar, OntoTheHandlesLine, function() return Held() or avatar.Position.z > 7.5 end)
    for _ = 1, 40 do
        if Held() then break end
        wait(0.1)
    end
    print("try " .. try .. (Held() and " held" or " missed"))
    if avatar.Position.z > 5 then
        WalkTo(avatar, -1.5, avatar.Position.z)
        WalkTo(avatar, -1.5, 4.5)
    end
    WalkTo(avatar, -3, 2.5)
    repeat wait(0.1) until not Held()
end
print("done")
)";

class ToolScenario : public RoomScenario {};

TEST_F(ToolScenario, ASlowClientPicksTheHammerUpEachTimeItWalksIntoTheHandle) {
    const char* tries = std::getenv("QUOVALE_TEST_TRIES");
    const int count = tries ? std::atoi(tries) : kTries;
    CopySampleMap();
    Write("map/server/put_back.lua", kPutTheHammerBack);
    std::string walk(kWalkIntoTheHandle);
    walk.replace(walk.find("TRIES"), 5, std::to_string(count));
    Write("map/client/walk.lua", std::string(kAvatarOf) + std::string(kFindAndWalk) + walk);
    OpenRoom();
    Process server = Server();
    // Every frame of the walker's client lasts twice as long as a fixed step at least.
    Process walker(
        {"--headless", "--log", "--config", dataFolder / "config", "--account", "walker", "--frame-delay", "40"},
        SignedIn("walker"));
    for (int attempt = 1; attempt <= count; ++attempt) {
        // One wait for each step, so that a machine that is busy has a while for each of them.
        const std::string said = "try " + std::to_string(attempt);
        for (const std::string& step : {"waiting for " + said + ",", "walking for " + said + ",", said + " "}) {
            ASSERT_TRUE(walker.WaitForOutput(step)) << walker.Output() << walker.Errors() << server.Output();
        }
        EXPECT_THAT(walker.Output(), testing::HasSubstr(said + " held"));
    }
    EXPECT_TRUE(walker.WaitForOutput("done")) << walker.Output();
}

}  // namespace
}  // namespace qv::test
