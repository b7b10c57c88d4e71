// Picking up the sample map's hammer by walking into its handle, through the whole program.

#include "app/shell/sample_map_game.h"
#include "characters/tools/hook.h"
#include "characters/tools/tool.h"
#include "core/object_model/entity_manager.h"
#include "scenarios/scenario_fixture.h"

namespace qv {
namespace {

using input::KeyCode;
namespace inject = input::inject;

/// What a client sees of the hammer (after `kFindAndWalk`): who holds it, once someone does.
constexpr std::string_view kWatchTheHammer = R"(
local hammer
repeat wait(0.1) hammer = Find(World.WorkSpace, "Hammer") until hammer
print("watching the Hammer")
local held, uid
repeat
    wait(0.1)
    held, uid = pcall(function() return hammer.Parent.PlayerUid end)
until held and uid
print("the Hammer is held by player " .. uid))";

/// The sample map in the room of a room server that runs as its own program, with another player who watches.
class HammerPickUp : public test::SampleMapGame {
protected:
    void SetUp() override {
        SampleMapGame::SetUp();
        Write("map/client/watch_the_hammer.lua", std::string(test::kFindAndWalk) + std::string(kWatchTheHammer));
    }

    void Enter() {
        OpenRoom();
        // Another player, who stays on the spawn and watches.
        watcher.emplace(std::vector<std::string>{"--headless", "--log", "--config", (dataFolder / "config").string(),
                                                 "--account", "watcher"},
                        SignedIn("watcher"));
        ASSERT_TRUE(watcher->WaitForOutput("watching the Hammer")) << watcher->Errors();
        ASSERT_NO_FATAL_FAILURE(EnterWhen([] { return Hammer() != nullptr; }));
        // A tool that has just been put in its place cannot be picked up for a while.
        Frames(static_cast<int>(QVTool::kPickUpBlockSeconds / Clock::kDefaultFixedStep) + 12);
    }

    void TearDown() override {
        if (watcher) EXPECT_EQ(watcher->Stop(), 0) << watcher->Errors();
        SampleMapGame::TearDown();
    }

    /// The hammer of the client's world, wherever it is now.
    static QVTool* Hammer() {
        for (const auto& [guid, entity] : QVEntityManager::GetAllQVEntity(CLIENT_OWNER)) {
            if (auto* tool = entity->As<QVTool>(); tool && tool->Name() == "Hammer") return tool;
        }
        return nullptr;
    }

    /// From there, with the camera looking along +z, holds W for that many frames, or until `arrived` holds.
    void WalkNorthFrom(
        Vector3 start, int frames, const std::function<bool()>& arrived = [] { return false; }) {
        Camera().Camera.Yaw.Set(0);
        Character()->Transform.SetPosition(start);
        Character()->Transform.SetRotation({});
        Frames(24);
        inject::Press(KeyCode::W);
        for (int frame = 0; frame < frames && !arrived(); ++frame) Frames(1);
        inject::Release(KeyCode::W);
        Frames(24);
    }

    /// What the map's tool script has printed, in whichever world runs it.
    std::string ScriptOutput() const {
        std::string text = server ? server->Output() : "";
        for (const std::string& line : printed) text += line + "\n";
        return text;
    }

    /// Walks into the handle; the hammer is then held in the right hand and goes where the character goes.
    void PickUpTheHammer();

    std::optional<test::Process> watcher;
};

void HammerPickUp::PickUpTheHammer() {
    QVTool* hammer = Hammer();
    EXPECT_FALSE(Character()->CurrentTool);
    EXPECT_EQ(ScriptOutput().find("Hammer picked up"), std::string::npos);

    // From the path south of the plinth, straight at the handle's end, and no further than its middle: the room server
    // of a busy machine hears of the avatar's poses seldom, and may never see one that only passes through the handle.
    ASSERT_EQ(hammer->Hooklist().size(), 1u);
    const float handleMiddle = hammer->Hooklist().front()->GetGameObject()->Position().z;
    WalkNorthFrom({-3, 0.2f, 3}, 72, [&] { return Character()->CurrentTool.Get() || Where().z >= handleMiddle; });
    // The room server's pick-up reaches this client a round trip later, however late that is on a busy machine.
    if (server) {
        (void)test::StepUntil([&] {
            return Character()->CurrentTool.Get() != nullptr &&
                   ScriptOutput().find("Hammer picked up") != std::string::npos;
        });
    }
    EXPECT_NE(ScriptOutput().find("Hammer picked up"), std::string::npos) << ScriptOutput();
    EXPECT_EQ(Character()->CurrentTool.Get(), hammer);
    EXPECT_EQ(hammer->GetParent(), Character());
    ASSERT_EQ(hammer->Hooklist().size(), 1u);
    const QVHook& hook = *hammer->Hooklist().front();
    EXPECT_TRUE(hook.IsEquip());

    // The handle, with the head welded to it, hangs from the right palm.
    const Node* handle = hook.GetGameObject();
    const Node* slot = handle->Parent();
    while (slot && slot->Name() != "RightPalmPoint") slot = slot->Parent();
    EXPECT_TRUE(slot) << handle->Parent()->Name();
    EXPECT_LT(Vector3::Distance(handle->Position(), Where()), 1.5f);

    // Carried away from the plinth.
    const Vector3 held = handle->Position();
    WalkNorthFrom(Where() + Vector3{3, 0, -3}, 24);
    EXPECT_GT(Vector3::Distance(handle->Position(), held), 2);
    EXPECT_LT(Vector3::Distance(handle->Position(), Where()), 1.5f);
    EXPECT_EQ(Character()->CurrentTool.Get(), hammer);
    // The other player sees it in this player's hand.
    if (watcher) {
        const std::string holder = std::to_string(QVPlayer::Local()->Player.PlayerUid());
        EXPECT_TRUE(watcher->WaitForOutput("the Hammer is held by player " + holder)) << watcher->Output();
    }
    // A near view from the side, for the picture.
    Camera().Camera.Yaw.Set(-90);
    Camera().Camera.Pitch.Set(10);
    Camera().Camera.Distance.Set(2.5f);
    Frames(12);
}

TEST_F(HammerPickUp, InARoomWalkingIntoTheHandleTakesTheServersHammerInTheRightHand) {
    ASSERT_NO_FATAL_FAILURE(Enter());
    PickUpTheHammer();
}

}  // namespace
}  // namespace qv
