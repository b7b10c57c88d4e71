#include <gmock/gmock.h>

#include "scenarios/scenario_fixture.h"

namespace qv::test {
namespace {

/// Once both players are in, the server gives player 1 a text in that player's own GameUI, then tells everybody its
/// GUID. When both clients have looked for it, the text goes out into the workspace.
constexpr std::string_view kGiveAPrivateText = R"(
local function GameUIOf(uid)
    for _, player in ipairs(World.Players:GetChildren()) do
        if player.PlayerUid == uid then
            for _, child in ipairs(player:GetChildren()) do
                if child:IsA("GameUI") then return child end
            end
        end
    end
end
repeat wait(0.1) until GameUIOf(1) and GameUIOf(2)

local secret = World.Create("UiText", GameUIOf(1))
secret.Name = "Secret"
secret.Text = "secret of player1"
local looked, lookers = World.Create("EventObject", World.WorkSpace), {}
looked.Name = "Looked"
looked.FromClient:Connect(function(uid)
    lookers[uid] = true
    if lookers[1] and lookers[2] then
        secret.Parent = World.WorkSpace
        print("moved")
    end
end)
-- Last, so that whoever sees it has had all of the above that it may see.
local guid = World.Create("IntValue", World.WorkSpace)
guid.Name = "SecretGuid"
guid.Value = secret.QV___Guid
)";

/// Each client says what it holds under that GUID, before and after the move.
constexpr std::string_view kLookForIt = R"(
local me = ScriptApiHelper.getMainPlayerIdForLua()
repeat wait(0.1) until World.WorkSpace:FindChild("SecretGuid")
local guid = World.WorkSpace.SecretGuid.Value
local held = World.Find(guid)
print(string.format("player %d before: %s", me, held and held.Text or "nothing"))
World.WorkSpace.Looked:FireServer()
repeat wait(0.1) until World.WorkSpace:FindChild("Secret")
print(string.format("player %d after: %s", me, World.Find(guid).Text))
)";

using PrivateUiScenario = RoomScenario;

TEST_F(PrivateUiScenario, ATextInOnePlayersGameUIReachesTheOthersOnlyOnceItIsMovedOut) {
    OpenRoom(kGiveAPrivateText, kLookForIt);
    Process server = Server();
    Process ann = Client("ann");
    Process bob = Client("bob");
    for (Process* client : {&ann, &bob}) {
        ASSERT_TRUE(client->WaitForOutput("after:")) << client->Output() << client->Errors() << server.Errors();
    }
    const std::string seen = ann.Output() + bob.Output();
    EXPECT_THAT(seen, testing::HasSubstr("player 1 before: secret of player1")) << seen;
    EXPECT_THAT(seen, testing::HasSubstr("player 2 before: nothing")) << seen;
    EXPECT_THAT(seen, testing::HasSubstr("player 1 after: secret of player1")) << seen;
    EXPECT_THAT(seen, testing::HasSubstr("player 2 after: secret of player1")) << seen;
    for (Process* process : {&ann, &bob, &server}) EXPECT_EQ(process->Stop(), 0) << process->Errors();
}

}  // namespace
}  // namespace qv::test
