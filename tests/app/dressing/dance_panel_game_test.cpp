#include <nlohmann/json.hpp>

#include "app/shell/shell_test.h"
#include "app/ui_kit/panels/loading_view.h"
#include "characters/dances/dance_animation_service.h"
#include "engine/io/folders.h"
#include "engine/ui/ui_input.h"
#include "scenarios/process.h"
#include "ui/widgets/button.h"
#include "ui/widgets/toggle.h"

namespace qv {
namespace {

/// The dance of the shipped wardrobe.
constexpr const char* kSwayId = "4201";

/// Opens the dance panel in the player's interface, and reports the dances of the avatars that this client sees, with
/// their music's state, once one plays.
constexpr std::string_view kClientScript = R"(
local function Child(object, class)
    for _, child in ipairs(object:GetChildren()) do
        if child:IsA(class) then return child end
    end
end
repeat wait(0.1) until World.LocalPlayer and Child(World.LocalPlayer, "GameUI")
ScriptApiHelper.InitQVDanceAnimationService(Child(World.LocalPlayer, "GameUI").QV___Guid, World.Owner)
print("panel")
local function Dances()
    local found = {}
    for _, avatar in ipairs(World.WorkSpace:GetChildren()) do
        if avatar:IsA("Avatar") then
            local folder = Child(avatar, "Folder") or avatar
            for _, child in ipairs(folder:GetChildren()) do
                if child:IsA("DanceAnimation") and child.PlayAnimationTrack then
                    found[#found + 1] = string.format("dancing %s %s %s", avatar.Name, child.AudioClip, tostring(child.Status))
                end
            end
        end
    end
    return found
end
-- A dance's music starts a moment after its animation, once its clip has loaded.
local function Playing(found)
    for _, line in ipairs(found) do
        if line:sub(-2) == " 0" then return false end
    end
    return #found > 0
end
local found
repeat wait(0.2) found = Dances() until Playing(found)
for _, line in ipairs(found) do print(line) end
print("reported")
)";

/// A player who starts a dance with clicks on the dance panel, in this process; a room server and a second player in
/// processes of their own.
class DancePanelGame : public test::ShellTest {
protected:
    DancePanelGame() {
        options.mapId = 1;
        options.account = "ann";
    }
    ~DancePanelGame() override { QVDanceAnimationService::sharedInstance().Reset(); }

    /// The wardrobe's dance on the content server and in the store, and in the outfit of "ann".
    void StockDance() {
        const std::filesystem::path wardrobe = ContentFolder() / "wardrobe";
        for (const auto& record : nlohmann::json::parse(AsText(ReadFile(wardrobe / "store.json").value()))) {
            const std::string file = record.at("FileName");
            backend.content.Add(file, ReadFile(wardrobe / file).value());
            backend.store.Add({.resGuid = record.at("resGuid"), .resTags = record.at("resTags"), .FileName = file});
        }
        proto::SuitItem suit{.BodyData = proto::BodyPartData{}};
        suit.DanceData =
            proto::DancePartData{.DanceAction1 = proto::PlayResourceInfo{.id = 1, .name = "Sway", .uniqueId = kSwayId}};
        backend.accounts.Add({.account = "ann", .token = "", .nickName = "ann", .suit = suit});
    }

    static void Click(const Node& node) { test::ClickAt(test::ScreenCentreOf(node)); }
};

TEST_F(DancePanelGame, AClickOnThePanelDancesThePlayersAvatarForEveryoneWithItsMusic) {
    StockDance();
    Write("map/client/main.lua", std::string(kClientScript));
    Write("config/server_cfg.json", backend.RoomServerConfig());
    backend.rooms.Open(backend.Publish({.mapId = 1, .name = "Dance floor"}, packer::PackMap(dataFolder / "map")));
    test::Process server({"--type", "server", "--config", dataFolder / "config", "0"});
    test::Process other({"--headless", "--log", "--config", dataFolder / "config", "--account", "bob", "--map-id", "1"},
                        SignedIn("bob"));

    Start();
    QVDanceAnimationService& panel = QVDanceAnimationService::sharedInstance();
    ASSERT_TRUE(test::StepUntil([&] { return panel.danceAnimationToggle && panel.danceAnimationFlag[0]; }, 120))
        << log.Text();
    ASSERT_TRUE(other.WaitForOutput("panel")) << other.Errors();
    EXPECT_TRUE(printed.empty() || printed.front() == "panel");

    // The loading page covers the game until it closes.
    ASSERT_TRUE(test::StepUntil([] { return !LoadingView::Instance()->GetNode().IsActiveInHierarchy(); }, 60));
    Click(*panel.danceAnimationToggle->GetGameObject());
    ASSERT_TRUE(test::StepUntil(
        [&] {
            const Node* slot =
                panel.danceAnimationButtonList[0] ? panel.danceAnimationButtonList[0]->GetGameObject() : nullptr;
            return slot && slot->IsActiveInHierarchy();
        },
        60));
    Click(*panel.danceAnimationButtonList[0]->GetGameObject());

    // The music's status is Play (1) while the dance plays.
    const std::string dancing = "dancing ann qvasset://QVSound/DanceBeat 1";
    ASSERT_TRUE(test::StepUntil([&] { return std::ranges::count(printed, "reported") == 1; }, 120)) << log.Text();
    ASSERT_TRUE(other.WaitForOutput("reported")) << other.Errors();
    EXPECT_THAT(printed, testing::Contains(dancing));
    EXPECT_THAT(other.Output(), testing::HasSubstr(dancing));
    EXPECT_THAT(other.Output(), testing::Not(testing::HasSubstr("dancing bob")));
    EXPECT_EQ(other.Stop(), 0) << other.Errors();
    EXPECT_EQ(server.Stop(), 0) << server.Errors();
}

}  // namespace
}  // namespace qv
