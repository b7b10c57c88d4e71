/*
 * Exercises screen-level behaviours: canvas resolution, the turn back to portrait, a sliding
 * strip, a fading video overlay, and the sleeping and waking of interface panels. Most of them run
 * on timers, so the tests step a measured time and check just before and just after a change is
 * due. Several rely on global state such as hooks, flags and rotation settings, which the test
 * puts back itself. The last test drives the settings button and panel from a client script.
 */
#include <gmock/gmock.h>

#include "app/i18n/language_behaviour.h"
#include "app/session/settings_menu/setting_controller.h"
#include "app/ui_kit/behaviours/screen_behaviours.h"
#include "app/ui_kit/behaviours/ui_settings_button.h"
#include "app/ui_kit/panels/load_local_ui_service.h"
#include "app/ui_kit/panels/ui_game_object_handle.h"
#include "app/ui_kit/ui_kit_bindings.h"
#include "app/ui_kit/ui_kit_hooks.h"
#include "app/ui_kit/ui_kit_module.h"
#include "core/runtime/app_const.h"
#include "core/runtime/log_service.h"
#include "core/runtime/screen_rotation.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_event_test.h"
#include "engine/ui/ui_prefab.h"
#include "scripting/host/lua/binder.h"
#include "scripting/host/lua/state.h"
#include "support/console_capture.h"
#include "ui/containers/line_layouts.h"
#include "ui/containers/surface_gui.h"
#include "ui/containers/ui_panel.h"
#include "ui/widgets/image.h"
#include "ui/widgets/widget_test.h"

namespace qv {
namespace {

using ScreenBehaviours = ui::UiEventTest;

TEST_F(ScreenBehaviours, TheCanvasTakesTheReferenceOfTheOrientation) {
    for (const bool vertical : {true, false}) {
        // The flag is set before the resizer is added, so the component already finds the
        // orientation when it first runs.
        AppConst().IsVerticalScreen = vertical;
        Node& node = Node::Create("Canvas");
        auto& fitted = node.AddComponent<ui::Canvas>();
        node.AddComponent<GameUIResizer>();
        test::StepFrames(1);
        EXPECT_EQ(fitted.Scaler().referenceResolution, vertical ? Vector2(1080, 1920) : Vector2(1920, 1080));
        node.DestroyImmediate();
    }
    // The flag is global and would otherwise carry over into later tests, though the last pass
    // leaves it false as well.
    AppConst().IsVerticalScreen = false;
}

TEST_F(ScreenBehaviours, APhoneThatMayNotTurnToPortraitIsTurnedAboutEverySecond) {
    int turns = 0;
    // The hook holds a reference to the local counter, so it has to be cleared before this test
    // returns.
    UiKitHooks::Get().turnToPortrait = [&] { ++turns; };
    test::ConsoleCapture log;
    // Logging has to be on for the message checked at the end to reach the capture.
    LogService::EnableLog = true;
    Node& node = Node::Create("Keeper");
    node.AddComponent<ChangeScreenOrientation>();
    test::StepSeconds(2.5);
    EXPECT_EQ(turns, 0) << "a screen that never turned may take either portrait way";
    ScreenAutorotation::Lock(false);
    ScreenAutorotation::autorotateToPortraitUpsideDown = true;
    test::StepSeconds(2.5);
    EXPECT_EQ(turns, 0) << "one portrait way is allowed";
    ScreenAutorotation::autorotateToPortraitUpsideDown = false;
    // Only now are both portrait ways barred. Three seconds at about one check a second give the
    // three turns expected below.
    test::StepSeconds(3.0);
    ScreenAutorotation::Lock(true);
    UiKitHooks::Get().turnToPortrait = {};
    LogService::EnableLog = false;
    EXPECT_EQ(turns, 3);
    EXPECT_THAT(log.Text(), testing::HasSubstr("$$$$current screen is not Portrait"));
}

class SlidingStrip : public ui::UiEventTest {
protected:
    // The content is 500 wide in a view of 200, which leaves 300 units to slide. That is the value
    // the strip measures as its width.
    SlidingStrip() {
        ui::RectTransform& view = Place("View", {0, 0}, {200, 100});
        content = &Place("Content", {0, 0}, {500, 100}, &view.GetNode());
        strip = &view.GetNode().AddComponent<ChangeAnchoredPosition>();
        strip->_rect = content;
        strip->_viewPort = &view;
    }

    ui::RectTransform* content;
    ChangeAnchoredPosition* strip;
};

TEST_F(SlidingStrip, EachPressSlidesTheContent152UnitsUntilItsEnd) {
    // Without a measurement the width is 0, so the press has nowhere to slide to.
    strip->ClickMoveBtn();
    test::StepSeconds(0.6);
    EXPECT_EQ(content->AnchoredPosition().x, 0) << "not measured yet";

    // Measuring takes time: it is still running after 0.3 seconds and done after 0.6. A press in
    // between is dropped, not kept for later.
    strip->calWidth(&content->GetNode());
    test::StepSeconds(0.3);
    strip->ClickMoveBtn();
    EXPECT_FALSE(strip->canMove) << "still measuring";
    test::StepSeconds(0.3);
    EXPECT_EQ(strip->_width, 300);

    // The aim is not clamped to the measured width: the second step ends at -304, 4 units past the
    // 300 available. After that a press finds the end reached.
    for (const float aim : {-152.0f, -304.0f}) {
        strip->ClickMoveBtn();
        EXPECT_NEAR(strip->_position, aim, 0.5) << "from where the last step left it";
        // Kept so that the press during the step can be compared exactly; a press that counted
        // would move the aim by another 152.
        const float aimed = strip->_position;
        // Three frames of 1/60 second are 0.05 seconds, well inside a step.
        test::StepFrames(3, 1.0 / 60);
        strip->ClickMoveBtn();
        EXPECT_EQ(strip->_position, aimed) << "a press during a step is ignored";
        test::StepSeconds(0.6);
        EXPECT_NEAR(content->AnchoredPosition().x, aim, 1);
        EXPECT_FALSE(strip->canMove);
    }
    const float end = content->AnchoredPosition().x;
    strip->ClickMoveBtn();
    EXPECT_FALSE(strip->canMove) << "the end is reached";
    EXPECT_EQ(content->AnchoredPosition().x, end);
}

TEST_F(SlidingStrip, AnInactiveStripMeasuresNothing) {
    strip->GetNode().SetActive(false);
    // Asked while inactive, the strip drops the request; activating it afterwards does not start
    // the measurement.
    strip->calWidth(&content->GetNode());
    strip->GetNode().SetActive(true);
    test::StepSeconds(1);
    EXPECT_EQ(strip->_width, 0);
}

class VideoOverlay : public ui::UiEventTest {
protected:
    // The picture covers y 0 to 200 and the bar y 200 to 300, so a click at y 100 hits the picture
    // and one at y 250 hits the bar. The three controls are small and stand at the left edge from
    // y 280, out of the way of both points.
    VideoOverlay() {
        ui::RectTransform& area = Place("Area", {0, 0}, {400, 300});
        Place("renderImage", {0, 0}, {400, 200}, &area.GetNode()).GetNode().AddComponent<ui::Image>();
        Place("Bar", {0, 200}, {400, 100}, &area.GetNode()).GetNode().AddComponent<ui::Image>();
        overlay = &area.GetNode().AddComponent<SoundAndProgressUiCtrl>();
        for (const char* name : {"Close", "Sound", "Progress"}) {
            Node& part = Place(name, {0, 280}, {10, 10}, &area.GetNode()).GetNode();
            // The controls start hidden, so that the first click has something to show.
            part.SetActive(false);
            parts.push_back(&part);
            groups.push_back(&part.AddComponent<ui::CanvasGroup>());
        }
        overlay->_CloseButton = parts[0];
        overlay->_SoundPanel = parts[1];
        overlay->_ProgressPanel = parts[2];
        overlay->_closeBtnGroup = groups[0];
        overlay->_soundpanelGroup = groups[1];
        overlay->_progresspanelGroup = groups[2];
    }

    // True only if all three controls are active; one hidden control is enough to make it false.
    bool Shown() const {
        return std::ranges::all_of(parts, [](const Node* part) { return part->IsActiveSelf(); });
    }

    SoundAndProgressUiCtrl* overlay;
    std::vector<Node*> parts;
    std::vector<ui::CanvasGroup*> groups;
};

TEST_F(VideoOverlay, AClickOnThePictureShowsItFadingInThenItFadesOutAndHides) {
    Click({200, 100});
    ASSERT_TRUE(Shown());
    EXPECT_TRUE(overlay->canLight);
    // The fade in is over within 0.35 seconds, and canLight is true only while it runs.
    test::StepSeconds(0.35);
    EXPECT_FLOAT_EQ(groups[1]->Alpha(), 1);
    EXPECT_FALSE(overlay->canLight);

    // A click elsewhere only restarts the timer.
    test::StepSeconds(2);
    Click({200, 250});
    EXPECT_TRUE(Shown());
    // Counted from the second click, the overlay is nearly faded at 2.8 seconds and gone at 3.2.
    // Had that click not restarted the timer, it would have been hidden by now, more than 5
    // seconds after the first.
    test::StepSeconds(2.8);
    EXPECT_TRUE(Shown());
    EXPECT_LT(groups[0]->Alpha(), 0.3f);
    test::StepSeconds(0.4);
    EXPECT_FALSE(Shown());

    // Shown, a click on the picture hides it at once.
    Click({200, 100});
    ASSERT_TRUE(Shown());
    Click({200, 100});
    EXPECT_FALSE(Shown());
}

TEST_F(VideoOverlay, HeldDownItNeverHides) {
    // Set before the click, so the overlay counts as held from the moment it appears. The 5
    // seconds below are well past the time at which it would otherwise hide.
    overlay->isDown = true;
    Click({200, 100});
    test::StepSeconds(5);
    EXPECT_TRUE(Shown());
    EXPECT_FLOAT_EQ(groups[2]->Alpha(), 1);
}

class MapPanels : public test::WidgetTest {
protected:
    MapPanels() {
        ConnectUiKit();
        RegisterLanguageBehaviour();
        // Registers makers that do nothing, so that a template can name these components without
        // the real ones being built.
        for (const char* shellPart :
             {"LogController", "PingScript", "DebugConsoleButton", "DeveloperConsoleController", "CpuController"}) {
            ui::RegisterPrefabComponent(shellPart, [](Node&, const ui::PrefabFields&) {});
        }
    }
};

// The tree is A with Beside and B in it, and Element inside B. Both calls are given Element and
// look upwards from there for the panel to change.
TEST_F(MapPanels, WakingTakesTheOutermostPanelAndSleepTheInnermost) {
    auto& outer = Spawn<QVUiPanel>(*gameUi, "A");
    auto& beside = Spawn<QVUiImage>(outer, "Beside");
    auto& inner = Spawn<QVUiPanel>(outer, "B");
    auto& element = Spawn<QVUiImage>(inner, "Element");
    test::StepFrames(1);
    const auto awake = [&] {
        return std::vector<bool>{outer.IsActive, beside.IsActive, inner.IsActive, element.IsActive};
    };
    ASSERT_THAT(awake(), testing::Each(true));
    // Takes B, the nearest panel, and Element with it; A and Beside stay awake.
    GameUIFunction::SetUiAsleep(&element);
    EXPECT_THAT(awake(), testing::ElementsAre(true, true, false, false));
    // Starts from A and reaches down through the tree, so B and Element wake as well.
    GameUIFunction::SetUiActivated(&element);
    EXPECT_THAT(awake(), testing::Each(true));

    // Nothing for no element, or for one under a surface.
    GameUIFunction::SetUiAsleep(nullptr);
    auto& surface = Spawn<QVSurfaceGui>(Workspace(), "Surface");
    auto& panelThere = Spawn<QVUiPanel>(surface);
    auto& there = Spawn<QVUiImage>(panelThere);
    // The element has a panel above it, but that panel belongs to a surface in the workspace and
    // is left alone.
    GameUIFunction::SetUiAsleep(&there);
    EXPECT_TRUE(panelThere.IsActive);
}

TEST_F(MapPanels, OnlyTheLayoutsOfTheWorkspaceAndTheInterfacesAreWokenFromAList) {
    auto& inInterface = Spawn<QVUiVerLayouts>(Root(FrameWorkType::GameUI, CLIENT_OWNER));
    auto& inPlayers = Spawn<QVUiVerLayouts>(*gameUi);
    for (QVEntity* layout : {static_cast<QVEntity*>(&inInterface), static_cast<QVEntity*>(&inPlayers)}) {
        // Both are put to sleep first, so that an active layout afterwards can only have been
        // woken by the call below.
        layout->Asleep();
    }
    ASSERT_EQ(inPlayers.GoTree.ServiceType(), FrameWorkType::Players);
    // The null entry is passed over, and the layout after it is still woken.
    UIGameObjectHandle::CreateUIByEntities({&inPlayers, nullptr, &inInterface});
    EXPECT_TRUE(inInterface.IsActive);
    EXPECT_FALSE(inPlayers.IsActive);
}

TEST_F(MapPanels, MapScriptsShowTheSettingsButtonAndPanelOnlyOnceThereIsOne) {
    // The script prints after the call, which shows that asking for a panel that does not exist
    // yet does not stop it.
    EXPECT_EQ(RunOnClient("ScriptApiHelper.SettingPanelShowOrNot(true) print('asked')"), "asked");
    UIGameObjectHandle::CreateIn(Scene::Active());
    LoadLocalUIService::CreateLocalUI();
    test::StepFrames(1);
    Node* button = UiSettingsButton::settingButton();
    ASSERT_NE(button, nullptr);
    // The early request was not remembered: creating the local interface does not open the panel.
    EXPECT_EQ(LoadLocalUIService::Slot("panelGamesetting"), nullptr) << "nothing was opened before";

    RunOnClient("ScriptApiHelper.SettingButtonShowOrNot(false)");
    EXPECT_FALSE(button->IsActiveSelf());
    // The first request to show the panel creates it and fills its slot.
    RunOnClient("ScriptApiHelper.SettingButtonShowOrNot(true) ScriptApiHelper.SettingPanelShowOrNot(true)");
    EXPECT_TRUE(button->IsActiveSelf());
    Node* settings = LoadLocalUIService::Slot("panelGamesetting");
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->IsActiveInHierarchy());
    // The reborn setting and the panel's visibility are separate: the setting can be changed back
    // below while the panel is hidden.
    RunOnClient("ScriptApiHelper.SettingPanelRebornVisible(false) ScriptApiHelper.SettingPanelShowOrNot(false)");
    EXPECT_FALSE(settings->IsActiveSelf());
    EXPECT_FALSE(SettingController::RebornEnable());
    RunOnClient("ScriptApiHelper.SettingPanelRebornVisible(true)");
    EXPECT_TRUE(SettingController::RebornEnable());
}

}  // namespace
}  // namespace qv
