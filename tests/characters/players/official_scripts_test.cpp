// The official control and camera scripts, driven by keys and the mouse through the whole program.

#include "app/session/scene_service.h"
#include "app/shell/program/outcome.h"
#include "app/shell/shell_test.h"
#include "characters/avatar/animation/animation.h"
#include "characters/avatar/animation/base_animations.h"
#include "characters/avatar/avatar.h"
#include "characters/players/backpack.h"
#include "characters/players/player.h"
#include "characters/players/teams/team_child.h"
#include "characters/tools/hook.h"
#include "characters/tools/tool.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/hierarchy/root_obj_service.h"
#include "core/object_model/properties/property_info.h"
#include "engine/input/inject.h"
#include "engine/input/input.h"
#include "fixtures/parts/parts_test.h"
#include "fixtures/render/screen_picture.h"
#include "ui/containers/game_ui.h"
#include "ui/containers/scroll_rect.h"
#include "world/input/input_helper.h"
#include "world/input/input_hooks.h"
#include "world/parts/containers/workspace.h"
#include "world/parts/part.h"
#include "world/rendering/camera/camera.h"

namespace qv {
namespace {

using input::KeyCode;
namespace inject = input::inject;

/// The baseplate played alone, its player's character settled on the ground.
class OfficialScripts : public test::ShellTest {
protected:
    void SetUp() override {
        const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        options.screenshot = test::PictureFile(name + ".png").value_or(std::filesystem::path());
        WriteMap();
        ChooseLocalMap();
        Start();
        bool ready = false;
        const Subscription onReady = SceneService::Singleton().MapReady.Connect([&] { ready = true; });
        ASSERT_TRUE(test::StepUntil([&] { return ready; })) << log.Text();
        test::StepFrames(48);
        ASSERT_TRUE(QVPlayer::Local() && Character());
    }

    virtual void WriteMap() {
        Write("map/server/main.lua", "");
        // What an animation script hears of the local character's states.
        Write("map/client/main.lua", R"(
            EventManager.AddEventHandle(5, function(guid, state)
                print("enter " .. state .. " now " .. ScriptApiHelper.QVAvatar_GetCurrentState(guid, World.Owner))
            end))");
    }

    void TearDown() override {
        // Leaving writes the last frame, when a picture is asked for.
        Outcome::RequestStop();
        EXPECT_TRUE(test::StepUntil(FrameLoop::IsQuitting));
        ShellTest::TearDown();
    }

    static QVAvatar* Character() { return QVPlayer::Local()->GetCharacter(); }
    /// The server world's twin of an entity of the client world: the one that decides, as a room server's does.
    template <class T>
    static T* OnServer(const T& copy) {
        return QVEntityManager::GetQVEntityByGuid<T>(copy.GetGuid(), SERVER_OWNER);
    }
    /// Puts the character there in both worlds, so that the server's does not cross the map to follow.
    static void PlaceCharacter(Vector3 at) {
        Character()->Transform.SetPosition(at);
        if (QVAvatar* twin = OnServer(*Character())) twin->Transform.SetPosition(at);
    }
    static QVCamera& Camera() {
        const auto* workspace =
            RootObjService::GetRootEntityByType(FrameWorkType::WorkSpace, CLIENT_OWNER)->As<QVWorkSpace>();
        return *CoreFunction::GetQVEntityByGuid<QVCamera>(workspace->MapCamera.CurCamera(), CLIENT_OWNER);
    }
    static Vector3 Where() { return Character()->GetGameObject()->Position(); }
    /// The camera's forward and right axes on the ground.
    static Vector3 Ahead() {
        const Vector3 forward = Camera().GetGameObject()->Forward();
        return Vector3{forward.x, 0, forward.z}.Normalized();
    }

    /// Holds the key for a second, then lets the character come to rest; how far it went.
    static Vector3 Walk(KeyCode key) {
        const Vector3 start = Where();
        inject::Press(key);
        test::StepFrames(48);
        inject::Release(key);
        test::StepFrames(24);
        const Vector3 moved = Where() - start;
        return {moved.x, 0, moved.z};
    }
};

TEST_F(OfficialScripts, KeysWalkTheCharacterWhereTheCameraLooks) {
    EXPECT_EQ(Camera().Camera.Subject(), Character()->GetGuid());
    const Vector3 ahead = Ahead();
    const Vector3 right = Vector3::Cross(Vector3::Up(), ahead);

    const struct {
        KeyCode key;
        Vector3 direction;
    } walks[] = {{KeyCode::W, ahead}, {KeyCode::D, right}, {KeyCode::DownArrow, -ahead}, {KeyCode::LeftArrow, -right}};
    for (const auto& [key, direction] : walks) {
        const Vector3 moved = Walk(key);
        // At the default move speed of 4 m/s, less the start and the stop.
        EXPECT_GT(moved.Magnitude(), 3) << static_cast<int>(key);
        EXPECT_GT(Vector3::Dot(moved.Normalized(), direction), 0.98f) << static_cast<int>(key);
        EXPECT_EQ(Character()->CurrPlayerState(), PlayerActionStatus::Ground);
        // The character ends facing where it went.
        EXPECT_GT(Vector3::Dot(Character()->GetGameObject()->Forward(), direction), 0.98f);
    }
    // At rest it does not creep.
    const Vector3 rest = Where();
    test::StepFrames(48);
    EXPECT_LT(Vector3::Distance(Where(), rest), 0.005f);
}

TEST_F(OfficialScripts, AKeyHeldWhileTheCharacterIsKnockedOverOrDiesWalksItOnAfterwards) {
    auto walked = [] {
        const Vector3 from = Where();
        test::StepFrames(24);
        const Vector3 moved = Where() - from;
        return Vector3{moved.x, 0, moved.z}.Magnitude();
    };
    inject::Press(KeyCode::W);
    test::StepFrames(24);
    ASSERT_GT(walked(), 1.5f);

    // Knocked over, the character lets go of its input, and takes it up again once on its feet.
    Character()->Humanoid.IsLostControlState.Set(true);
    test::StepFrames(12);
    ASSERT_EQ(Character()->CurrPlayerState(), PlayerActionStatus::LostControl);
    Character()->Humanoid.IsLostControlState.Set(false);
    test::StepFrames(12);
    EXPECT_EQ(Character()->CurrPlayerState(), PlayerActionStatus::Ground);
    EXPECT_GT(walked(), 1.5f);

    // A character that a map loads after a death walks at once as well.
    const Handle<QVAvatar> dead(*Character());
    dead->Humanoid.Health.Set(0);
    test::StepFrames(12);
    QVPlayer::Local()->LoadCharacter();
    test::StepFrames(2);
    ASSERT_NE(Character(), dead.Get());
    test::StepFrames(24);
    EXPECT_GT(walked(), 1.5f);
    inject::Release(KeyCode::W);
}

TEST_F(OfficialScripts, ADragOnTheSimulatedTouchStickWalksTheCharacter) {
    const auto named = [](const char* name) { return [name](QVEntity& entity) { return entity.Name() == name; }; };
    QVEntity* folder = nullptr;
    for (QVEntity* child : QVPlayer::Local()->GetChildren()) {
        if (child->As<QVGameUI>()) folder = child;
    }
    ASSERT_TRUE(folder);
    QVEntity* stick = folder->GetSpecialChild(named("Stick"), false);
    ASSERT_TRUE(stick) << "the stick moves to the player's interface folder";
    const auto visible = [&] {
        const BoundProperty shown = stick->FindProperty("IsVisible");
        return shown.info->GetValue(*shown.component) == PropertyValue(true);
    };
    // Without a touch screen, and with the mouse standing in for no finger, it hides and a click there does nothing.
    ASSERT_FALSE(input::IsTouchSupported());
    EXPECT_FALSE(visible());
    const Vector2 down{150, 150};
    const auto drag = [&](Vector2 by) {
        const Vector3 start = Where();
        inject::MouseTo(down);
        test::StepFrames(2);
        inject::Press(KeyCode::Mouse0);
        test::StepFrames(2);
        inject::MouseTo(down + by);
        test::StepFrames(48);
        inject::Release(KeyCode::Mouse0);
        test::StepFrames(24);
        const Vector3 moved = Where() - start;
        return Vector3{moved.x, 0, moved.z};
    };
    EXPECT_LT(drag({0, 80}).Magnitude(), 0.05f);

    InputHelper::SharedInstance().isSimulation = true;
    test::StepFrames(2);
    EXPECT_TRUE(visible());
    const Vector3 ahead = Ahead();
    const Vector3 right = Vector3::Cross(Vector3::Up(), ahead);
    const struct {
        Vector2 by;
        Vector3 direction;
    } drags[] = {{{0, 80}, ahead}, {{-80, 0}, -right}};
    for (const auto& [by, direction] : drags) {
        const Vector3 moved = drag(by);
        EXPECT_GT(moved.Magnitude(), 3) << by.x << "," << by.y;
        EXPECT_GT(Vector3::Dot(moved.Normalized(), direction), 0.98f) << by.x << "," << by.y;
    }
    // Let go, it stops; a drag that starts elsewhere on the screen leaves the character be.
    const Vector3 rest = Where();
    test::StepFrames(24);
    EXPECT_LT(Vector3::Distance(Where(), rest), 0.005f);
    const Vector2 view{static_cast<float>(InputHooks::Get().GameView().width),
                       static_cast<float>(InputHooks::Get().GameView().height)};
    inject::MouseTo(view * 0.75f);
    test::StepFrames(2);
    inject::Press(KeyCode::Mouse0);
    test::StepFrames(2);
    inject::MouseTo(view * 0.75f + Vector2{0, 80});
    test::StepFrames(24);
    inject::Release(KeyCode::Mouse0);
    test::StepFrames(2);
    EXPECT_LT(Vector3::Distance(Where(), rest), 0.05f);
    InputHelper::SharedInstance().isSimulation = false;
}

TEST_F(OfficialScripts, SpaceJumpsOnceAndTheCharacterLands) {
    const float ground = Where().y;
    printed.clear();
    inject::Press(KeyCode::Space);
    float highest = ground;
    for (int frame = 0; frame < 96; ++frame) {
        test::StepFrames(1);
        highest = std::max(highest, Where().y);
    }
    inject::Release(KeyCode::Space);
    test::StepFrames(24);
    EXPECT_GT(highest - ground, 0.5f);
    EXPECT_NEAR(Where().y, ground, 0.02f);
    EXPECT_EQ(Character()->CurrPlayerState(), PlayerActionStatus::Ground);
    // Holding the key does not jump again.
    EXPECT_THAT(printed, testing::ElementsAre("enter 2 now 2", "enter 3 now 3", "enter 1 now 1"));
}

TEST_F(OfficialScripts, TheRightButtonOrbitsAndTheWheelZooms) {
    const QVCameraComponent& camera = Camera().Camera;
    const float yaw = camera.Yaw(), pitch = camera.Pitch(), distance = camera.Distance();

    // Moving the mouse without the button does nothing.
    inject::MouseTo({400, 300});
    test::StepFrames(2);
    inject::MouseTo({500, 300});
    test::StepFrames(2);
    EXPECT_FLOAT_EQ(camera.Yaw(), yaw);

    inject::Press(KeyCode::Mouse1);
    test::StepFrames(2);
    inject::MouseTo({600, 340});
    test::StepFrames(2);
    inject::Release(KeyCode::Mouse1);
    test::StepFrames(2);
    EXPECT_NEAR(camera.Yaw(), yaw + 30, 0.5f);
    EXPECT_NE(camera.Pitch(), pitch);

    inject::Scroll({0, 1});
    test::StepFrames(2);
    EXPECT_LT(camera.Distance(), distance);
    for (int notch = 0; notch < 2; ++notch) {
        inject::Scroll({0, -1});
        test::StepFrames(1);
    }
    EXPECT_GT(camera.Distance(), distance);

    // Walking forward now follows the turned camera.
    const Vector3 ahead = Ahead();
    EXPECT_GT(Vector3::Dot(Walk(KeyCode::W).Normalized(), ahead), 0.98f);
}

TEST_F(OfficialScripts, TheCameraFollowsEachNewCharacterButLeavesAMapItsOwnShots) {
    // A map's script looks elsewhere for a while; the camera stays with what it chose.
    const int32_t elsewhere = CoreFunction::GetWorkSpaceEntity(CLIENT_OWNER)->GetChildren().front()->GetGuid();
    Camera().Camera.Subject.Set(elsewhere);
    test::StepFrames(12);
    EXPECT_EQ(Camera().Camera.Subject(), elsewhere);

    // A new character, as a map may load after a death, is followed again.
    const Handle<QVAvatar> dead(*Character());
    dead->Humanoid.Health.Set(0);
    test::StepFrames(12);
    QVPlayer::Local()->LoadCharacter();
    test::StepFrames(2);
    ASSERT_NE(Character(), dead.Get());
    EXPECT_EQ(Camera().Camera.Subject(), Character()->GetGuid());
}

TEST_F(OfficialScripts, TheCharacterPlaysTheClipOfWhatItDoes) {
    const auto weight = [](std::string_view name) {
        const QVAnimation* clip = BaseAnimations::GetBaseAnimation(*Character(), name);
        return clip ? Character()->Animator.CurrentWeightOf(*clip) : -1.0f;
    };
    // At rest it stands, with the run faded out beneath nothing.
    EXPECT_FLOAT_EQ(weight("Stand"), 1);
    EXPECT_FLOAT_EQ(weight("Run"), 0);

    inject::Press(KeyCode::W);
    test::StepFrames(48);
    EXPECT_FLOAT_EQ(weight("Run"), 1);
    const QVAnimation* run = BaseAnimations::GetBaseAnimation(*Character(), "Run");
    // Its steps keep pace with the default move speed of 4 m/s.
    EXPECT_NEAR(run->NewAnimation.Speed(), 1, 0.05f);
    inject::Release(KeyCode::W);
    test::StepFrames(24);
    EXPECT_FLOAT_EQ(weight("Run"), 0);

    inject::Press(KeyCode::Space);
    test::StepFrames(4);
    EXPECT_GT(weight("Jump"), 0);
    // The take-off plays on into the fall, where the figure floats in the jump's loop until the landing ends it.
    bool floated = false;
    for (int frame = 0; frame < 72 && !floated; ++frame) {
        test::StepFrames(1);
        floated = weight("JumpLoop") > 0.5f;
    }
    inject::Release(KeyCode::Space);
    EXPECT_TRUE(floated);
    EXPECT_FLOAT_EQ(weight("Fall"), 0);
    test::StepFrames(48);
    EXPECT_FLOAT_EQ(weight("JumpLoop"), 0);
    EXPECT_FLOAT_EQ(weight("Fall"), 0);
    EXPECT_FLOAT_EQ(weight("Jump"), 0);
    EXPECT_FLOAT_EQ(weight("Stand"), 1);
}

TEST_F(OfficialScripts, ThePlayerHasItsOwnUiFolderWithTheBatteryPanel) {
    const QVEntity* folder = nullptr;
    for (const QVEntity* child : QVPlayer::Local()->GetChildren()) {
        if (child->As<QVGameUI>()) folder = child;
    }
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->Name(), "PlayerUI");
    std::vector<std::string> panels;
    for (const QVEntity* child : folder->GetChildren()) panels.push_back(child->Name());
    EXPECT_THAT(panels, testing::Contains("UiBattery"));

    // Its icons show as the map's settings ask: the connection's here, and the battery's nowhere without a battery.
    const auto named = [](const char* name) { return [name](QVEntity& entity) { return entity.Name() == name; }; };
    QVEntity* battery = folder->GetSpecialChild(named("UiBattery"), false);
    QVEntity* network = battery ? battery->GetSpecialChild(named("Network"), false) : nullptr;
    QVEntity* settings = RootObjService::GetRootEntityByType(FrameWorkType::GameSetting, CLIENT_OWNER);
    ASSERT_TRUE(network && settings);
    const BoundProperty shown = settings->FindProperty("IsInternetShow");
    shown.info->SetValue(*shown.component, PropertyValue(true));
    test::StepSeconds(6);
    const BoundProperty visible = network->FindProperty("IsVisible");
    EXPECT_EQ(visible.info->GetValue(*visible.component), PropertyValue(true));
}

/// The sample map, played alone.
class SampleMap : public OfficialScripts {
protected:
    void WriteMap() override {
        std::filesystem::copy(QV_SAMPLE_MAP, dataFolder / "map", std::filesystem::copy_options::recursive);
    }

    /// From there, with the camera looking along +z, holds W for that long.
    void WalkNorthFrom(Vector3 start, double seconds) {
        Camera().Camera.Yaw.Set(0);
        PlaceCharacter(start);
        Character()->Transform.SetRotation({});
        test::StepFrames(24);
        EXPECT_GT(Ahead().z, 0.99f);
        inject::Press(KeyCode::W);
        test::StepSeconds(seconds);
        inject::Release(KeyCode::W);
    }
};

TEST_F(SampleMap, TheRampLeadsUpOntoTheDeck) {
    WalkNorthFrom({9, 0.2f, 1}, 3);
    test::StepFrames(24);
    EXPECT_NEAR(Where().y, 3, 0.05f);
    EXPECT_GT(Where().z, 10);
    EXPECT_EQ(Character()->CurrPlayerState(), PlayerActionStatus::Ground);
}

TEST_F(SampleMap, ACharacterHalfwayUpTheRampStandsStill) {
    PlaceCharacter({9, 2, 6.5f});
    test::StepFrames(48);
    ASSERT_EQ(Character()->CurrPlayerState(), PlayerActionStatus::Ground);
    const Vector3 rest = Where();
    float farthest = 0;
    for (int frame = 0; frame < 96; ++frame) {
        test::StepFrames(1, 1.0 / 60);
        farthest = std::max(farthest, Vector3::Distance(Where(), rest));
    }
    EXPECT_LT(farthest, 0.005f);
}

TEST_F(SampleMap, TheStepsLeadUpOntoTheTower) {
    WalkNorthFrom({12, 3.2f, 12}, 2);
    test::StepFrames(24);
    EXPECT_NEAR(Where().y, 6, 0.05f);
    EXPECT_GT(Where().z, 18);
    EXPECT_EQ(Character()->CurrPlayerState(), PlayerActionStatus::Ground);
}

TEST_F(SampleMap, TheLadderLeadsUpTheTowersSide) {
    // From the east, with the camera looking west at the ladder.
    Camera().Camera.Yaw.Set(-90);
    PlaceCharacter({17.5f, 0.2f, 20});
    test::StepFrames(24);
    ASSERT_LT(Ahead().x, -0.99f);
    inject::Press(KeyCode::W);
    bool climbed = false;
    float highest = 0;
    for (int frame = 0; frame < 48 * 6; ++frame) {
        test::StepFrames(1);
        climbed = climbed || Character()->CurrPlayerState() == PlayerActionStatus::Climbing;
        highest = std::max(highest, Where().y);
    }
    inject::Release(KeyCode::W);
    EXPECT_TRUE(climbed);
    EXPECT_GT(highest, 5.5f);
}

TEST_F(SampleMap, ThePlayerGetsACopyOfTheScoreboardWhoseScriptsStartOnceOnTheClient) {
    const auto childNamed = [](const QVEntity& parent, std::string_view name) -> QVEntity* {
        for (QVEntity* child : parent.GetChildren()) {
            if (child->Name() == name) return child;
        }
        return nullptr;
    };
    const QVEntity* folder = nullptr;
    for (const QVEntity* child : QVPlayer::Local()->GetChildren()) {
        if (child->As<QVGameUI>()) folder = child;
    }
    ASSERT_TRUE(folder);
    const auto* board = dynamic_cast<const QVUiScrollRect*>(childNamed(*folder, "Scoreboard"));
    ASSERT_TRUE(board);
    EXPECT_TRUE(board->GetGameObject()) << "the copy is awake on the player's client";
    // The starter one is the server world's, where it sleeps while the game is played.
    const QVEntity* starter = RootObjService::GetRootEntityByType(FrameWorkType::GameUI, SERVER_OWNER);
    const auto* original = starter ? dynamic_cast<const QVUiScrollRect*>(childNamed(*starter, "Scoreboard")) : nullptr;
    ASSERT_TRUE(original);
    EXPECT_FALSE(original->GetGameObject());

    // The copy's script ran once and added its heading, which the size fitter made the content's height.
    const QVEntity* view = childNamed(*board, "View");
    const auto* rows = view ? dynamic_cast<const QVBaseUi*>(childNamed(*view, "Rows")) : nullptr;
    ASSERT_TRUE(rows);
    int texts = 0;
    for (const QVEntity* row : rows->GetChildren()) texts += row->IsKindOf(QVUiTextIndex);
    EXPECT_EQ(texts, 1);
    EXPECT_FLOAT_EQ(rows->UiRectTransform.GetSizeDelta().y, 18);

    // On the first checkpoint the server tells the client, whose board gets a row and grows by it and the spacing.
    PlaceCharacter({9, 3.2f, 12});
    const auto rowCount = [&] {
        int count = 0;
        for (const QVEntity* row : rows->GetChildren()) count += row->IsKindOf(QVUiTextIndex);
        return count;
    };
    for (int frame = 0; frame < 48 * 3 && rowCount() < 2; ++frame) test::StepFrames(1);
    EXPECT_EQ(rowCount(), 2);
    EXPECT_FLOAT_EQ(rows->UiRectTransform.GetSizeDelta().y, 18 + 2 + 18);
    // The interface's event (71) is raised, and its scripts started, once in the client world.
    const std::string text = log.Text();
    size_t starts = 0;
    for (size_t at = text.find("Do StarterUi lua files"); at != std::string::npos;
         at = text.find("Do StarterUi lua files", at + 1)) {
        ++starts;
    }
    EXPECT_EQ(starts, 1u);
}

/// A lift that a server script, after two seconds, slides to and fro and up and down by setting its place each frame,
/// for four seconds.
class LiftMap : public OfficialScripts {
protected:
    void WriteMap() override {
        Write("map/scene.json", R"([
            {"class": "WorkSpace", "children": [
                {"class": "Part", "name": "Ground", "properties": {"Anchored": true, "Position": [0, -0.5, 0], "Size": [60, 1, 60]}},
                {"class": "Spawn", "name": "Start", "properties": {"Anchored": true, "Position": [0, 0.1, 0], "Size": [4, 0.2, 4]}},
                {"class": "Part", "name": "Lift", "properties": {"Anchored": true, "Position": [0, 0.5, 6], "Size": [4, 1, 4]}}
            ]}
        ])");
        Write("map/server/main.lua", R"(
            local lift = World.WorkSpace.Lift
            wait(2)
            local t = 0
            local ride
            ride = UpdateBeat:Connect(function(dt)
                t = math.min(t + dt, 4)
                lift.Position = Vector3(3 * math.sin(t), 0.5 + 0.6 * math.sin(t / 2), 6)
                if t == 4 then ride:Disconnect() end
            end))");
    }
};

TEST_F(LiftMap, ACharacterStandingOnTheLiftGoesWithIt) {
    QVPart* lift = nullptr;
    for (QVEntity* child : RootObjService::GetRootEntityByType(FrameWorkType::WorkSpace, CLIENT_OWNER)->GetChildren()) {
        if (child->Name() == "Lift") lift = child->As<QVPart>();
    }
    ASSERT_TRUE(lift);
    const Node& liftNode = *lift->GetGameObject();
    PlaceCharacter(liftNode.Position() + Vector3{0.5f, 1.2f, 0.5f});
    test::StepFrames(24);
    const auto offset = [&] { return Where() - liftNode.Position(); };
    const Vector3 start = offset();
    const Vector3 liftStart = liftNode.Position();
    float farthest = 0;
    float slid = 0;
    for (int frame = 0; frame < 60 * 6; ++frame) {
        test::StepFrames(1, 1.0 / 60);
        farthest = std::max(farthest, Vector3::Distance(liftNode.Position(), liftStart));
        slid = std::max(slid, Vector3::Distance(offset(), start));
        EXPECT_EQ(Character()->CurrPlayerState(), PlayerActionStatus::Ground) << frame;
    }
    ASSERT_GT(farthest, 2);
    // In every frame drawn, where it stood on the lift.
    EXPECT_LT(slid, 0.01f);
}

/// Five tools in the starter pack, and room for three in a backpack.
class StarterTools : public OfficialScripts {
protected:
    void WriteMap() override {
        Write("map/scene.json", R"([
            {"class": "WorkSpace", "children": [
                {"class": "Part", "name": "Ground", "properties": {"Anchored": true, "Position": [0, -0.5, 0], "Size": [60, 1, 60]}},
                {"class": "Spawn", "name": "Start", "properties": {"Anchored": true, "Position": [0, 0.1, 0], "Size": [4, 0.2, 4]}}
            ]},
            {"class": "StarterPack", "properties": {"BackpackCellCount": 3}, "children": [
                {"class": "Tool", "name": "T1", "children": [
                    {"class": "Hook", "name": "Grip", "properties": {"Position": [2, 0.2, 8], "Size": [0.2, 0.2, 0.6]}}
                ]},
                {"class": "Tool", "name": "T2", "children": [
                    {"class": "Hook", "name": "Grip", "properties": {"Position": [4, 0.2, 8], "Size": [0.2, 0.2, 0.6]}}
                ]},
                {"class": "Tool", "name": "T3", "children": [
                    {"class": "Hook", "name": "Grip", "properties": {"Position": [6, 0.2, 8], "Size": [0.2, 0.2, 0.6]}}
                ]},
                {"class": "Tool", "name": "T4", "children": [
                    {"class": "Hook", "name": "Grip", "properties": {"Position": [8, 0.2, 8], "Size": [0.2, 0.2, 0.6]}}
                ]},
                {"class": "Tool", "name": "T5", "children": [
                    {"class": "Hook", "name": "Grip", "properties": {"Position": [10, 0.2, 8], "Size": [0.2, 0.2, 0.6]}}
                ]}
            ]}
        ])");
    }

    /// The local player, in the client world.
    static QVPlayer& Player() { return *QVPlayer::Local(); }
    static std::vector<std::string> Carried() {
        std::vector<std::string> names;
        for (const QVEntity* tool : Player().GetBackpack()->GetChildren()) names.push_back(tool->Name());
        return names;
    }
};

TEST_F(StarterTools, TheBackpackTakesWhatFitsAndADroppedToolLiesAheadAWhile) {
    EXPECT_THAT(Carried(), testing::ElementsAre("T1", "T2", "T3"));
    // The server world holds and drops it, as a room's does.
    QVAvatar* held = OnServer(*Player().GetCharacter());
    ASSERT_TRUE(held);
    QVAvatar& character = *held;
    auto* first = OnServer(*static_cast<QVTool*>(Player().GetBackpack()->GetChildren().front()));
    ASSERT_TRUE(first);
    QVTool& tool = *first;
    tool.SetParent(&character);
    test::StepFrames(2);
    EXPECT_EQ(character.CurrentTool.Get(), &tool);

    tool.SetParent(CoreFunction::GetWorkSpaceEntity(SERVER_OWNER));
    test::StepFrames(2);
    EXPECT_FALSE(character.CurrentTool);
    const Node& body = *character.GetGameObject();
    const Vector3 away = tool.Hooklist().front()->GetGameObject()->Position() - body.Position();
    EXPECT_NEAR(Vector3::Dot(Vector3{away.x, 0, away.z}, body.Forward()), 1, 0.1f);
    EXPECT_FALSE(tool.Tool.IsCouldPickUp());
    test::StepSeconds(2.9);
    EXPECT_FALSE(tool.Tool.IsCouldPickUp());
    test::StepSeconds(0.2);
    EXPECT_TRUE(tool.Tool.IsCouldPickUp());
}

TEST_F(StarterTools, ADeadCharacterLosesItsBackpackAndComesBackAnewWithItsTools) {
    const Handle<QVAvatar> dead(*Player().GetCharacter());
    const int32_t deadGuid = dead->GetGuid();
    // The server world decides, in a game played alone as in a room: there the character dies.
    auto* original = QVEntityManager::GetQVEntityByGuid<QVAvatar>(deadGuid, SERVER_OWNER);
    ASSERT_TRUE(original);
    original->Humanoid.Health.Set(0);
    ASSERT_TRUE(test::StepUntil([&] { return Carried().empty(); }));
    // It comes back as a new character, alive, with the starter tools, and the client world follows.
    ASSERT_TRUE(test::StepUntil([&] { return !dead && Player().GetCharacter() && Carried().size() == 3; }, 10));
    const QVAvatar& again = *Player().GetCharacter();
    EXPECT_NE(again.GetGuid(), deadGuid);
    EXPECT_GT(again.Humanoid.Health(), 0);
    EXPECT_TRUE(QVEntityManager::GetQVEntityByGuid<QVAvatar>(again.GetGuid(), SERVER_OWNER));
    EXPECT_THAT(Carried(), testing::ElementsAre("T1", "T2", "T3"));
}

/// Teams that the map leaves to be named and coloured.
class TeamMap : public OfficialScripts {
protected:
    void WriteMap() override {
        Write("map/scene.json", R"([
            {"class": "Team", "children": [
                {"class": "TeamChild", "name": "#TeamChild#"},
                {"class": "TeamChild", "name": "#TeamChild#"},
                {"class": "TeamChild", "name": "Blue"},
                {"class": "TeamChild", "name": "#TeamChild#"},
                {"class": "TeamChild", "name": "#TeamChild#"}
            ]}
        ])");
    }
};

TEST_F(TeamMap, UnnamedTeamsAreNumberedAndColouredInTurn) {
    std::vector<std::string> names;
    std::vector<Vector3> colours;
    for (QVEntity* child : RootObjService::GetRootEntityByType(FrameWorkType::Team, CLIENT_OWNER)->GetChildren()) {
        names.push_back(child->Name());
        colours.push_back(child->As<QVTeamChild>()->TeamChild.TeamColor());
    }
    EXPECT_THAT(names, testing::ElementsAre("Team1", "Team2", "Blue", "Team4", "Team5"));
    // The colour table's rows in turn; a named team keeps its own colour but takes its turn.
    EXPECT_THAT(colours[0], test::IsAt(220 / 255.0f, 50 / 255.0f, 47 / 255.0f));
    EXPECT_THAT(colours[1], test::IsAt(38 / 255.0f, 110 / 255.0f, 220 / 255.0f));
    EXPECT_THAT(colours[4], test::IsAt(150 / 255.0f, 80 / 255.0f, 200 / 255.0f));
}

}  // namespace
}  // namespace qv
