/*
 * Checks the game settings from end to end: what a map stores, what scripts may change, and what
 * the values do to physics, navigation, volumes and the registry of parts. Most tests take the
 * settings entity of one owner from the fixture, set a component's property and read the effect in
 * another place, such as the engine's gravity, the floor's trigger node or the settings service.
 * That service keeps its values outside the world, so the fixture resets it after each test. Tests
 * of falling parts and of navigation also need simulated time or frames before their effect shows.
 */
#include "world/settings/game_setting.h"

#include "core/object_model/event_service.h"
#include "core/object_model/select_obj_service.h"
#include "engine/io/files.h"
#include "engine/io/folders.h"
#include "engine/navigation/bake_input.h"
#include "engine/physics/settings.h"
#include "engine/scene/node.h"
#include "fixtures/parts/parts_test.h"
#include "scripting/host/lua/state.h"
#include "scripting/host/states/lua_service.h"
#include "support/frames.h"
#include "world/parts/containers/model.h"
#include "world/physics/navigation/nav_mesh_builder.h"
#include "world/physics/physics_module.h"
#include "world/settings/game_setting_service.h"
#include "world/settings/official_tag_helper.h"
#include "world/settings/settings_module.h"

namespace qv {
namespace {

using test::IsAt;

class GameSettings : public test::PartsTest {
protected:
    GameSettings() { RegisterSettingClasses(); }
    // Volumes and map values live in the service and would otherwise carry over into the next
    // test.
    ~GameSettings() override { QVGameSettingService::Reset(); }

    static QVGameSetting& Settings(int32_t owner = SERVER_OWNER) {
        return *Root(FrameWorkType::GameSetting, owner).As<QVGameSetting>();
    }
};

TEST_F(GameSettings, GravityIsStoredUpsideDownAndZeroMeansTheDefault) {
    QVGameSettingComponent& game = Settings().GameSetting;
    EXPECT_THAT(physics::Gravity(), IsAt(0, -9.8f, 0));
    game.Gravity.Set({1, -2, 3});
    // Only y changes its sign between the stored vector and the engine's: (1, -2, 3) pulls along
    // (1, 2, 3).
    EXPECT_THAT(physics::Gravity(), IsAt(1, 2, 3));
    game.Gravity.Set({});
    // The default replaces the zero in the property itself, so a reader of the setting never sees
    // a world without gravity here.
    EXPECT_THAT(game.Gravity(), IsAt(0, 9.8f, 0));
    EXPECT_THAT(physics::Gravity(), IsAt(0, -9.8f, 0));
}

TEST_F(GameSettings, ScriptsCannotChangeTheRoomOrTheFloor) {
    QVGameSetting& settings = Settings();
    // These writes go through the entry point for scripts. The tag stays 0 afterwards, so none of
    // them marked a field as changed.
    for (const int32_t index : {0, 1, 2}) settings.SetValueForLua(GameSettingComponentIndex, index, 5);
    settings.SetValueForLua(GameSettingComponentIndex, 4, true);
    settings.SetValueForLua(GameSettingComponentIndex, 7, false);
    EXPECT_EQ(settings.GameSetting.Tag(), 0);
    EXPECT_FALSE(settings.GameSetting.IsReconnect());

    settings.SetValueForLua(MiniMapComponentIndex, 1, 500);
    // A value that scripts may write is still limited: 500 becomes 99, and the service has it at
    // once.
    EXPECT_EQ(QVGameSettingService::map.minimapDistance, 99);
}

TEST_F(GameSettings, OnlyAMapWithAStoredChoiceGetsOfficialTemplates) {
    QVGameSetting& stored = MakeEntity<QVGameSetting>(SERVER_OWNER);
    const QVInnerProcessComponent& unchosen = Reloaded(stored).InnerProcess;
    // Nothing has been chosen yet, so the reloaded map has its official templates off and the
    // default interface on.
    EXPECT_FALSE(unchosen.CameraTemplate());
    EXPECT_TRUE(unchosen.UseUIDefaultTemplate());

    // Even a choice of "off" counts as stored. The chat stays off, but the camera, which was never
    // touched, now comes back on.
    stored.InnerProcess.ChatTemplate.Set(false);
    const QVInnerProcessComponent& chosen = Reloaded(stored, CLIENT_OWNER).InnerProcess;
    EXPECT_TRUE(chosen.CameraTemplate());
    EXPECT_FALSE(chosen.ChatTemplate());
}

TEST_F(GameSettings, EachOfficialTypeReadsItsOwnSwitchOfTheGameSettings) {
    using enum OfficialTagType;
    using Flag = Property<bool> QVInnerProcessComponent::*;
    using I = QVInnerProcessComponent;
    // A null flag marks a type that has no switch and has to answer false. The types ending in
    // _ServerScript share the switch of their plain counterpart, and 99 stands for a number
    // outside the list.
    const std::pair<OfficialTagType, Flag> kReads[] = {
        {None, nullptr},
        {JoyStick, &I::JoystickTemplate},
        {MiniMap, &I::MiniMapTemplate},
        {Backpack, &I::BackpackTemplate},
        {Chat, &I::ChatTemplate},
        {Score, &I::ScoreTemplate},
        {Jump, &I::JumpTemplate},
        {Team, &I::TeamTemplate},
        {Camera, &I::CameraTemplate},
        {FirstSight, &I::FirstPersonTemplate},
        {MiniMap_ServerScript, &I::MiniMapTemplate},
        {Backpack_ServerScript, &I::BackpackTemplate},
        {Chat_ServerScript, &I::ChatTemplate},
        {Team_ServerScript, &I::TeamTemplate},
        {Score_ServerScript, &I::ScoreTemplate},
        {VitrualStick, nullptr},
        {Animate, nullptr},
        {static_cast<OfficialTagType>(99), nullptr},
    };
    // A map without a stored choice has every switch off; turn them all on, the animate switch too.
    QVInnerProcessComponent& flags = Settings().InnerProcess;
    // On although the Animate row expects false, which shows that this switch is not consulted for
    // that type.
    flags.AnimateTemplate.Set(true);
    for (const auto& [type, flag] : kReads) {
        if (flag) (flags.*flag).Set(true);
    }
    for (const auto& [type, flag] : kReads) {
        SCOPED_TRACE(static_cast<int>(type));
        // With all switches on, the answer depends only on whether the type has one.
        EXPECT_EQ(OfficialTagHelper::GetInnerProcessProperty(type, SERVER_OWNER), flag != nullptr);
        // Then a single switch goes off while the others stay on, so a type that read the wrong
        // one would still answer true. It is turned on again because a later row may share it.
        if (!flag) continue;
        (flags.*flag).Set(false);
        EXPECT_FALSE(OfficialTagHelper::GetInnerProcessProperty(type, SERVER_OWNER));
        (flags.*flag).Set(true);
    }
    // The switches were set in the server's settings, so the same question for the client gets no.
    EXPECT_FALSE(OfficialTagHelper::GetInnerProcessProperty(Chat, CLIENT_OWNER));
}

TEST_F(GameSettings, TheFloorsTriggerGoesToSleepWithTheMenuAndComesBackAtTheStoredHeight) {
    QVGameSetting& settings = Settings();
    QVGameSettingComponent& game = settings.GameSetting;
    ASSERT_NE(game.FallenPartsDestroyTrigger(), nullptr);
    // The trigger's centre lies 50 below the height: -64 gives -114, and below, 10 gives -40 and
    // 20 gives -30.
    EXPECT_THAT(game.FallenPartsDestroyTrigger()->Position(), IsAt(0, -114, 0));
    game.FallenPartsDestroyHeight.Set(10);
    EXPECT_THAT(game.FallenPartsDestroyTrigger()->Position(), IsAt(0, -40, 0));

    int closed = 0;
    const Subscription menu = QVGameSettingComponent::SettingsMenuClosing().Connect([&] { ++closed; });
    // The handle turns false when its node is destroyed, which tells a removed trigger from one
    // that the component has merely let go of.
    const Handle<Node> first = game.FallenPartsDestroyTrigger();
    settings.Asleep();
    EXPECT_FALSE(first);
    EXPECT_EQ(game.FallenPartsDestroyTrigger(), nullptr);
    EXPECT_EQ(closed, 1);
    // Asleep, a new height is kept for the next waking.
    game.FallenPartsDestroyHeight.Set(20);
    EXPECT_EQ(game.FallenPartsDestroyTrigger(), nullptr);
    // A second sleep must not announce the closing menu again.
    settings.Asleep();
    EXPECT_EQ(closed, 1);

    settings.Awake();
    ASSERT_NE(game.FallenPartsDestroyTrigger(), nullptr);
    EXPECT_THAT(game.FallenPartsDestroyTrigger()->Position(), IsAt(0, -30, 0));
    // The height set during the sleep has reached the service as well as the new trigger.
    EXPECT_EQ(QVGameSettingService::map.FalenPartsDestroyHeight, 20);
}

TEST_F(GameSettings, WhatSinksBelowTheFloorIsRemoved) {
    Settings().GameSetting.FallenPartsDestroyHeight.Set(-10);
    // Starts 2 above the floor at -10. One second of free fall is about 4.9, which takes this part
    // below it and leaves the other near 15.
    const Handle<QVEntity> low = AddPart({0, -8, 0}, Vector3::One(), false);
    const Handle<QVEntity> high = AddPart({5, 20, 0}, Vector3::One(), false);
    Simulate(1);
    EXPECT_FALSE(low);
    EXPECT_TRUE(high);
}

TEST_F(GameSettings, AClientRemovesOnlyItsOwnFallenPartsAndTheModelsTheyEmpty) {
    RunAs(ApplicationType::Client);
    // Called for its effect: the client's settings have to be there for the client's floor to
    // work.
    Settings(CLIENT_OWNER);
    const auto drop = [](float x, const QVEntity& parent) -> QVEntity& {
        // Again 2 above the floor, which lies at -64 by default, so a part that is not held drops
        // through within the simulated second.
        return AddPart({x, -62, 0}, Vector3::One(), false, &parent);
    };
    const QVEntity& workspace = Workspace(CLIENT_OWNER);
    // The first model loses its one part and goes with it; the second also holds a part of the
    // server's and has to stay.
    const Handle<QVEntity> emptied = Spawn<QVModel>(workspace), shared = Spawn<QVModel>(workspace);
    drop(0, *emptied.Get());
    drop(3, *shared.Get());
    const Handle<QVEntity> fromServer = drop(6, *shared.Get());
    // Marks the part as the server's, so the client leaves it in place although it falls just as
    // far.
    fromServer->IsCreateByServer = true;
    // The outermost holder decides: one that holds only a model of two parts goes with both of them, while a part
    // whose outermost model holds another child goes alone, leaving an inner model empty.
    const Handle<QVEntity> holder = Spawn<QVModel>(workspace);
    const Handle<QVEntity> pair = Spawn<QVModel>(*holder.Get());
    drop(9, *pair.Get());
    // Held in place high above the floor, it still goes, because its outermost model has a single
    // child and is removed whole.
    const Handle<QVEntity> standing = AddPart({9, 5, 0}, Vector3::One(), true, pair.Get());
    const Handle<QVEntity> outer = Spawn<QVModel>(workspace);
    const Handle<QVEntity> inner = Spawn<QVModel>(*outer.Get());
    const Handle<QVEntity> alone = drop(12, *inner.Get());
    // This second child keeps the outer model, and with it the inner one.
    const Handle<QVEntity> other = AddPart({12, 5, 0}, Vector3::One(), true, outer.Get());

    Simulate(1, CLIENT_OWNER);
    EXPECT_FALSE(emptied);
    ASSERT_TRUE(shared);
    EXPECT_THAT(shared->GetChildren(), testing::ElementsAre(fromServer.Get()));
    EXPECT_FALSE(holder || pair || standing);
    EXPECT_FALSE(alone);
    ASSERT_TRUE(outer && inner && other);
    EXPECT_TRUE(inner->GetChildren().empty());
}

TEST_F(GameSettings, NavigationSwitchedOnBakesForThoseWhoAskInEveryFrameOfTheWorld) {
    static std::once_flag connected;
    // The connection is made once for the whole process, so running this test again in the same
    // process does not make it twice.
    std::call_once(connected, ConnectPhysics);
    // Asked before this test has touched the server's settings, the bake is refused.
    EXPECT_FALSE(QVNavMeshBuildSettingComponent::CalculateNavMesh({}, SERVER_OWNER));
    Settings();
    // One unit thick with its centre at -0.5, so its top is at 0, the height of both ends of the
    // path.
    AddPart({0, -0.5f, 0}, {20, 1, 20});
    nav::BakeSettings agent;
    agent.agentRadius = 0.6f;
    // Asking for a mesh also switches navigation on in the settings and keeps the agent's
    // measures, as the next two checks show.
    ASSERT_TRUE(QVNavMeshBuildSettingComponent::CalculateNavMesh(agent, SERVER_OWNER));
    EXPECT_TRUE(Settings().NavMeshBuildSetting.NavMeshOpen);
    EXPECT_EQ(QVNavMeshBuildSettingComponent::BuildSetting().agentRadius, 0.6f);

    // The outer optional says whether the callback has run, the inner one whether it was given a
    // path. One level could not tell "no answer yet" from "no way through".
    std::optional<std::optional<std::vector<Vector3>>> answer;
    QVNavMeshBuilder::Instance().GetPathAsync({-5, 0, 0}, {5, 0, 0}, SERVER_OWNER,
                                              [&](const auto& corners) { answer = corners; });
    ASSERT_TRUE(test::StepUntil(
        [&] {
            // The path is worked out as the world updates, so each try sends the update event
            // before it looks for the answer.
            QVEventService::SendIn(SERVER_OWNER, EventTypeUpdate);
            return answer.has_value();
        },
        5));
    EXPECT_TRUE(answer->has_value());
    // The builder is shared by the whole process and must not keep this test's mesh.
    QVNavMeshBuilder::Instance().Clear();
}

TEST_F(GameSettings, TheVolumeFileMayBeMissingIncompleteOrDamaged) {
    const std::filesystem::path file = DataFolder() / "config-game-setting.json";
    // Reads the file anew and returns the game and the voice volume, in this order.
    const auto read = [] {
        QVGameSettingService::ReadGameSettingInfo();
        return std::pair(QVGameSettingService::setting.GameVolume, QVGameSettingService::setting.VoiceVolume);
    };
    EXPECT_EQ(read(), std::pair(50, 50));
    EXPECT_FALSE(std::filesystem::exists(file)) << "the defaults are not written by reading";
    // A volume that the file lacks keeps its default; a file that is not two numbers is ignored whole.
    const std::pair<const char*, std::pair<int, int>> files[] = {
        {R"({"GameVolume":20})", {20, 50}},
        {R"({"VoiceVolume":0})", {50, 0}},
        {R"({})", {50, 50}},
        {R"({"GameVolume":30.9,"VoiceVolume":1e30})", {30, 100}},
        {R"({"GameVolume":-5,"VoiceVolume":101})", {0, 100}},
        {R"({"GameVolume":"loud","VoiceVolume":10})", {50, 50}},
        {R"([20,10])", {50, 50}},
        {"[1,", {50, 50}},
    };
    for (const auto& [text, volumes] : files) {
        // The rows run in sequence against the same service, so a 50 that follows another value
        // shows that reading starts from the defaults. Fractions are cut, 30.9 to 30, and the
        // range is 0 to 100, so 1e30 gives 100 and -5 gives 0. With "loud", the valid 10 beside it
        // is dropped too.
        ASSERT_TRUE(WriteFileAtomically(file, text));
        EXPECT_EQ(read(), volumes) << text;
    }
    ASSERT_TRUE(WriteFileAtomically(file, R"({"GameVolume":20})"));
    read();
    QVGameSettingService::WriteGameSettingInfo();
    // Writing fills in the volume that the file lacked. The text is compared exactly, so the order
    // of the names and the missing spaces count.
    EXPECT_EQ(ReadTextFile(file), R"({"GameVolume":20,"VoiceVolume":50})");
}

TEST_F(GameSettings, APartIsListedAgainWhenItWakesAgain) {
    QVEntity& model = Spawn<QVModel>(Workspace());
    QVEntity& part = AddPart({}, Vector3::One(), true, &model);
    // Moving the model into storage puts the part inside it to sleep, and a sleeping part is not
    // listed.
    model.SetParent(&Root(FrameWorkType::ServerStorage));
    EXPECT_EQ(QVSelectObjService::GetQVPhysicsPropertyCount(), 0);
    model.SetParent(&Workspace());
    // The part appears once, and the model around it is not listed at all.
    EXPECT_THAT(QVSelectObjService::GetAllPhysicsProperty(), testing::ElementsAre(&part));
    model.Destroy();
    EXPECT_EQ(QVSelectObjService::GetQVPhysicsPropertyCount(), 0);
}

TEST_F(GameSettings, TheRegistryListsPartsInTheOrderTheyCameAndWokeThroughManyComingsAndGoings) {
    std::vector<QVEntity*> parts;
    for (int index = 0; index < 40; ++index) parts.push_back(&AddPart({static_cast<float>(index), 0, 0}));
    EXPECT_EQ(QVSelectObjService::GetAllPhysicsProperty(), parts);

    // Three in four sleep, far more than stay, so the registry closes up behind them on the way.
    std::vector<QVEntity*> listed;
    std::vector<QVEntity*> asleep;
    for (size_t index = 0; index < parts.size(); ++index) {
        // Parts 0, 4, 8 and so on up to 36 stay, which makes 10; the other 30 go to sleep.
        if (index % 4 == 0) {
            listed.push_back(parts[index]);
        } else {
            parts[index]->SetParent(&Root(FrameWorkType::ServerStorage));
            asleep.push_back(parts[index]);
        }
    }
    EXPECT_EQ(QVSelectObjService::GetAllPhysicsProperty(), listed);

    // A part that wakes again comes last, whatever its place before.
    for (auto part = asleep.rbegin(); part != asleep.rend(); ++part) {
        (*part)->SetParent(&Workspace());
        listed.push_back(*part);
    }
    EXPECT_EQ(QVSelectObjService::GetAllPhysicsProperty(), listed);

    // One that never slept, from near the front, and one that has slept and woken, from further
    // back: 38 of the 40 remain.
    for (QVEntity* gone : {parts[4], parts[39]}) {
        gone->Destroy();
        std::erase(listed, gone);
    }
    EXPECT_EQ(QVSelectObjService::GetAllPhysicsProperty(), listed);
    EXPECT_EQ(QVSelectObjService::GetQVPhysicsPropertyCount(), static_cast<int>(listed.size()));
}

// The application's scripts make the older dance and emoji record with no arguments; map scripts never see it.
TEST_F(GameSettings, TheApplicationsScriptsMakeTheOlderDanceRecordAndMapsDoNot) {
    ConnectSettings();
    // Builds a fresh script state of the given type with the names that this type may see.
    const auto bound = [](lua::StateType type) {
        auto state = std::make_unique<lua::State>(type);
        LuaService::Prepare(*state, false);
        return state;
    };
    const auto lua = bound(lua::StateType::Application);
    // A failed assert in Lua leaves Run as an exception and so fails the test. The two fields are
    // checked against each other, as setting one must not change the other.
    lua->Run(R"(
        local record = DanceAnimationSettingComponent()
        assert(record.isOpen == false and record.isEmojiOpen == false)
        record.isEmojiOpen = true
        assert(record.isEmojiOpen == true and record.isOpen == false))",
             "=test");
    EXPECT_THROW(lua->Run("DanceAnimationSettingComponent(true)", "=test"), lua::ScriptException);
    // In a server's state the name is simply nil, so a map script cannot make the record.
    bound(lua::StateType::Server)->Run("assert(DanceAnimationSettingComponent == nil)", "=map");
}

}  // namespace
}  // namespace qv
