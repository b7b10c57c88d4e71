/*
 * Drops boxes onto anchored floors from Lua and checks which touch signals and keyed events the
 * script hears. Connecting a touch signal switches the part's IsCollisionCallBack on, and it goes
 * off again once the last connection is dropped, unless the script had set it itself. The scripts
 * disconnect after 1.5 seconds and the tests step 2, so the final prints are made before the
 * output is read.
 */
#include <gmock/gmock.h>

#include "fixtures/avatar/avatar_test.h"
#include "support/engine_test.h"

namespace qv {
namespace {

class Signals : public test::AvatarTest {
protected:
    // Each test builds a new fixture, while the physics connections are to be made a single time.
    Signals() { ConnectPhysicsOnce(); }
};

/// A box dropped onto two floors: one that only a signal listens to, one whose author switched the report on.
constexpr std::string_view kDrop = R"(
local function floor(name, x)
    local part = World.Create("Part", World.WorkSpace)
    part.Name, part.Anchored, part.Size, part.Position = name, true, Vector3(4, 1, 4), Vector3(x, 0, 0)
    local box = World.Create("Part", World.WorkSpace)
    box.Name, box.Position = name .. "Box", Vector3(x, 3, 0)
    return part, box
end
local quiet, box = floor("Quiet", 0)
local loud = floor("Loud", 10)
loud.IsCollisionCallBack = true

local heard = {}
local function once(what)
    if not heard[what] then heard[what] = true print(what) end
end
print(quiet.IsCollisionCallBack)
local touches = quiet.Touched:Connect(function(toucher, part) once("touched " .. toucher.Name .. " " .. part.Name) end)
local ends = loud.TouchEnded:Connect(function(toucher) once("ended " .. toucher.Name) end)
EventManager.AddEventHandle(EventManager.ConcatKey(58, loud.QV___Guid), function(kind, part, toucher)
    once("keyed " .. World.Find(toucher).Name)
end)
print(quiet.IsCollisionCallBack)
wait(1.5)
touches:Disconnect()
ends:Disconnect()
print(quiet.IsCollisionCallBack, loud.IsCollisionCallBack)
)";

TEST_F(Signals, APartHearsWhatTouchesItAndReportsOnlyWhileSomeoneListens) {
    AddScript(Workspace(), std::string(kDrop));
    test::StepSeconds(2);
    const std::string output = Output();
    // False before anything listens and true after Touched is connected, though the script never
    // set the flag on this floor.
    EXPECT_THAT(output, testing::StartsWith("false|true|"));
    // Both arguments of the handler name the box, so the second is not the floor, whatever the
    // script calls it. The three middle lines are looked for one by one because their order
    // depends on the physics.
    EXPECT_THAT(output, testing::HasSubstr("touched QuietBox QuietBox"));
    EXPECT_THAT(output, testing::HasSubstr("keyed LoudBox"));
    EXPECT_THAT(output, testing::HasSubstr("ended LoudBox"));
    // Disconnecting resets the quiet floor alone. The loud one keeps true, as its script asked for
    // the reports itself.
    EXPECT_THAT(output, testing::EndsWith("false\ttrue"));
}

/// Both touch signals of one part connected, then one dropped before a box lands on it.
constexpr std::string_view kDropOne = R"(
local floor = World.Create("Part", World.WorkSpace)
floor.Name, floor.Anchored, floor.Size = "Floor", true, Vector3(4, 1, 4)
local box = World.Create("Part", World.WorkSpace)
box.Name, box.Position = "Box", Vector3(0, 3, 0)
local heard = false
local touches = floor.Touched:Connect(function(toucher)
    if not heard then heard = true print("touched " .. toucher.Name) end
end)
floor.TouchEnded:Connect(function() end):Disconnect()
print(floor.IsCollisionCallBack)
wait(1.5)
touches:Disconnect()
print(floor.IsCollisionCallBack)
)";

TEST_F(Signals, DroppingOneTouchSignalLeavesTheOtherHeard) {
    AddScript(Workspace(), std::string(kDropOne));
    test::StepSeconds(2);
    // The flag is shared by both signals of a part. Dropping TouchEnded must leave it true while
    // Touched is connected, or the box would land unheard, and dropping Touched then clears it.
    // The script prints a touch once, so the whole output can be compared.
    EXPECT_EQ(Output(), "true|touched Box|false");
}

}  // namespace
}  // namespace qv
