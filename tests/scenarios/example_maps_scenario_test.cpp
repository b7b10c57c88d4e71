#include <gmock/gmock.h>

#include "scenarios/scenario_fixture.h"

namespace qv::test {
namespace {

/// What the players' scripts below share: who this client is, and its own character, whichever it is now.
constexpr std::string_view kPrelude = R"(
local me = ScriptApiHelper.getMainPlayerIdForLua()
print("I am " .. me)
repeat wait(0.1) until AvatarOf(1) and AvatarOf(2)
print("ready")
)";

/// The second player steps aside, away from the first, which waits until it has. The spawn puts each character at a
/// random spot, maybe straight in the first player's way; and a character that walks head-on into another that stands
/// still only shoves it along at a crawl, since the other's own client places it. A person would walk round it.
constexpr std::string_view kStepAside = R"(
if me == 2 then
    local avatar, other = AvatarOf(2), AvatarOf(1)
    local side = avatar.Position.x >= other.Position.x and 1 or -1
    WalkTo(avatar, 4.5 * side, avatar.Position.z)
else
    repeat wait(0.1) until math.abs(AvatarOf(2).Position.x) > 3.5
end
)";

/// The first player walks onto the checkpoint and into the lava, and once it is back, walks on to the goal.
constexpr std::string_view kPlayTheObby = R"(
if me ~= 1 then return end
local avatar = AvatarOf(me)
WalkTo(avatar, 0, 6)
wait(1)
WalkTo(avatar, 0, 10)
repeat wait(0.1) until AvatarOf(me) ~= avatar and AvatarOf(me)
avatar = AvatarOf(me)
if math.abs(avatar.Position.z - 6) < 1.2 then print("back at the checkpoint") end
)";

/// The same alone, where the lava stops the character at once: the walk into it ends when the character dies there.
constexpr std::string_view kPlayTheObbyAlone = R"(
local avatar = AvatarOf(me)
WalkTo(avatar, 0, 6)
wait(1)
WalkUntil(avatar, function() return 0, 1 end, function() return avatar.Health <= 0 or avatar.Position.z > 10 end)
repeat wait(0.1) until AvatarOf(me) ~= avatar and AvatarOf(me)
avatar = AvatarOf(me)
if math.abs(avatar.Position.z - 6) < 1.2 then print("back at the checkpoint") end
)";

/// The first player walks across the pad, which scores for its team once, though each body part touches it.
constexpr std::string_view kScoreAPoint = R"(
if me ~= 1 then return end
-- Onto the pad, where the avatar waits to be seen: the room server knows a client's avatar only from the states it
-- sends, and a loaded machine's few states may all fall either side of a pad crossed in one stride. Then on across.
local pad = World.WorkSpace.Pad.Position
WalkTo(AvatarOf(me), pad.x, pad.z)
local score = World.Team.Red.Score
repeat wait(0.1) until score.Value > 0
WalkTo(AvatarOf(me), 0, 9)
wait(1)
print("after one crossing Red has " .. score.Value)
)";

/// The first player sits in the car and drives it up the field until it has gone well away in its own world.
constexpr std::string_view kDriveTheCar = R"(
if me ~= 1 then return end
local avatar = AvatarOf(me)
local seat = World.WorkSpace.Car.DriverSeat
avatar:Sit(seat)
repeat wait(0.1) until avatar:GetSubjectSeat() == seat
local from = seat.Position
WalkUntil(avatar, function() return 0, 1 end, function() return Flat(seat.Position, from) > 4 end)
print("drove")
)";

/// The player walks from the path south of the sample's plinth into the hammer's handle, steering onto the handle's
/// line, and says whether it holds the hammer then.
constexpr std::string_view kPickUpTheHammer = R"(
local avatar = AvatarOf(me)
local hammer = Find(World.WorkSpace, "Hammer")
local function Held()
    local ok, uid = pcall(function() return hammer.Parent.PlayerUid end)
    return ok and uid == me
end
local function OntoTheHandlesLine()
    local off = -3 - avatar.Position.x
    local length = math.sqrt(off * off + 1)
    return off / length, 1 / length
end
WalkTo(avatar, -3, 2.5)
WalkUntil(avatar, OntoTheHandlesLine, function() return Held() or avatar.Position.z > 7.5 end)
for _ = 1, 40 do
    if Held() then break end
    wait(0.1)
end
print(Held() and "holds the hammer" or "missed the hammer")
)";

/// An example map as it ships, with the players' scripts of a scenario beside its own on every client.
class ExampleMapScenario : public RoomScenario {
protected:
    void OpenExample(std::string_view name, std::initializer_list<std::string_view> play) {
        std::filesystem::copy(std::filesystem::path(QV_EXAMPLE_MAPS) / name, dataFolder / "map",
                              std::filesystem::copy_options::recursive);
        std::string script = std::string(kAvatarOf) + std::string(kFindAndWalk) + std::string(kPrelude);
        for (const std::string_view piece : play) script += piece;
        Write("map/client/zz_play.lua", script);
        OpenRoom();
    }

    /// A local game of the map in `folder`, alone, with the player's script beside the map's own.
    Process PlayAlone(const std::filesystem::path& folder, std::string_view play) {
        const std::filesystem::path map = dataFolder / folder.filename();
        std::filesystem::copy(folder, map, std::filesystem::copy_options::recursive);
        // The one player of a local game is player 1, and nobody else comes.
        std::string prelude(kPrelude);
        prelude.replace(prelude.find("AvatarOf(1) and AvatarOf(2)"), 27, "AvatarOf(1)");
        Write(map.filename().string() + "/client/zz_play.lua",
              std::string(kAvatarOf) + std::string(kFindAndWalk) + prelude + std::string(play));
        const std::filesystem::path archive = map.string() + ".zip";
        EXPECT_TRUE(WriteFileAtomically(archive, packer::PackMap(map)));
        return Process({"--headless", "--local", archive});
    }

    /// Waits for each line in the process's output, in any order.
    static void ExpectOutput(Process& process, std::initializer_list<std::string_view> lines) {
        for (const std::string_view line : lines) {
            EXPECT_TRUE(process.WaitForOutput(line)) << line << "\n" << process.Output() << process.Errors();
        }
    }
};

TEST_F(ExampleMapScenario, TheObbysLavaKillsAndTheCharacterComesBackAtTheCheckpoint) {
    OpenExample("obby", {kStepAside, kPlayTheObby});
    Process server = Server();
    // The first to arrive is player 1, who plays.
    Process ann = Client("ann");
    ASSERT_TRUE(ann.WaitForOutput("I am 1")) << ann.Output() << ann.Errors() << server.Errors();
    Process bob = Client("bob");
    ExpectOutput(server, {"ann is on the course", "bob is on the course", "ann reached the checkpoint",
                          "ann fell into the lava"});
    // The new character stands on the checkpoint, which is 2 m long.
    ExpectOutput(ann, {"back at the checkpoint"});
    EXPECT_THAT(server.Output(), testing::EndsWith("ann is on the course\n"));
    for (Process* process : {&ann, &bob, &server}) EXPECT_EQ(process->Stop(), 0) << process->Errors();
}

TEST_F(ExampleMapScenario, TheTeamsScoreOnThePadAndTheFirstPointOpensTheGate) {
    OpenExample("teams", {kStepAside, kScoreAPoint});
    Process server = Server();
    Process ann = Client("ann");
    ASSERT_TRUE(ann.WaitForOutput("I am 1")) << ann.Output() << ann.Errors() << server.Errors();
    Process bob = Client("bob");
    ExpectOutput(server, {"ann plays for Red", "bob plays for Blue", "Red has 1", "the gate opens for Red"});
    for (Process* client : {&ann, &bob}) ExpectOutput(*client, {"score: Red 1, Blue 0", "the gate is open"});
    ExpectOutput(ann, {"after one crossing Red has 1"});
    EXPECT_THAT(server.Output(), testing::Not(testing::HasSubstr("Blue has")));
    for (Process* process : {&ann, &bob, &server}) EXPECT_EQ(process->Stop(), 0) << process->Errors();
}

TEST_F(ExampleMapScenario, TheToysSwingHangsOnRopesAsLongAsItsAnchorsApartAndItsCarIsDriven) {
    OpenExample("toy", {kDriveTheCar});
    Process server = Server();
    Process ann = Client("ann");
    ASSERT_TRUE(ann.WaitForOutput("I am 1")) << ann.Output() << ann.Errors() << server.Errors();
    Process bob = Client("bob");
    ExpectOutput(ann, {"drives the car", "drove"});
    ExpectOutput(server, {"the swing hangs 5.7 m below its beam on ropes 5.4 m long"});
    for (Process* process : {&ann, &bob, &server}) EXPECT_EQ(process->Stop(), 0) << process->Errors();
}

TEST_F(ExampleMapScenario, AloneEachMapPlaysAsInARoom) {
    const std::filesystem::path examples(QV_EXAMPLE_MAPS);
    const struct {
        std::filesystem::path map;
        std::string_view play;
        std::initializer_list<std::string_view> heard;
    } games[] = {
        // The character that the lava kills comes back, a new one, on the checkpoint.
        {examples / "obby",
         kPlayTheObbyAlone,
         {"reached the checkpoint", "fell into the lava", "is on the course", "back at the checkpoint"}},
        {examples / "teams",
         kScoreAPoint,
         {"plays for Red", "Red has 1", "the gate opens for Red", "score: Red 1, Blue 0",
          "after one crossing Red has 1"}},
        {examples / "toy", kDriveTheCar, {"the swing hangs 5.7 m below its beam", "drives the car", "drove"}},
        {QV_SAMPLE_MAP, kPickUpTheHammer, {"holds the hammer"}},
    };
    for (const auto& [map, play, heard] : games) {
        Process game = PlayAlone(map, play);
        ASSERT_TRUE(game.WaitForOutput("I am 1")) << map << game.Output() << game.Errors();
        ExpectOutput(game, heard);
        EXPECT_EQ(game.Stop(), 0) << map << game.Errors();
    }
}

}  // namespace
}  // namespace qv::test
