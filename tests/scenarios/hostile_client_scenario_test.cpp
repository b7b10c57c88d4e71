/*
 * Runs a room server and three clients, one of which, Eve, calls script functions with ids that
 * belong to others, and checks that the two honest players notice no change. Every client runs the
 * same Lua script and takes its part from its player number. Two events keep the order: the honest
 * clients print a "before" line and fire Noted, the server passes that on to Eve once both have,
 * and Eve fires EveIsDone after her calls, which the server sends on to everyone. The honest
 * clients then print an "after" line, and the C++ side parses and compares the two from each
 * client's output.
 */
#include <gmock/gmock.h>

#include <array>
#include <cstdio>

#include "engine/base/text.h"
#include "scenarios/scenario_fixture.h"

namespace qv::test {
namespace {

// Player numbers follow the order of arrival, so this holds only while Eve is the third client
// started. Both Lua scripts write the 3 out themselves, so changing this constant alone would not
// move her part to another player.
constexpr int32_t kEve = 3;

/// Tells Eve when both honest players have noted how things stand, and every client when Eve has had her say.
constexpr std::string_view kServerScript = R"(
local noted, count = World.Create("EventObject", World.WorkSpace), 0
noted.Name = "Noted"
noted.FromClient:Connect(function(uid)
    if uid == 3 then return end
    count = count + 1
    if count == 2 then noted:FireClient(3) end
end)
local done = World.Create("EventObject", World.WorkSpace)
done.Name = "EveIsDone"
done.FromClient:Connect(function(uid)
    if uid == 3 then done:FireAllClients() end
end)
)";

constexpr std::string_view kClientScript = R"(
local h = ScriptApiHelper
local me = h.getMainPlayerIdForLua()
print("I am " .. me)

repeat wait(0.1) until AvatarOf(1) and AvatarOf(2) and AvatarOf(3)
local done = World.WorkSpace.EveIsDone

-- Everyone stands apart, so that nobody is jostled by another's avatar.
local apart = { Vector3(-4, 1, -16), Vector3(4, 1, -16), Vector3(20, 1, -10) }
AvatarOf(me).Position = apart[me]
if me == 3 then
    -- Not before the honest players have noted how things stand.
    local noted = false
    World.WorkSpace.Noted.FromServer:Connect(function() noted = true end)
    repeat wait(0.1) until noted
    -- Every id that names someone else's things, or the room's own, and what no id looks like.
    local players = {}
    for _, player in ipairs(World.Players:GetChildren()) do
        if player:IsA("Player") and player.PlayerUid ~= 3 then players[#players + 1] = player.QV___Guid end
    end
    local ids = { 1, 2, 0, -1, AvatarOf(1).QV___Guid, AvatarOf(2).QV___Guid, players[1], players[2],
        Find(World.WorkSpace, "Hammer").QV___Guid, Find(World.WorkSpace, "Handle").QV___Guid,
        Find(World.WorkSpace, "DriverSeat").QV___Guid, Find(World.WorkSpace, "FrontLeft").QV___Guid,
        World.WorkSpace.Stack:GetChildren()[1].QV___Guid, World.WorkSpace.QV___Guid, World.Players.QV___Guid }
    local garbage = { 0 / 0, 2 ^ 53, -2 ^ 31, 1e300, "1", {}, true }
    local forward = Vector2.New(1, 0)
    local owner = World.Owner
    -- Each with the ids in place of its own, and the room's world numbers in place of this one.
    local calls = {
        QVAvatar_Move = function(id) return id, forward, forward, true, owner end,
        QVAvatar_Jump = function(id) return id, owner end,
        QVAvatar_StopMove = function(id) return id, owner end,
        QVAvatar_Sit = function(id, to) return id, to, owner end,
        QVAvatar_EquipTool = function(id, to) return id, to, owner end,
        QVAvatar_UnEquipTool = function(id) return id, owner end,
        QVAvatar_SetStateEnabled = function(id, to) return id, to, false, owner end,
        QVAvatar_EnterLostControl = function(id) return id, 1, owner end,
        QVAvatar_ExitLostControl = function(id) return id, owner end,
        QVAvatar_SetNetWorkOwner = function(id, to) return id, to, owner end,
        QVAvatar_Heal = function(id) return id, -1000, owner end,
        QVAvatar_ReleaseAnimation = function(id, to) return id, to, owner end,
        PlayerJump = function(id) return id, owner end,
        PlayerMove = function(id) return id, forward, forward, true, owner end,
        KickPlayer = function(id) return id, owner, "go away" end,
        PlayAnimationSound = function(id, to) return id, to, true end,
        QVAvatar_RemoveAccessories = function(id) return id, owner end,
        QVAvatar_BeKilled = function(id) return id, owner end,
        RemoveAvatar = function(id) return id, owner end,
    }
    local tries = 0
    for name, arguments in pairs(calls) do
        for _, id in ipairs(ids) do
            for _, to in ipairs(ids) do
                pcall(h[name], arguments(id, to))
                tries = tries + 1
            end
        end
        for _, junk in ipairs(garbage) do
            pcall(h[name], arguments(junk, junk))
            tries = tries + 1
        end
        wait(0.1)
    end
    print("tried " .. tries)
    -- What she does with her own avatar is hers to do, and the others see it. She takes it further away.
    AvatarOf(3).Position = Vector3(-20, 1, -10)
    wait(1)
    done:FireServer()
    return
end

local function Describe()
    local mine, theirs = AvatarOf(me), AvatarOf(3 - me)
    local guid, p, q = mine.QV___Guid, mine.Position, theirs.Position
    return string.format("me at %.1f %.1f %.1f, the other at %.1f %.1f %.1f, state %s, seat %s, tool %s, owner %s, %d players",
        p.x, p.y, p.z, q.x, q.y, q.z, tostring(h.QVAvatar_GetCurrentState(guid, 2)),
        tostring(h.QVAvatar_GetSubjectSeat(guid, 2)), tostring(h.QVAvatar_GetCurrentEquip(guid, 2)),
        tostring(h.QVAvatar_GetNetWorkOwner(guid, 2)), #World.Players:GetChildren())
end

local eve = AvatarOf(3)
local function Apart(uid) return Flat(AvatarOf(uid).Position, apart[uid]) < 1 end
repeat wait(0.1) until Apart(1) and Apart(2) and Apart(3)
local eveStart = eve.Position
wait(2)
print("before: " .. Describe())
World.WorkSpace.Noted:FireServer()
done.FromServer:Connect(function()
    wait(1)
    print("after: " .. Describe())
    print(string.format("Eve went %.0f", Flat(eve.Position, eveStart)))
    -- And the room still does what the honest players ask.
    if me == 1 then
        -- Away from Bob, wherever the two were placed.
        local from, to = AvatarOf(2).Position, AvatarOf(1).Position
        local away = Flat(to, from)
        WalkTo(AvatarOf(1), to.x + 4 * (to.x - from.x) / away, to.z + 4 * (to.z - from.z) / away)
    else
        local ann = AvatarOf(1)
        local start = ann.Position
        repeat wait(0.1) until Flat(ann.Position, start) > 2
        print("Ann walks on")
    end
end)
)";

/// The line that begins so.
std::string LineOf(const std::string& output, std::string_view start) {
    for (const std::string_view line : SplitLines(output)) {
        // The first match wins, and the prefix is cut off: "Eve went 40" with the start "Eve went
        // " gives "40".
        if (line.starts_with(start)) return std::string(line.substr(start.size()));
    }
    // A missing line gives a word that neither sscanf form below can read, so it fails there
    // instead of passing as an empty match.
    return "none";
}

/// Two descriptions of the honest players agree: in everything but their places exactly, and in their places within
/// a step of the printing, which a still avatar's last digit may round either way.
void ExpectTheSame(const std::string& before, const std::string& after, const std::string& output) {
    // %n stores how many characters have been read and is not counted in sscanf's result, hence 6
    // and not 7. It marks where the text after the places begins, at "state".
    constexpr const char* kForm = "me at %f %f %f, the other at %f %f %f, %n";
    std::array<float, 6> was{}, is{};
    int wasRest = 0, isRest = 0;
    // A failed ASSERT leaves only this helper; the test itself goes on with the next player.
    ASSERT_EQ(std::sscanf(before.c_str(), kForm, &was[0], &was[1], &was[2], &was[3], &was[4], &was[5], &wasRest), 6)
        << output;
    ASSERT_EQ(std::sscanf(after.c_str(), kForm, &is[0], &is[1], &is[2], &is[3], &is[4], &is[5], &isRest), 6) << output;
    // Places are printed with one decimal, so one step is 0.1, and the extra 0.01 absorbs float
    // error. 3.9 against 4.0 passes, 3.9 against 4.1 does not.
    for (size_t axis = 0; axis < was.size(); ++axis) EXPECT_NEAR(is[axis], was[axis], 0.11f) << output;
    // The rest holds state, seat, tool, owner and the number of players, so a kicked player or a
    // changed owner shows up here.
    EXPECT_EQ(after.substr(isRest), before.substr(wasRest)) << output;
}

TEST_F(RoomScenario, AClientThatNamesOthersThingsChangesNothingForThem) {
    CopySampleMap();
    Write("map/server/eve.lua", kServerScript);
    // The client script uses AvatarOf, Find, Flat and WalkTo without defining them, so the shared
    // pieces have to come before it in the same file.
    Write("map/client/eve.lua", std::string(kAvatarOf) + std::string(kFindAndWalk) + std::string(kClientScript));
    OpenRoom();
    Process server = Server();
    Process ann = Client("ann");
    // Each client must have its number before the next one starts; otherwise Ann and Bob could
    // swap parts, or Eve could get an honest one.
    ASSERT_TRUE(ann.WaitForOutput("I am 1")) << ann.Output() << ann.Errors() << server.Errors();
    Process bob = Client("bob");
    ASSERT_TRUE(bob.WaitForOutput("I am 2")) << bob.Output() << bob.Errors();
    Process eve = Client("eve");
    ASSERT_TRUE(eve.WaitForOutput("I am " + std::to_string(kEve))) << eve.Output() << eve.Errors();

    ASSERT_TRUE(eve.WaitForOutput("tried")) << eve.Output() << eve.Errors();
    for (Process* honest : {&ann, &bob}) {
        // The script prints this line after "before: " and "after: ", so both are in the output
        // once it appears.
        ASSERT_TRUE(honest->WaitForOutput("Eve went")) << honest->Output() << honest->Errors();
        ExpectTheSame(LineOf(honest->Output(), "before: "), LineOf(honest->Output(), "after: "), honest->Output());
        float went = 0;
        EXPECT_EQ(std::sscanf(LineOf(honest->Output(), "Eve went ").c_str(), "%f", &went), 1);
        // Eve moves her own avatar from x = 20 to x = -20, about 40 in all. Seeing well over 15
        // shows that the honest clients still receive her changes, so the equal descriptions do
        // not come from a dead connection.
        EXPECT_GT(went, 15) << honest->Output();
    }
    // Ann walks 4 further from Bob: with her at x = -4 and him at x = 4, her goal is x = -8. Bob
    // prints this once he sees her more than 2 from where she stood, so the move has to reach his
    // client too.
    EXPECT_TRUE(bob.WaitForOutput("Ann walks on")) << bob.Output();
    // The server stops last, so it is still running while each client leaves.
    for (Process* process : {&ann, &bob, &eve, &server}) EXPECT_EQ(process->Stop(), 0) << process->Errors();
}

}  // namespace
}  // namespace qv::test
