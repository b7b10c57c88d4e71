/*
 * Injects keys, mouse moves and touches, steps frames and compares what Lua event handlers print
 * with the expected text. The fixture hooks the client's input pass into the update phase of the
 * frame loop, so injected input becomes an event when a frame passes. Service events reach the
 * printer once a test has listened to their kind. The later tests use the same setup for key
 * bindings, the cursor lock, click triggers and the part under the mouse, partly by asking the
 * services directly. The services and hooks are shared objects, so a test that changes a global
 * switch has to put it back.
 */
#include <gmock/gmock.h>

#include "core/object_model/entity_manager.h"
#include "core/object_model/object_hooks.h"
#include "core/runtime/app_event_dispatcher.h"
#include "core/runtime/layer_define.h"
#include "engine/input/cursor.h"
#include "engine/input/inject.h"
#include "engine/render/camera.h"
#include "engine/render/settings.h"
#include "engine/scene/frame_loop.h"
#include "fixtures/scripting/script_test.h"
#include "resources/store/game_resource_manager.h"
#include "support/frames.h"
#include "world/input/click_trigger.h"
#include "world/input/context_service.h"
#include "world/input/input_helper.h"
#include "world/input/input_hooks.h"
#include "world/input/input_module.h"
#include "world/input/input_service.h"
#include "world/input/mouse_service.h"
#include "world/parts/part.h"
#include "world/parts/parts_module.h"
#include "world/settings/game_setting_service.h"

namespace qv {
namespace {

using input::KeyCode;
using input::TouchPhase;
using namespace input::inject;

/// Prints each input event as its kind and values, with vectors as "x,y".
constexpr const char* kPrinter = R"(
    local function text(value)
        if type(value) == "number" then return string.format("%g", value) end
        if not pcall(function() return value.x + 0 end) then return "list" end
        return string.format("%g,%g", value.x, value.y)
    end
    EventManager.AddEventHandle("QVEVENT_INPUT_SERVICE", function(kind, values)
        local words = { kind }
        for i = 0, values.Count - 1 do words[#words + 1] = text(values[i]) end
        print(table.concat(words, " "))
    end)
    EventManager.AddEventHandle("QVEVENT_CLICKTRIGGER", function(kind, guid, distance)
        print("click " .. kind .. " " .. tostring(distance))
    end))";

// Sets up a client that prints its input events. An event prints as its kind followed by its
// values, and "|" separates events: "0 0,0 119 0,0 0 6" is kind 0 for key code 119. For kinds 0, 1
// and 2, which are begin, change and end, the last value but one repeats the kind.
class Input : public test::ScriptTest {
protected:
    // The client's scene must be the current one: with the server's scene, key presses raise
    // nothing, as the last step of the key test shows.
    Input() {
        RegisterInputClasses();
        ConnectInput();
        RunAs(ApplicationType::Client);
        QVAppService::sharedInstance().IsLocalMode = false;
        QVEntityManager::SetCurSceneType(CLIENT_OWNER);
        RunOnClient(kPrinter);
    }
    // Tests store a game view or a lambda in these global hooks, which would otherwise still be
    // there for the next test.
    ~Input() override { InputHooks::Get() = {}; }

    // Calls add up: kinds asked for earlier stay listened to after a later call.
    void Listen(std::initializer_list<int> kinds) {
        for (const int kind : kinds) RunOnClient(fmt::format("ScriptApiHelper.QVInput_SetInputServiceEvent({})", kind));
    }

    /// A 200 x 100 screen whose main camera looks from the origin along z, with parts that it may hit.
    static void LookDownTheZAxis() {
        RegisterPartClasses();
        GameResourceManager::Instance().LoadDefaultMesh();
        // The centre of this screen is (100, 50), so a mouse put there points straight along z at
        // the parts of AddPart.
        render::SetScreenSize({200, 100});
        Node& eye = Node::Create("Eye");
        // The tag is what marks this camera as the main one.
        eye.SetTag(std::string(render::Camera::kMainTag));
        eye.AddComponent<render::Camera>();
    }

    /// A part of the client world on the camera's line, `distance` ahead.
    static QVPart& AddPart(float distance) {
        QVPart& part = Spawn<QVPart>(Workspace(CLIENT_OWNER));
        part.Transform.SetPosition({0, 0, distance});
        return part;
    }

    /// What the scripts print in the next frame.
    std::string Frame(double seconds = 0.25) {
        // Output hands over the text gathered since it was last read, so a result holds nothing
        // from earlier frames. The default of 0.25 seconds matters to the touch tests, whose
        // expected speeds are a change divided by it.
        test::StepFrames(1, seconds);
        return Output();
    }

private:
    // Runs the pass for the client even when a test makes the server's scene current, so silence
    // there comes from the service and not from a pass that was skipped.
    Subscription pass_ =
        FrameLoop::On(Phase::Update).Connect([] { InputService::Instance().InputEventsUpdate(CLIENT_OWNER); });
};

TEST_F(Input, KeysRaiseOnlyTheKindsThatScriptsAskedFor) {
    Press(KeyCode::Q);
    EXPECT_EQ(Frame(), "");
    // The kinds 31 and -1 match no event expected here and must be taken without an error.
    Listen({INPUT_INPUT_CHANGE, 31, -1});
    Press(KeyCode::E);
    // With begin not listened to, the first press of E is reported as a change.
    EXPECT_EQ(Frame(), "1 0,0 101 0,0 1 6");

    Listen({INPUT_INPUT_BEGIN, INPUT_INPUT_END});
    Press(KeyCode::W);
    EXPECT_EQ(Frame(), "0 0,0 119 0,0 0 6");
    Press(KeyCode::W);
    // W was not released in between, so the second press counts as a change instead of a new
    // begin.
    EXPECT_EQ(Frame(), "1 0,0 119 0,0 1 6");
    Release(KeyCode::W);
    EXPECT_EQ(Frame(), "2 0,0 119 0,0 2 6");

    // Joystick buttons begin but never end.
    Press(KeyCode::JoystickButton0);
    EXPECT_EQ(Frame(), "0 0,0 330 0,0 0 6");
    Release(KeyCode::JoystickButton0);
    EXPECT_EQ(Frame(), "");
    // A text field that has the keyboard holds back only the key bindings.
    InputService::Instance().IsInputFiledFocus = true;
    Press(KeyCode::A);
    EXPECT_EQ(Frame(), "0 0,0 97 0,0 0 6");
    InputService::Instance().IsInputFiledFocus = false;

    QVEntityManager::SetCurSceneType(SERVER_OWNER);
    Press(KeyCode::W);
    EXPECT_EQ(Frame(), "");
}

TEST_F(Input, TheEndOfAGameForgetsOnlyTheListenedKinds) {
    Listen({INPUT_INPUT_BEGIN, INPUT_MOUSE_MOVE});
    // The key press and the focus flag give the service state that must outlive the end of the
    // game, unlike the listened kinds.
    Press(KeyCode::Q);
    EXPECT_EQ(Frame(), "0 0,0 113 0,0 0 6");
    InputService::Instance().IsInputFiledFocus = true;
    // What the end of a game tells each service.
    ObjectHooks::Get().worldsCleared.Emit();
    const InputService& service = InputService::Instance();
    EXPECT_FALSE(service.Events.IsAnyListened());
    EXPECT_EQ(service.Events.LastInputType(), UserInputType::KeyBoard);
    EXPECT_TRUE(service.IsInputFiledFocus);
}

TEST_F(Input, InStudioTheMouseMovesOnlyOverTheGameView) {
    RunAs(ApplicationType::Studio);
    // The rectangle is x, y, width and height, so the view reaches from (100, 100) to (300, 200),
    // and x = 301 is just outside.
    InputHooks::Get().studioGameView = Rect{100, 100, 200, 100};
    InputService& service = InputService::Instance();
    struct Step {
        Vector2 mouse;
        bool inside;
        Vector3 delta;
    };
    // Edges included; outside, the delta is zero and the next one is measured from the origin again.
    const Step steps[] = {
        {{100, 100}, true, {100, 100, 0}},
        {{300, 200}, true, {200, 100, 0}},
        {{301, 200}, false, {}},
        {{150, 150}, true, {150, 150, 0}},
        {{150, 99}, false, {}},
    };
    // The order of the steps matters, because a delta depends on the step before: (300, 200) after
    // (100, 100) gives (200, 100), but (150, 150) after a step outside gives (150, 150).
    for (const Step& step : steps) {
        MouseTo(step.mouse);
        Frame();
        EXPECT_EQ(InputService::IsMouseInGameView(), step.inside) << step.mouse.x << "," << step.mouse.y;
        EXPECT_EQ(service.GetMouseDelta(), step.delta) << step.mouse.x << "," << step.mouse.y;
    }
}

TEST_F(Input, MouseButtonsMovesAndTheWheel) {
    // Moved before listening starts, so that the move is not printed and the presses below report
    // a delta of 0,0.
    MouseTo({10, 20});
    Frame();
    Listen({0, 1, 2, 5, 16, 17, 19, 21, 25, 26, 27, 28});
    Press(KeyCode::Mouse0);
    Press(KeyCode::Mouse1);
    EXPECT_EQ(Frame(), "5 7 0|16|5 0 1|19|0 0,0 0 10,20 0 1|21|1 0,0 0 10,20 1 1");
    Release(KeyCode::Mouse0);
    MouseTo({13, 24});
    // The move from (10, 20) to (13, 24) shows as delta 3,4 in the change event, while the end
    // event of the same frame carries 0,0. Kind 21 comes again because Mouse1 is still down.
    EXPECT_EQ(Frame(), "21|1 3,4 0 13,24 1 1|5 1 0|17|2 0,0 0 13,24 2 0|25");
    // Lets go of Mouse1 and discards what that frame prints, which leaves the wheel alone in the
    // next results.
    ReleaseAll();
    Frame();

    Scroll({0, 2});
    // Kind 29 arrives although the list above does not ask for it. A scroll with y = 0 does not
    // raise it, and gives 28 in place of 27.
    EXPECT_EQ(Frame(), "29 0.7|26|27");
    Scroll({1, 0});
    EXPECT_EQ(Frame(), "26|28");
}

TEST_F(Input, OneFingerTapsPressesAndSwipes) {
    Listen({INPUT_TOUCH_LONGPRESS, INPUT_TOUCH_TOUCHPAN, INPUT_TOUCH_TOUCHSWIPE, INPUT_TOUCH_TOUCHTAP});
    Finger(1, TouchPhase::Began, {100, 100});
    EXPECT_EQ(Frame(), "14 100,100");
    // The finger stays where it began, so the time that passes turns the touch into a long press.
    test::StepSeconds(3);
    EXPECT_EQ(Output(), "6 100,100 0");
    Finger(1, TouchPhase::Moved, {90, 102});
    // The pan gives position, delta and speed: (-10, 2) within 0.25 seconds is (-40, 8) per
    // second. The same move also counts as a swipe.
    EXPECT_EQ(Frame(), "10 90,102 -10,2 -40,8 1|13 1 1");
}

TEST_F(Input, TwoFingersPinchAndTurnAndTheSecondAloneIsNoNewTouch) {
    Listen({INPUT_TOUCH_TOUCHPINCH, INPUT_TOUCH_TOUCHROTATE});
    Finger(1, TouchPhase::Began, {100, 100});
    Finger(2, TouchPhase::Began, {110, 100});
    EXPECT_EQ(Frame(), "");
    Finger(2, TouchPhase::Moved, {100, 120});
    // The distance between the fingers grows from 10 to 20, hence scale 2, and the speed is (10 -
    // 20) / 0.25 = -40. The line between them turns from 0 to 90 degrees, which is 90 / 0.25 = 360
    // per second. The first frame printed nothing because there was no earlier pair to compare
    // with.
    EXPECT_EQ(Frame(), "11 list 2 -40 0|12 list 90 360 0");

    Listen({INPUT_INPUT_BEGIN});
    // The second finger is still down. It was part of a pinch, so being left alone must not make
    // it begin anew.
    Finger(1, TouchPhase::Ended, {100, 100});
    EXPECT_EQ(Frame() + Frame(), "");
}

TEST_F(Input, TheMouseCanStandInForAFinger) {
    render::SetScreenSize({960, 540});
    Listen({INPUT_TOUCH_TOUCHTAP, INPUT_MOUSE_LEFTBUTTONPRESS});
    RunOnClient("ScriptApiHelper.SetUserInputServiceForLua(20012, true)");
    MouseTo({50, 50});
    Press(KeyCode::Mouse0);
    // While the mouse acts as a finger, its press arrives as a tap and the left button event that
    // was also asked for is not raised.
    EXPECT_EQ(Frame(), "14 50,50");
    MouseTo({150, 50});
    EXPECT_EQ(Frame(), "");
    // select("#") counts returned values and so tells nothing from a nil: without an argument the
    // getter returns no value at all, while for 20016 it returns exactly one. The 150 is the x of
    // the mouse after its last move.
    EXPECT_EQ(RunOnClient(R"(
        local api = ScriptApiHelper
        print(api.GetUserInputServiceForLua(20013))
        print(api.GetNoEntityClassPropertiesForLua(1001, 20003))
        print(api.GetNoEntityClassPropertiesForLua(2000, 20003))
        print(select("#", api.GetUserInputServiceForLua()))
        print(api.GetUserInputServiceForLua(20005), select("#", api.GetUserInputServiceForLua(20016))))"),
              "1|150|nil|0|nil\t1");
    EXPECT_EQ(Frame(), "30 3,0");
}

TEST_F(Input, TheSimulatedTouchEndsOnReleaseAndLeavesTheListAFrameLater) {
    InputHelper& helper = InputHelper::SharedInstance();
    helper.isSimulation = true;
    // Steps one frame, then gives the number of touches, the phase and the tap count of the
    // simulated touch. That touch can still be read when the count is 0.
    const auto phases = [&] {
        test::StepFrames(1);
        const input::Touch& fake = helper.LastFakeTouch();
        return fmt::format("{} {} {}", helper.TouchCount(), static_cast<int>(fake.phase), fake.tapCount);
    };
    MouseTo({40, 40});
    Press(KeyCode::Mouse0);
    EXPECT_EQ(phases(), "1 0 1");
    EXPECT_EQ(phases(), "1 2 1") << "held without moving";
    MouseTo({45, 40});
    EXPECT_EQ(phases(), "1 1 1");
    Release(KeyCode::Mouse0);
    // The ended touch stays in the list for this one frame, and its tap count is already back to
    // 0. The next frame empties the list and sets phase 4.
    EXPECT_EQ(phases(), "1 3 0");
    EXPECT_EQ(phases(), "0 4 0");
    // Down and up within one frame: the touch begins and is gone the next frame, never ended.
    Press(KeyCode::Mouse0);
    Release(KeyCode::Mouse0);
    EXPECT_EQ(phases(), "1 0 1");
    EXPECT_EQ(phases(), "0 4 1");
    Press(KeyCode::Mouse0);
    EXPECT_EQ(phases(), "1 0 1") << "a cancelled touch starts again from nothing";
    // The helper is shared, so the button and the simulation are both switched off before another
    // test runs.
    Release(KeyCode::Mouse0);
    helper.isSimulation = false;
}

TEST_F(Input, OnlyAKeysHighestBindingFiresAndNoneOutlivesTheMap) {
    // Sprint and Use compete for E with priorities 5 and -7, while Send has Return to itself. The
    // last argument decides whether a binding still fires when a text field has the focus: it is
    // true for Send alone, so only "chat" is left once the focus is set.
    RunOnClient(R"(
        for _, name in ipairs({ "low", "high", "chat" }) do
            EventManager.AddEventHandle(name, function() print(name) end)
        end
        ScriptApiHelper.ContextService_BindAction(5, "Sprint", "high", false, KeyCode.E, false)
        ScriptApiHelper.ContextService_BindAction(-7, "Use", "low", false, KeyCode.E, false)
        ScriptApiHelper.ContextService_BindAction(-7, "Send", "chat", false, KeyCode.Return, true))");
    const auto tap = [this] {
        for (const KeyCode key : {KeyCode::E, KeyCode::Return}) Press(key);
        // The keys are held for two frames, so a binding that fired again while its key is down
        // would print its name twice.
        const std::string printed = Frame() + Frame();
        ReleaseAll();
        return printed + Frame();
    };
    EXPECT_EQ(tap(), "high|chat");
    // With Sprint gone, Use takes over E. Neither -7 is kept as given: the two remaining bindings
    // read back as -1 and 0.
    EXPECT_EQ(RunOnClient(R"(
        ScriptApiHelper.ContextService_UnbindAction("Sprint")
        local all = ScriptApiHelper.ContextService_GetAllBoundActionInfo()
        print(all[0].priorityLevel .. " " .. all[1].priorityLevel))"),
              "-1 0");
    EXPECT_EQ(tap(), "low|chat");
    EXPECT_EQ(ContextService::Instance().GetFunctionNameByActionName("Use"), std::vector<std::string>{"low"});
    EXPECT_EQ(ContextService::Instance().GetAllFunctionName(), (std::vector<std::string>{"low", "chat"}));
    InputService::Instance().IsInputFiledFocus = true;
    EXPECT_EQ(tap(), "chat");

    QVEntityManager::ClearAllQVEntity();
    EXPECT_TRUE(ContextService::Instance().GetAllBoundActionInfo().empty());
    // With nothing bound the result is no list at all, not an empty one.
    EXPECT_EQ(ContextService::Instance().GetAllFunctionName(), std::nullopt);
}

TEST_F(Input, TheSettingsMenuOverrulesAScriptsLock) {
    using enum MouseService::Request;
    MouseService& mouse = MouseService::ShareInstance();
    mouse.ChangeMouseState(MouseService::Requester::SettingsMenu, Unlock);
    RunOnClient("ScriptApiHelper.QVMouse_EnterMouseLockModeQueue()");
    EXPECT_EQ(input::GetCursorLock(), input::CursorLock::None);

    // The script's request was held back, not dropped: once the menu has no preference, the cursor
    // is locked without the script asking again.
    mouse.ChangeMouseState(MouseService::Requester::SettingsMenu, NoPreference);
    Frame();
    EXPECT_EQ(input::GetCursorLock(), input::CursorLock::Locked);
    EXPECT_FALSE(input::IsCursorVisible());

    RunOnClient("ScriptApiHelper.QVMouse_LeaveMouseLockModeQueue()");
    EXPECT_EQ(input::GetCursorLock(), input::CursorLock::None);
    EXPECT_TRUE(input::IsCursorVisible());
}

TEST_F(Input, OnlyTheEditorHearsOfTheCursorsLock) {
    // Declared before the subscription, so that the counter outlives the handler that refers to
    // it.
    int told = 0;
    const Subscription listening =
        AppEventDispatcher::instance().Add(AppEventID::OnCursorlockStateChange, [&](const EventData&) { ++told; });
    MouseService& mouse = MouseService::ShareInstance();
    mouse.EnterMouseLockMode();
    // Proves that the lock did change, so that the zero below means the client stayed silent.
    ASSERT_EQ(input::GetCursorLock(), input::CursorLock::Locked);
    mouse.LeaveMouseLockMode();
    RunOnClient("ScriptApiHelper.OnCursorlockStateChange()");
    EXPECT_EQ(told, 0);
    RunAs(ApplicationType::Studio);
    // The cursor is already free here, yet leaving is announced all the same. Together with the
    // script's own call that makes two.
    mouse.LeaveMouseLockMode();
    RunOnClient("ScriptApiHelper.OnCursorlockStateChange()");
    EXPECT_EQ(told, 2);
}

TEST_F(Input, AClickTriggerAnswersUnlessSomethingIsInTheWay) {
    LookDownTheZAxis();
    // The 4 that the handlers print is this limit, not the distance to the part, which is 10
    // ahead.
    Spawn<QVClickTrigger>(AddPart(10)).ClickDetector.MaxActivationDistance.Set(4);

    MouseTo({100, 50});
    Press(KeyCode::Mouse1);
    // Kind 1 comes in the frame of the press and kind 2 when the trigger comes under the mouse.
    // Mouse1 stays down for the rest of the test, so kind 1 does not come again.
    EXPECT_EQ(Frame(), "click 1 4|click 2 4");
    const int32_t blocker = AddPart(5).GetGuid();
    // Kind 3 reports that the trigger was lost, with no distance. Over two frames it prints once,
    // so it marks the change and not the state.
    EXPECT_EQ(Frame() + Frame(), "click 3 nil");
    MouseService::ShareInstance().AddFilterInstance(blocker);
    // With the blocker filtered the mouse reaches the trigger behind it again, until the hook
    // below claims that the pointer is over the UI.
    EXPECT_EQ(Frame(), "click 2 4");
    InputHooks::Get().isPointerOverUi = [](auto) { return true; };
    EXPECT_EQ(Frame(), "click 3 nil");
}

/// What scripts are told is under the mouse: the nearest part, seen past the filter and the ignored layers.
TEST_F(Input, TheMouseHitsTheNearestPartPastItsFilterAndTheIgnoredLayers) {
    LookDownTheZAxis();
    QVPart& ignored = AddPart(3);
    ignored.GetGameObject()->SetLayer(LayerDefine::IgnoreCollisionLayer);
    const int32_t near = AddPart(5).GetGuid();
    const int32_t far = AddPart(10).GetGuid();
    MouseTo({100, 50});
    test::StepFrames(2);
    // Steps no frame, so the checks below show that a change of the filter counts from the very
    // next query.
    const auto hit = [&] {
        return RunOnClient(R"(
            local guid, point, normal = ScriptApiHelper.QVMouse_GetMouseHit()
            print(guid, point, normal.z))");
    };
    const auto guidAt = [](int32_t guid, std::string_view rest) { return fmt::format("{}\t{}", guid, rest); };

    // The part at 5 is met at its front face, half a unit nearer, and the normal points back at
    // the camera. The part at 3 is passed over because of its layer.
    EXPECT_EQ(hit(), guidAt(near, "(0, 0, 4.5)\t-1"));
    RunOnClient(fmt::format("ScriptApiHelper.QVMouse_SetFilter({{ {} }})", near));
    EXPECT_EQ(hit(), guidAt(far, "(0, 0, 9.5)\t-1"));
    // Adding keeps the nearer part in the filter as well, so nothing is left to hit and the answer
    // is GUID -1 with a zero point and normal.
    RunOnClient(fmt::format("ScriptApiHelper.QVMouse_AddFilter({})", far));
    EXPECT_EQ(hit(), "-1\t(0, 0, 0)\t0");

    RunOnClient("ScriptApiHelper.QVMouse_SetFilter({})");
    EXPECT_EQ(hit(), guidAt(near, "(0, 0, 4.5)\t-1"));
    QVGameSettingService::map.isShowSetting = true;
    EXPECT_EQ(RunOnClient("print(ScriptApiHelper.QVMouse_IsMouseInGameView())"), "false");
    // The settings map is static, so the flag must be taken back for the checks below and for
    // later tests.
    QVGameSettingService::map.isShowSetting = false;
    QVEntityManager::SetCurSceneType(SERVER_OWNER);
    EXPECT_FALSE(MouseService::IsMouseInGameView());
    QVEntityManager::SetCurSceneType(CLIENT_OWNER);
    EXPECT_TRUE(MouseService::IsMouseInGameView());
}

TEST_F(Input, APartStaysClickableWhileATriggerIsUnderIt) {
    RegisterPartClasses();
    const ClickTriggerService& service = ClickTriggerService::ShareInstance();
    const auto listed = [&](const QVEntity& part) { return service.CheckTriggerParentLisitening(part.GetGuid()); };
    QVPart& a = Spawn<QVPart>(Workspace(CLIENT_OWNER));
    QVPart& b = Spawn<QVPart>(Workspace(CLIENT_OWNER));
    // Two triggers on one part: destroying the first must not unlist the part while the second
    // remains.
    QVClickTrigger& first = Spawn<QVClickTrigger>(a);
    QVClickTrigger& second = Spawn<QVClickTrigger>(a);
    ASSERT_TRUE(listed(a));
    ASSERT_FALSE(listed(b));

    first.Destroy();
    EXPECT_TRUE(listed(a));
    EXPECT_EQ(a.GetChild<QVClickTrigger>(), &second);

    // A move to another parent has to update both ends, unlisting the old part and listing the new
    // one.
    second.SetParent(&b);
    EXPECT_FALSE(listed(a));
    EXPECT_TRUE(listed(b));

    // Asleep, the trigger is still the part's child.
    second.Asleep();
    EXPECT_TRUE(listed(b));

    QVEntityManager::ClearAllQVEntity();
    EXPECT_FALSE(listed(b));
}

}  // namespace
}  // namespace qv
