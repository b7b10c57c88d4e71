/*
 * Runs whole rooms end to end: a test hands OpenRoom the Lua scripts of a server and its clients,
 * starts them as separate processes, and judges them by what they print, the errors they write and
 * their exit codes. The backend belongs to the fixture and lives in the test's own process, so
 * tests can also ask it about the room while the processes run. The order is fixed: OpenRoom
 * first, then the server, then the clients. Waiting for one client's output before starting the
 * next settles who has uid 1 and who has uid 2, on which several scripts depend. Scripts meet
 * through EventObjects, and connect their handlers before they fire, so that no answer is missed.
 */
#include <gmock/gmock.h>

#include <ranges>
#include <sstream>

#include "backend/backend.h"
#include "engine/base/text.h"
#include "scenarios/scenario_fixture.h"
#include "support/frames.h"
#include "tools/backend/fetch.h"

namespace qv {
namespace {

// Keeps at most one PushedBy mark under the box: the old one is destroyed before the new one is
// parented. The mark gets its name and value while still in ServerStorage, so it enters the box
// complete. The clients are told last, once mark and position are both set. The box starts at x =
// 0 and gains 2 with each push, so two pushes leave it at 4.
constexpr std::string_view kServerScript = R"(
local box = World.Create("Part", World.WorkSpace)
box.Name = "Box"
box.Anchored = true
box.Position = Vector3(0, 1, 0)

local push = World.Create("EventObject", World.WorkSpace)
push.Name = "Push"
push.FromClient:Connect(function(uid)
    local previous = box:FindChild("PushedBy")
    if previous then previous:Destroy() end
    local mark = World.Create("IntValue", World.ServerStorage)
    mark.Name = "PushedBy"
    mark.Value = uid
    mark.Parent = box
    box.Position = box.Position + Vector3(2, 0, 0)
    push:FireAllClients()
end)
)";

// Reports once on arrival, before its own push, and again at each answer from the server. The
// first line therefore shows the state the client was given on entry, with "nobody" where no mark
// exists yet.
constexpr std::string_view kClientScript = R"(
local box = World.WorkSpace.Box
local function Report()
    local mark = box:FindChild("PushedBy")
    print("box at " .. box.Position.x .. " by " .. (mark and mark.Value or "nobody"))
end
World.WorkSpace.Push.FromServer:Connect(Report)
Report()
World.WorkSpace.Push:FireServer()
)";

/// Tells each client its uid.
constexpr std::string_view kWhoAmI = R"(
local who = World.Create("EventObject", World.WorkSpace)
who.Name = "WhoAmI"
who.FromClient:Connect(function(uid) who:FireClient(uid, uid) end)
)";

using test::kAvatarOf;
using test::RoomScenario;

// Ann has to see her own push before bob starts, which makes her uid 1 and puts the box at x = 2
// when he enters.
TEST_F(RoomScenario, AnEarlyAndALateClientSeeTheSameBox) {
    OpenRoom(kServerScript, kClientScript);
    test::Process server = Server();
    test::Process ann = Client("ann");
    ASSERT_TRUE(ann.WaitForOutput("by 1")) << ann.Output() << ann.Errors() << server.Output() << server.Errors();
    test::Process bob = Client("bob");
    ASSERT_TRUE(bob.WaitForOutput("by 2")) << bob.Output() << bob.Errors();
    ASSERT_TRUE(ann.WaitForOutput("by 2"));

    // Whole outputs are compared, so a missing, repeated or reordered report fails. Ann sees 0,
    // her own push to 2 and bob's to 4. Bob's first line comes from the state he was given on
    // entry, as ann's push was announced before he came.
    EXPECT_EQ(ann.Output(), "box at 0 by nobody\nbox at 2 by 1\nbox at 4 by 2\n");
    EXPECT_EQ(bob.Output(), "box at 2 by 1\nbox at 4 by 2\n");
    // The clients stop first, while their room still runs. A client whose server ends first quits
    // with 6, as tests below show, and the 0 expected here would not hold.
    for (test::Process* process : {&ann, &bob, &server}) EXPECT_EQ(process->Stop(), 0) << process->Errors();
}

TEST_F(RoomScenario, AClientWatchesTheServersBoxFallAndALateOneFindsItOnTheGround) {
    // Runs unchanged on both sides. The height read at the start decides the word: above 10 the
    // box was still in the air and "fell", otherwise it "lay". A box 4 high rests with its centre
    // at 2, so 2.05 marks the landing, and the extra second lets it settle before the height is
    // printed, rounded to a whole number.
    const std::string watch = R"(
        local box = World.WorkSpace.Box
        local top = box.Position.y
        repeat wait(0.1) until box.Position.y < 2.05
        wait(1)
        print(string.format("%s, rests at %.0f", top > 10 and "fell" or "lay", box.Position.y))
    )";
    // The box starts with its centre at 30, so both the server and ann must take their first
    // reading while it is still above 10 to print "fell".
    OpenRoom(R"(
        local box = World.Create("Part", World.WorkSpace)
        box.Name, box.Size, box.Position, box.Anchored = "Box", Vector3(4, 4, 4), Vector3(0, 30, 12), false
    )" + watch,
             watch);
    test::Process server = Server();
    test::Process ann = Client("ann");
    ASSERT_TRUE(server.WaitForOutput("fell, rests at 2")) << server.Output() << server.Errors();
    ASSERT_TRUE(ann.WaitForOutput("fell, rests at 2")) << ann.Output() << ann.Errors();
    // Bob starts only after both sides have reported the box at rest, so his first reading is
    // already about 2 and he must say "lay".
    test::Process bob = Client("bob");
    ASSERT_TRUE(bob.WaitForOutput("lay, rests at 2")) << bob.Output() << bob.Errors();
    // An interrupt ends both sides as cleanly as the termination of the other test.
    for (test::Process* process : {&ann, &server}) {
        EXPECT_EQ(process->Stop(SIGINT), 0);
        EXPECT_THAT(process->Errors(), testing::HasSubstr("quovale: the map has loaded"));
    }
}

// Ann holds her move until bob's avatar exists for her, and bob polls until ann's avatar is beyond
// x = 6, which the 7 she sets satisfies. The handlers run their waiting loops only after WhoAmI
// has told each client its uid, since both run the same script and take their role from it.
TEST_F(RoomScenario, WhereAClientPutsItsAvatarTheOtherClientSeesIt) {
    OpenRoom(kWhoAmI, std::string(kAvatarOf) + R"(
        local who = World.WorkSpace.WhoAmI
        who.FromServer:Connect(function(me)
            print("I am " .. me)
            if me == 1 then
                repeat wait(0.1) until AvatarOf(2)
                AvatarOf(1).Position = Vector3(7, 3, 7)
                print("moved")
            else
                repeat wait(0.1) until AvatarOf(1) and AvatarOf(1).Position.x > 6
                print("seen")
            end
        end)
        who:FireServer()
    )");
    test::Process server = Server();
    test::Process ann = Client("ann");
    // Ann must have her uid before bob starts: the script gives the part of the mover to uid 1,
    // and the outputs awaited below are split accordingly.
    ASSERT_TRUE(ann.WaitForOutput("I am 1")) << ann.Output() << ann.Errors();
    test::Process bob = Client("bob");
    ASSERT_TRUE(ann.WaitForOutput("moved")) << ann.Output() << ann.Errors();
    ASSERT_TRUE(bob.WaitForOutput("seen")) << bob.Output() << bob.Errors();
    for (test::Process* process : {&ann, &bob, &server}) EXPECT_EQ(process->Stop(), 0) << process->Errors();
}

TEST_F(RoomScenario, AClientWalksItsAvatarAndTheOtherSeesItGo) {
    // The walker stands clear of the other avatar, sets off once the other client watches, and walks a distance
    // rather than for a time, so that nothing in its way and no late frame of a busy machine shortens the walk. How
    // evenly the poses arrive depends on how the machine shares its cores among the three processes, so that is left
    // to the synchronisation's own tests, under a simulated network; here the other client must see the avatar go
    // through the places on its way, in order, to where it stopped.
    OpenRoom(std::string(kWhoAmI) + R"(
        local watching = World.Create("EventObject", World.WorkSpace)
        watching.Name = "Watching"
        watching.FromClient:Connect(function() watching:FireAllClients() end)
        local stopped = World.Create("EventObject", World.WorkSpace)
        stopped.Name = "Stopped"
        stopped.FromClient:Connect(function(_, x, z) stopped:FireAllClients(x, z) end)
    )",
             std::string(kAvatarOf) + R"(
        local function Flat(a, b)
            return math.sqrt((a.x - b.x) ^ 2 + (a.z - b.z) ^ 2)
        end
        local who = World.WorkSpace.WhoAmI
        local clear = Vector3(-6, 3, -4)
        who.FromServer:Connect(function(me)
            print("I am " .. me)
            if me == 1 then
                AvatarOf(1).Position = clear
                local watched = false
                World.WorkSpace.Watching.FromServer:Connect(function() watched = true end)
                repeat wait(0.1) until watched
                local avatar = AvatarOf(1)
                local start = avatar.Position
                -- What the official control script does while W is held, and for how many fixed steps: the avatar
                -- moves in those, however many of them a late frame of a busy machine catches up on.
                local held, walking, last, steady = 0, true, start, 0
                FixedUpdateBeat:Connect(function(step)
                    if walking then held = held + step end
                    local now = avatar.Position
                    steady = Flat(now, last) < 0.001 and math.abs(now.y - last.y) < 0.001 and steady + 1 or 0
                    last = now
                end)
                ScriptApiHelper.QVAvatar_Move(avatar.QV___Guid, Vector2.New(0, 1), Vector2.New(0, 1), true, World.Owner)
                repeat wait(0.02) until Flat(avatar.Position, start) > 8
                ScriptApiHelper.QVAvatar_Move(avatar.QV___Guid, Vector2.New(0, 0), Vector2.New(0, 0), true, World.Owner)
                walking = false
                -- It has stopped once a few steps leave it where it is.
                repeat wait(0.02) until steady >= 6
                local stop = avatar.Position
                print(string.format("walked %.2f in %.2f", Flat(stop, start), held))
                World.WorkSpace.Stopped:FireServer(stop.x, stop.z)
            else
                repeat wait(0.1) until AvatarOf(1) and Flat(AvatarOf(1).Position, clear) < 0.05
                local avatar = AvatarOf(1)
                local start = avatar.Position
                local stopped
                World.WorkSpace.Stopped.FromServer:Connect(function(x, z) stopped = Vector3(x, 0, z) end)
                -- Each place that it is shown at, as far from the start as it stands there. A frame places the avatars
                -- after its update, so they are read late in the frame.
                local places, shown, seen = {}, start, false
                LateUpdateBeat:Connect(function()
                    -- The walker's avatar goes when its player leaves.
                    if seen then return end
                    local now = avatar.Position
                    if Flat(now, shown) < 0.005 then return end
                    shown = now
                    places[#places + 1] = string.format("%.2f", Flat(now, start))
                end)
                World.WorkSpace.Watching:FireServer()
                repeat wait(0.1) until stopped and Flat(avatar.Position, stopped) < 0.05
                seen = true
                print("seen at " .. table.concat(places, " "))
            end
        end)
        who:FireServer()
    )");
    test::Process server = Server();
    test::Process ann = Client("ann");
    ASSERT_TRUE(ann.WaitForOutput("I am 1")) << ann.Output() << ann.Errors();
    test::Process bob = Client("bob");
    ASSERT_TRUE(ann.WaitForOutput("walked")) << ann.Output() << ann.Errors() << server.Errors();
    // Until the other client shows the avatar where the walker stopped.
    ASSERT_TRUE(bob.WaitForOutput("seen at")) << bob.Output() << bob.Errors();
    // At 4 m/s in the walker's own steps, less the start.
    float walked = 0, held = 0;
    // The pattern starts at the first character of the output, so ann must have printed just her
    // uid line before the result. A return of 2 means that both numbers were read.
    ASSERT_EQ(std::sscanf(ann.Output().c_str(), "I am 1\nwalked %f in %f", &walked, &held), 2) << ann.Output();
    EXPECT_GT(walked, 8);
    // The distance runs until the avatar rests, while the time counts only the steps with the key
    // held, so the ratio is approximate. A walk of 8.4 in 2.1 seconds gives exactly 4; anything
    // from 3.4 to 4.6 passes.
    EXPECT_NEAR(walked / held, 4, 0.6f) << ann.Output();
    // The 7 is the length of "seen at", which leaves just the distances, such as " 0.13 0.41
    // 0.80".
    const std::string seen = bob.Output().substr(bob.Output().find("seen at") + 7);
    std::vector<float> places;
    // Reads numbers separated by blanks until the text ends or something that is no number
    // follows.
    for (std::istringstream words(seen); float place : std::views::istream<float>(words)) places.push_back(place);
    ASSERT_FALSE(places.empty()) << bob.Output();
    // Once away from where it was first seen, which may be some centimetres short of where it stood, never back
    // towards it beyond the rounding of the places printed.
    const auto away = std::ranges::find_if(places, [](float place) { return place >= 0.1f; });
    // The places are printed with two decimals, so each may be off by 0.005 and a pair by 0.01. A
    // step from 3.41 to 3.40 therefore passes, while 3.41 to 3.38 counts as going back. If no
    // place reaches 0.1, the search starts at the end and finds nothing; the check of the last
    // place then fails instead, as the walk is longer than 8.
    const auto back = std::adjacent_find(away, places.end(), [](float a, float b) { return b < a - 0.015f; });
    // The message reads the pair only when the expectation fails. Then the iterator points at the
    // first of two neighbours, so the element after it exists.
    EXPECT_TRUE(back == places.end()) << "back from " << *back << " to " << back[1] << " in" << seen;
    // Up to where the walker stopped.
    EXPECT_NEAR(places.back(), walked, 0.1f) << seen;
    // On its way rather than put there: the two seconds of the walk show it at some places between, even to a client
    // that draws three frames a second.
    const auto between =
        std::ranges::count_if(places, [&](float place) { return place > 0.5f && place < walked - 0.5f; });
    // Half a metre at either end is left out, so that places near the start or the stop don't pass
    // for places on the way. For a walk of 8.3, those between 0.5 and 7.8 count.
    EXPECT_GE(between, 3) << seen;
    for (test::Process* process : {&ann, &bob, &server}) EXPECT_EQ(process->Stop(), 0) << process->Errors();
}

// The server makes the part without a parent, then parents and places it through ScriptApiHelper,
// and the clients read it back through the same helper.
TEST_F(RoomScenario, BothClientsReadWhereTheServersScriptPutsAPart) {
    // The parent is set before the position, so a client may find the part by name before it
    // stands where it should. The half second that the client script waits after finding it leaves
    // time for the position to arrive.
    OpenRoom(R"(
        local h = ScriptApiHelper
        local part = World.Create("Part")
        part.Name, part.Anchored = "Made", true
        h.SetParentForLua(part.QV___Guid, World.WorkSpace.QV___Guid, 1)
        h.SetWorldPositon(part.QV___Guid, Vector3(1, 2.5, -3), 1)
    )",
             R"(
        local made
        repeat wait(0.1) made = World.WorkSpace:FindChild("Made") until made
        wait(0.5)
        print("at " .. tostring(ScriptApiHelper.GetWorldPositon(made.QV___Guid, World.Owner)))
    )");
    test::Process server = Server();
    test::Process ann = Client("ann");
    test::Process bob = Client("bob");
    // The expected text is the vector as tostring prints it, so it has to match to the digit: y
    // keeps its half, x and z show no decimals.
    for (test::Process* client : {&ann, &bob}) {
        ASSERT_TRUE(client->WaitForOutput("at (1, 2.5, -3)"))
            << client->Output() << client->Errors() << server.Errors();
    }
    for (test::Process* process : {&ann, &bob, &server}) EXPECT_EQ(process->Stop(), 0) << process->Errors();
}

// Both clients wait until they have both avatars, so bob is present before ann sits down. He then
// polls until the seat reported for ann's avatar has the chair's own id, which proves which seat
// it is and not merely that she sits.
TEST_F(RoomScenario, AClientSeatsItsAvatarAndTheOtherClientSeesTheSeat) {
    OpenRoom(std::string(kWhoAmI) + R"(
        local chair = World.Create("Seat", World.WorkSpace)
        chair.Name, chair.Anchored, chair.Position = "Chair", true, Vector3(10, 0.5, 10)
    )",
             std::string(kAvatarOf) + R"(
        local h, chair = ScriptApiHelper, World.WorkSpace.Chair
        local who = World.WorkSpace.WhoAmI
        who.FromServer:Connect(function(me)
            print("I am " .. me)
            repeat wait(0.1) until AvatarOf(1) and AvatarOf(2)
            if me == 1 then
                wait(1)
                h.QVAvatar_Sit(AvatarOf(1).QV___Guid, chair.QV___Guid, World.Owner)
            else
                repeat wait(0.1) until h.QVAvatar_GetSubjectSeat(AvatarOf(1).QV___Guid, World.Owner) == chair.QV___Guid
                print("seen seated")
            end
        end)
        who:FireServer()
    )");
    test::Process server = Server();
    test::Process ann = Client("ann");
    // This makes ann uid 1, the one that the script seats. Bob, as uid 2, is the one that watches.
    ASSERT_TRUE(ann.WaitForOutput("I am 1")) << ann.Output() << ann.Errors() << server.Errors();
    test::Process bob = Client("bob");
    ASSERT_TRUE(bob.WaitForOutput("seen seated")) << bob.Output() << bob.Errors() << ann.Errors() << server.Errors();
    for (test::Process* process : {&ann, &bob, &server}) EXPECT_EQ(process->Stop(), 0) << process->Errors();
}

// The server commands the sound only at the second Ready, and a client sends Ready a second after
// it has connected its four handlers. Both clients are therefore listening before the first Play.
TEST_F(RoomScenario, AServersSoundCommandsRaiseTheirEventsOnEachClientAndNoneOnTheServer) {
    OpenRoom(R"(
        local bell = World.Create("AudioSource", World.WorkSpace)
        bell.Name, bell.PlayOnAwake, bell.AudioClip = "Bell", false, "qvasset://QVSound/Chime"
        for _, name in ipairs({ "Played", "Paused", "Resumed", "Ended" }) do
            bell[name]:Connect(function() print("server " .. name) end)
        end
        local ready, count = World.Create("EventObject", World.WorkSpace), 0
        ready.Name = "Ready"
        ready.FromClient:Connect(function()
            count = count + 1
            if count < 2 then return end
            bell:Play()
            wait(0.3)
            bell:Pause()
            wait(0.3)
            bell:Play()
        end)
    )",
             R"(
        local bell
        repeat wait(0.1) bell = World.WorkSpace:FindChild("Bell") until bell
        for _, name in ipairs({ "Played", "Paused", "Resumed", "Ended" }) do
            bell[name]:Connect(function() print(name) end)
        end
        wait(1)
        World.WorkSpace.Ready:FireServer()
    )");
    test::Process server = Server();
    test::Process ann = Client("ann");
    test::Process bob = Client("bob");
    // The second Play follows a Pause and so must raise Resumed, not a second Played; after that
    // the clip runs out and raises Ended. Comparing the whole output also catches an event raised
    // twice. Ended is the last one due, so waiting for it makes the comparison meaningful.
    for (test::Process* client : {&ann, &bob}) {
        ASSERT_TRUE(client->WaitForOutput("Ended")) << client->Output() << client->Errors() << server.Errors();
        EXPECT_EQ(client->Output(), "Played\nPaused\nResumed\nEnded\n");
    }
    // The server script has handlers on the same four events, and they would print "server Played"
    // and so on. Empty output after both clients have heard Ended shows that none of them ran.
    EXPECT_EQ(server.Output(), "");
    // The server keeps sounds as data: it opens neither a device nor the libraries that sound, windows and media
    // need, which a process maps only once it uses them. Nor does the program keep a library that it never calls.
    const std::string mapped = server.Mappings();
    // Guards the checks below: if the mappings came back empty, the absence of each library would
    // prove nothing. The C library has to show up in a list that was really read.
    ASSERT_THAT(mapped, testing::HasSubstr("libc.so"));
    for (const char* library : {"libopenal", "libSDL2", "libespeak-ng", "libsndfile", "libavcodec", "libassimp",
                                "libimagequant", "libharfbuzz", "libxlsxwriter", "libBulletSoftBody"}) {
        EXPECT_THAT(mapped, testing::Not(testing::HasSubstr(library)));
    }
    for (test::Process* process : {&ann, &bob, &server}) EXPECT_EQ(process->Stop(), 0) << process->Errors();
}

// The client asks for the tween only after it has found the lamp, so it watches from the
// beginning. Its two flags stay set once raised: one for a range between 2 and 8, one for a range
// above 9.5. Needing both shows that the light rose towards 10 by degrees; a jump straight to the
// end value would never set the first.
TEST_F(RoomScenario, AClientSeesTheRangeThatAServersTweenGivesALight) {
    OpenRoom(R"(
        local lamp = World.Create("Light", World.WorkSpace)
        lamp.Name, lamp.LightRange = "Lamp", 0
        local ready = World.Create("EventObject", World.WorkSpace)
        ready.Name = "Ready"
        ready.FromClient:Connect(function()
            local tween = QVTweenService.CreateTween(World.Owner, 3, 0, 2, 1, 0, 1)
            tween:Join(lamp, "LightRange", 10)
            tween:Play()
        end)
    )",
             R"(
        local lamp
        repeat wait(0.1) lamp = World.WorkSpace:FindChild("Lamp") until lamp
        World.WorkSpace.Ready:FireServer()
        local between, top = false, false
        repeat
            wait(0.05)
            between = between or (lamp.LightRange > 2 and lamp.LightRange < 8)
            top = top or lamp.LightRange > 9.5
        until between and top
        print("seen it rise")
    )");
    // One client is enough here, as the server starts the tween at any Ready it receives.
    test::Process server = Server();
    test::Process ann = Client("ann");
    ASSERT_TRUE(ann.WaitForOutput("seen it rise")) << ann.Output() << ann.Errors() << server.Errors();
    for (test::Process* process : {&ann, &server}) EXPECT_EQ(process->Stop(), 0) << process->Errors();
}

// Bob, as player 2, first asks to remove ann and then himself. The first request must have no
// effect and the second must end his own play.
TEST_F(RoomScenario, AClientKicksOnlyItsOwnPlayer) {
    // The list counts from zero and holds two players once the wait is over, so the other player
    // is whichever entry is not the local one. The two seconds between the requests give the first
    // one time to take effect, if it could, before bob prints "asked".
    OpenRoom("", R"(
        local h, players = ScriptApiHelper, World.Players.QV___Guid
        print("entered")
        repeat wait(0.1) until h.GetPlayersForLua(players, 2) and h.GetPlayersForLua(players, 2).Count == 2
        local me = h.GetLocalPlayerForLua(players, 2)
        local list = h.GetPlayersForLua(players, 2)
        local other = list[0] == me and list[1] or list[0]
        if h.getMainPlayerIdForLua() == 2 then
            h.KickPlayer(other, 2, "go away")
            wait(2)
            print("asked")
            h.KickPlayer(me, 2, "leaving")
        end
    )");
    test::Process server = Server();
    test::Process ann = Client("ann");
    ASSERT_TRUE(ann.WaitForOutput("entered")) << ann.Errors() << server.Errors();
    test::Process bob = Client("bob");
    ASSERT_TRUE(bob.WaitForOutput("asked")) << bob.Output() << bob.Errors() << server.Errors();
    // Had the first request gone out, the server would have sent bob away before he could say so.
    EXPECT_EQ(bob.Wait(), 6);
    EXPECT_THAT(bob.Errors(), testing::HasSubstr("quovale: lost the room: ERROR_CODE_03, leaving"));
    // Ann still ends with 0, so she was in the room all along.
    EXPECT_EQ(ann.Stop(), 0) << ann.Errors();
    EXPECT_EQ(server.Stop(), 0) << server.Errors();
}

TEST_F(RoomScenario, AClientThatLosesItsRoomQuitsWithTheReason) {
    OpenRoom("", "print('entered')");
    test::Process server = Server();
    test::Process ann = Client("ann");
    ASSERT_TRUE(ann.WaitForOutput("entered")) << ann.Errors() << server.Errors();
    // The same account enters a second time, which costs the first process its place. This one
    // must stay alive while the first is awaited, and does so until the end of the test.
    test::Process annElsewhere = Client("ann");
    EXPECT_EQ(ann.Wait(), 6);
    EXPECT_THAT(ann.Errors(), testing::HasSubstr("quovale: lost the room: ERROR_CODE_03"));
}

// Covers both sides of a dead server: the player inside, who loses the room with code 6, and the
// newcomer, who is never given one and ends with code 4.
TEST_F(RoomScenario, AKilledServerSendsItsClientsOutOfTheRoomAtOnceAndNobodyElseIn) {
    OpenRoom("", "print('entered')");
    test::Process server = Server();
    test::Process ann = Client("ann");
    ASSERT_TRUE(ann.WaitForOutput("entered")) << ann.Errors() << server.Errors();
    server.Kill();
    // The server's machine refuses the client's next datagram, so the client need not wait out a silence.
    EXPECT_EQ(ann.Wait(std::chrono::seconds(120)), 6);
    EXPECT_THAT(ann.Errors(),
                testing::HasSubstr("quovale: lost the room: ERROR_CODE_02, The game's server has stopped, "
                                   "so the game has ended."));

    // Once the room manager has missed its heartbeat, a newcomer is told that the room is gone, not sent there.
    ASSERT_TRUE(test::StepUntil([&] { return !backend.rooms.IsAnswering(roomId); }, 120));
    // Built by hand because bob must ask for this very room by its id, where the other clients
    // here come in through Client.
    test::Process bob({"--headless", "--log", "--config", dataFolder / "config", "--account", "bob", "--room-id",
                       std::to_string(roomId)},
                      SignedIn("bob"));
    EXPECT_EQ(bob.Wait(std::chrono::seconds(120)), 4);
    EXPECT_THAT(bob.Errors(), testing::HasSubstr("no room: EC_JOIN_ROOM_Closed"));
}

TEST_F(RoomScenario, EveryPlayerOfAKilledServerHearsAtOnceThoughAnotherServerTakesItsPort) {
    OpenRoom("", "print('entered')");
    test::Process server = Server();
    test::Process ann = Client("ann");
    test::Process bob = Client("bob");
    ASSERT_TRUE(ann.WaitForOutput("entered")) << ann.Errors() << server.Errors();
    ASSERT_TRUE(bob.WaitForOutput("entered")) << bob.Errors();
    const std::string address = backend.rooms.Find(roomId)->address;
    const std::string port = address.substr(address.rfind(':') + 1);
    // As a host's launcher does, a fresh server takes the port of the one that died before its players next send,
    // so that no refusal from the system tells them: the newcomer itself must.
    server.Kill();
    // The successor has to hold the port for as long as the players may still send to it, so it
    // lives until the end of the test.
    test::Process successor({"--type", "server", "--config", dataFolder / "config", port});
    for (test::Process* player : {&ann, &bob}) {
        EXPECT_EQ(player->Wait(std::chrono::seconds(120)), 6) << player->Errors();
        EXPECT_THAT(player->Errors(), testing::HasSubstr("quovale: lost the room: ERROR_CODE_02, The game's server "
                                                         "has stopped, so the game has ended."));
    }
}

// Goes through the full recovery: the server dies, the room manager is told, a successor takes the
// port, and the player enters again, all within ten seconds of the kill.
TEST_F(RoomScenario, APlayerOfAKilledServerWhoChoosesTheMapAgainPlaysInItsReplacementsRoomAtOnce) {
    OpenRoom("", "print('entered')");
    test::Process server = Server();
    test::Process ann = Client("ann");
    ASSERT_TRUE(ann.WaitForOutput("entered")) << ann.Errors() << server.Errors();
    // Read before the kill, as the room is gone from the manager further down and its address with
    // it.
    const std::string address = backend.rooms.Find(roomId)->address;
    server.Kill();
    const auto killed = std::chrono::steady_clock::now();
    // What sees the process end tells the room manager, as the launcher does, long before the room would lapse.
    const std::string ended = backend.Url() + "match/roomServerEnded?address=" + address;
    // A wrong key must be refused and must leave the room in place. Only the same request with the
    // manager's own key removes it, which the two lookups around the second request confirm.
    EXPECT_EQ(backend::Fetch(HttpRequest::Post(ended + "&key=guessed", {})).status, 403);
    EXPECT_TRUE(backend.rooms.Find(roomId));
    ASSERT_TRUE(backend::Fetch(HttpRequest::Post(ended + "&key=" + backend.roomServerKey, {})).IsOk());
    EXPECT_FALSE(backend.rooms.Find(roomId));
    test::Process successor(
        {"--type", "server", "--config", dataFolder / "config", address.substr(address.rfind(':') + 1)});
    // The first process must be gone before the same account enters again; otherwise its exit
    // could also come from being replaced by the newer one.
    EXPECT_EQ(ann.Wait(std::chrono::seconds(120)), 6);

    test::Process annAgain = Client("ann");
    ASSERT_TRUE(annAgain.WaitForOutput("entered")) << annAgain.Errors() << successor.Errors();
    EXPECT_LT(std::chrono::steady_clock::now() - killed, std::chrono::seconds(10));
    // The replacement got the next id after the lost room, and an address that is not empty shows
    // that a server stands behind it.
    EXPECT_NE(backend.rooms.Find(roomId + 1)->address, "");
}

// The lost room stays listed while its port already belongs to a server that doesn't run it. That
// server itself has to turn the player away, and quickly.
TEST_F(RoomScenario, APlayerSentToARoomThatItsServerDoesNotRunIsRefusedAtOnceWithTheReason) {
    OpenRoom("", "print('entered')");
    test::Process server = Server();
    test::Process ann = Client("ann");
    ASSERT_TRUE(ann.WaitForOutput("entered")) << ann.Errors() << server.Errors();
    const std::string address = backend.rooms.Find(roomId)->address;
    // A server on that port that the manager cannot tie to the one before: it goes by another name for this host.
    std::string settings = backend.RoomServerConfig();
    const std::string host = address.substr(0, address.rfind(':'));
    settings.replace(settings.find('"' + host + '"'), host.size() + 2, "\"localhost\"");
    Write("elsewhere/server_cfg.json", settings);
    server.Kill();
    test::Process successor(
        {"--type", "server", "--config", dataFolder / "elsewhere", address.substr(address.rfind(':') + 1)});
    ASSERT_EQ(ann.Wait(std::chrono::seconds(120)), 6);

    // Within its silence the lost room is still counted, so the manager sends the player there.
    const auto sent = std::chrono::steady_clock::now();
    test::Process annAgain = Client("ann");
    // Refusal at entry gives the same exit code as losing a room, so only the error text below
    // tells the two apart. The time limit shows that an answer came, and that the player did not
    // wait out a silence.
    EXPECT_EQ(annAgain.Wait(std::chrono::seconds(120)), 6);
    EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(10));
    EXPECT_THAT(annAgain.Errors(), testing::HasSubstr("quovale: the room refused the entry: room_id_err, This game "
                                                      "has ended. Choose the map again for another game."));
}

TEST_F(RoomScenario, AKilledClientLeavesTheRoomForEveryone) {
    // The handler is connected before the wait, so a departure is reported however early it comes.
    // The wait also holds back whatever script text is joined after it until both players are in.
    constexpr std::string_view kWatchPlayers = R"(
        World.Players.ChildRemoved:Connect(function(player) print(player.NickName .. " left") end)
        repeat wait(0.1) until #World.Players:GetChildren() == 2
        print("both in")
    )";
    // Out of every avatar's reach, so that only the server's word gives it to a player.
    constexpr std::string_view kWatchCrate = R"(
        local function Owner(crate) return ScriptApiHelper.GetNetworkOwner(crate.QV___Guid, World.Owner) end
        repeat wait(0.1) until World.WorkSpace:FindChild("Crate")
        local crate = World.WorkSpace.Crate
        repeat wait(0.1) until Owner(crate) > 0
        print("player " .. Owner(crate) .. " simulates the crate")
        repeat wait(0.1) until Owner(crate) == 0
        print("the crate is the server's")
    )";
    // The pieces run in order: the players are awaited first, so ann is surely among them when the
    // crate is handed over by nickname. The clients run the same two watchers without the part in
    // the middle. An owner of 0 stands for the server, a positive one for a player's uid.
    OpenRoom(std::string(kWatchPlayers) + R"(
        local crate = World.Create("Part", World.WorkSpace)
        crate.Name, crate.Anchored, crate.Position = "Crate", false, Vector3(40, 1, 40)
        for _, player in ipairs(World.Players:GetChildren()) do
            if player.NickName == "ann" then
                ScriptApiHelper.SetNetworkOwner(crate.QV___Guid, player.PlayerUid, World.Owner)
            end
        end
    )" + std::string(kWatchCrate),
             std::string(kWatchPlayers) + std::string(kWatchCrate));
    test::Process server = Server();
    test::Process ann = Client("ann");
    test::Process bob = Client("bob");
    ASSERT_TRUE(ann.WaitForOutput("both in")) << ann.Errors() << server.Errors();
    ASSERT_TRUE(bob.WaitForOutput("both in")) << bob.Errors();
    ASSERT_TRUE(server.WaitForOutput("simulates the crate")) << server.Output() << server.Errors();
    ASSERT_TRUE(bob.WaitForOutput("simulates the crate")) << bob.Output() << bob.Errors();
    // Ann's own client names the same player: itself.
    ASSERT_TRUE(ann.WaitForOutput("simulates the crate")) << ann.Output() << ann.Errors();
    // Cuts out the line that names the owner, such as "player 1 simulates the crate", from
    // whatever else was printed. Ann's uid is not fixed here, as both clients start together, so
    // the lines are compared with each other and not with a number.
    const auto claim = [](const std::string& output) {
        const size_t at = output.find("player ");
        return output.substr(at, output.find('\n', at) - at);
    };
    EXPECT_EQ(claim(ann.Output()), claim(server.Output()));
    ann.Kill();
    EXPECT_TRUE(server.WaitForOutput("ann left")) << server.Output() << server.Errors();
    EXPECT_TRUE(bob.WaitForOutput("ann left")) << bob.Output() << bob.Errors();
    // What ann simulated is the server's again, for bob too.
    EXPECT_TRUE(server.WaitForOutput("the crate is the server's")) << server.Output() << server.Errors();
    EXPECT_TRUE(bob.WaitForOutput("the crate is the server's")) << bob.Output() << bob.Errors();
}

TEST_F(RoomScenario, AClientScriptThatNeverReturnsIsStoppedWithItsErrorAndThePlayGoesOn) {
    OpenRoom("", R"(
World.Players.ChildAdded:Connect(function(player) print(player.NickName .. " came") end)
print("looping")
while true do end
)");
    test::Process server = Server();
    test::Process ann = Client("ann");
    ASSERT_TRUE(ann.WaitForOutput("script timeout")) << ann.Output() << ann.Errors() << server.Errors();
    EXPECT_THAT(ann.Output(), testing::HasSubstr("error: client/main.lua:4: script timeout"));
    ASSERT_TRUE(ann.WaitForErrors("quovale: the map has loaded")) << ann.Errors();
    // Bob enters only after ann's script was stopped and her map has loaded, so "bob came" can
    // only be printed by a client that kept running.
    test::Process bob = Client("bob");
    EXPECT_TRUE(ann.WaitForOutput("bob came")) << ann.Output() << ann.Errors();
    // Bob's copy of the script is stuck too; the room is not.
    EXPECT_EQ(server.Stop(), 0) << server.Errors();
}

TEST_F(RoomScenario, AServerScriptThatNeverReturnsEndsTheRoomAndItsClientsAreTold) {
    OpenRoom("print('looping') while true do end", "print('entered')");
    test::Process server = Server();
    test::Process ann = Client("ann");
    EXPECT_EQ(server.Wait(std::chrono::seconds(120)), 1) << server.Errors();
    EXPECT_THAT(server.Errors(), testing::HasSubstr("Script Time out and will quit. And quene count is 0, in "
                                                    "server/main.lua:1"));
    // Ann is told that the room is lost in the same way as when a server is killed, with code 6
    // and the same error code.
    EXPECT_EQ(ann.Wait(std::chrono::seconds(120)), 6) << ann.Errors();
    EXPECT_THAT(ann.Errors(), testing::HasSubstr("quovale: lost the room: ERROR_CODE_02"));
}

// The server's own listing is the standard, and both the client that was there early and the one
// that came after must print the same one, line by line.
TEST_F(RoomScenario, ALateClientHasTheServersTreeOfTheSampleMap) {
    std::filesystem::copy(QV_SAMPLE_MAP, dataFolder / "map", std::filesystem::copy_options::recursive);
    // What does not move, in tree order. Players differ in their cameras, and every avatar is someone's.
    constexpr std::string_view kPrintTree = R"(
        local function visit(object)
            for _, child in ipairs(object:GetChildren()) do
                if not child:IsA("Avatar") and not child:IsA("Camera") then
                    local line = child:GetFullName() .. " " .. child.ClassName
                    if child:IsA("BasePart") and child.Anchored then
                        local at = child.Position
                        line = line .. string.format(" at %.2f %.2f %.2f", at.x, at.y, at.z)
                    end
                    print(line)
                    visit(child)
                end
            end
        end
        wait(1)
        visit(World.WorkSpace)
        print("end of tree")
    )";
    // Both sides get the same script next to those of the sample map. It prints a parent before
    // its children and the children in their order, so the comparison covers the order as well.
    // Only anchored parts show a position, since others may move between two listings.
    Write("map/server/tree.lua", kPrintTree);
    Write("map/client/tree.lua", kPrintTree);
    OpenRoom();
    test::Process server = Server();
    test::Process ann = Client("ann");
    ASSERT_TRUE(server.WaitForOutput("end of tree")) << server.Errors();
    ASSERT_TRUE(ann.WaitForOutput("end of tree")) << ann.Errors();
    test::Process bob = Client("bob");
    ASSERT_TRUE(bob.WaitForOutput("end of tree")) << bob.Errors();

    // Keeps only lines that begin with "WorkSpace." and come before the end mark, so that anything
    // the map's own scripts print does not upset the comparison.
    const auto tree = [](const std::string& output) {
        const size_t end = output.find("end of tree");
        std::vector<std::string> lines;
        for (const std::string_view line : SplitLines(std::string_view(output).substr(0, end)))
            if (line.starts_with("WorkSpace.")) lines.emplace_back(line);
        return lines;
    };
    const std::vector<std::string> expected = tree(server.Output());
    // Two empty listings would be equal too, so the server's must first be of a believable size.
    EXPECT_GT(expected.size(), 80u);
    EXPECT_EQ(tree(ann.Output()), expected);
    EXPECT_EQ(tree(bob.Output()), expected);
}

}  // namespace
}  // namespace qv
