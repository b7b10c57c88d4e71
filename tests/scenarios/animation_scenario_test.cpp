#include <gmock/gmock.h>

#include "scenarios/scenario_fixture.h"

namespace qv::test {
namespace {

/// The first player to enter plays a pose on its own avatar, then walks and jumps; the second waits until it sees the
/// first one's avatar stand, sit, run and float at the top of its jump. The first walks until the second has seen it
/// run, since a client that a loaded machine slows may take longer than any fixed walk to see the run fade in.
constexpr std::string_view kClientScript = R"(
local function Clip(avatar, name)
    repeat wait(0.1) until avatar:FindChild("Animation") and avatar.Animation:FindChild(name)
    return avatar.Animation[name]
end
local who = World.WorkSpace.WhoAmI
who.FromServer:Connect(function(me)
    print("I am " .. me)
    local other = 3 - me
    repeat wait(0.1) until AvatarOf(me) and AvatarOf(other)
    local h, mine, theirs = ScriptApiHelper, Clip(AvatarOf(me), "Sit"), Clip(AvatarOf(other), "Sit")
    if me == 1 then
        -- The pose that nothing but this call plays: the avatar stands on open ground.
        wait(1)
        h.QVAnimation_AdjustPlayAnimation(mine.QV___Guid, 0, 1, 1, true, 3, World.Owner)
        print("sat")
        -- What the official control script does while W is held: the official animation script fades the run in.
        local guid = AvatarOf(me).QV___Guid
        local seenRunning = false
        World.WorkSpace.Seen.FromServer:Connect(function() seenRunning = true end)
        h.QVAvatar_Move(guid, Vector2.New(0, 1), Vector2.New(0, 1), true, World.Owner)
        wait(2)
        repeat wait(0.1) until seenRunning
        h.QVAvatar_Move(guid, Vector2.New(0, 0), Vector2.New(0, 0), true, World.Owner)
        print("walked")
        wait(1)
        h.QVAvatar_Jump(guid, World.Owner)
        print("jumped")
    else
        -- What the official animation script of the other player plays.
        local standing = Clip(AvatarOf(other), "Stand")
        repeat wait(0.1) until standing.IsAnimationPlaying and standing.CurrentWeight > 0.99
        print("seen standing")
        repeat wait(0.1) until theirs.IsAnimationPlaying and theirs.CurrentWeight > 0.99
        print(string.format("seen sitting at level %d", theirs.Priority))
        local run = Clip(AvatarOf(other), "Run")
        repeat wait(0.05) until run.CurrentWeight > 0.9
        print("seen running")
        World.WorkSpace.Seen:FireServer()
        local float = Clip(AvatarOf(other), "JumpLoop")
        repeat wait(0.02) until float.IsAnimationPlaying
        print("seen floating")
    end
end)
who:FireServer()
)";

constexpr std::string_view kServerScript = R"(
local who = World.Create("EventObject", World.WorkSpace)
who.Name = "WhoAmI"
who.FromClient:Connect(function(uid) who:FireClient(uid, uid) end)
local seen = World.Create("EventObject", World.WorkSpace)
seen.Name = "Seen"
seen.FromClient:Connect(function() seen:FireAllClients() end)
)";

using AnimationScenario = RoomScenario;

TEST_F(AnimationScenario, WhatOnePlayersAvatarPlaysTheOtherSeesItPlay) {
    OpenRoom(kServerScript, std::string(kAvatarOf) + std::string(kClientScript));
    Process server = Server();
    Process ann = Client("ann");
    ASSERT_TRUE(ann.WaitForOutput("I am 1")) << ann.Output() << ann.Errors() << server.Errors();
    Process bob = Client("bob");
    ASSERT_TRUE(ann.WaitForOutput("sat")) << ann.Output() << ann.Errors() << server.Errors();
    ASSERT_TRUE(bob.WaitForOutput("seen standing")) << bob.Output() << bob.Errors() << server.Errors();
    ASSERT_TRUE(bob.WaitForOutput("seen sitting at level 3")) << bob.Output() << bob.Errors() << server.Errors();
    ASSERT_TRUE(bob.WaitForOutput("seen running")) << bob.Output() << ann.Output() << server.Errors();
    ASSERT_TRUE(bob.WaitForOutput("seen floating")) << bob.Output() << ann.Output() << server.Errors();
    for (Process* process : {&ann, &bob, &server}) EXPECT_EQ(process->Stop(), 0) << process->Errors();
}

}  // namespace
}  // namespace qv::test
