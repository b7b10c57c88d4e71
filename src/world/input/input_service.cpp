/*
 * Polls keys, mouse and touches once a frame and passes what it finds to InputEvents, to click
 * triggers and, for the wheel's zoom and the end of a hover, to Lua events. InputEventsUpdate sets
 * the order: older gestures and wheel zoom, the refresh of InputHelper, then touches, keys, mouse
 * and the bindings of ContextService. The mouse position of the previous pass is shared state:
 * movement and drag are measured against it, so it is replaced only at the end of the mouse step.
 */
#include "world/input/input_service.h"

#include "core/runtime/app_service.h"
#include "engine/input/input.h"
#include "resources/store/per_run.h"
#include "scripting/host/events/lua_cmd_service.h"
#include "world/input/click_trigger.h"
#include "world/input/context_service.h"
#include "world/input/input_events.h"
#include "world/input/input_helper.h"
#include "world/input/input_hooks.h"
#include "world/input/mouse_service.h"

namespace qv {
namespace {

using input::KeyCode;

// One row of the button table: the key to poll, the type to report and the events for its three
// states. An empty `click` keeps a button away from click triggers, as with the middle one.
struct MouseButton {
    KeyCode key;
    UserInputType type;
    INPUT_SERVICE_ENUM down, up, held;
    std::optional<CLICKTRIGGER_ENUM> click;
};

constexpr MouseButton kMouseButtons[] = {
    {KeyCode::Mouse0, UserInputType::MouseButton1, INPUT_MOUSE_LEFTBUTTONDOWN, INPUT_MOUSE_LEFTBUTTONUP,
     INPUT_MOUSE_LEFTBUTTONPRESS, CLICKTRIGGER_MOUSECLICK},
    {KeyCode::Mouse1, UserInputType::MouseButton2, INPUT_MOUSE_RIGHTBUTTONDOWN, INPUT_MOUSE_RIGHTBUTTONUP,
     INPUT_MOUSE_RIGHTBUTTONPRESS, CLICKTRIGGER_MOUSERIGHTCLICK},
    {KeyCode::Mouse2, UserInputType::MouseButton3, INPUT_MOUSE_SCROLLBUTTONDOWN, INPUT_MOUSE_SCROLLBUTTONUP,
     INPUT_MOUSE_SCROLLBUTTONPRESS, std::nullopt},
};

/// Calls `action` for each button that passes the test, and gives the type of the last of them.
std::optional<UserInputType> ForEachButton(bool (*test)(KeyCode), const auto& action) {
    // When several buttons pass in one frame, each gets its own action, but the caller raises a
    // single state event for the lowest row of the table: left and right together report
    // MouseButton2.
    std::optional<UserInputType> last;
    for (const MouseButton& button : kMouseButtons) {
        if (!test(button.key)) continue;
        action(button);
        last = button.type;
    }
    return last;
}

// In Studio the scene view flag alone decides. In the client the wheel is refused while the
// pointer is over something the helper reports, and other app types get no zoom.
bool IsWheelOverGame() {
    if (CoreFunction::IsStudioAppType()) return InputHooks::Get().isStudioPlayingInSceneView;
    return CoreFunction::IsClientAppType() && !InputHelper::IsPointerOverGameObject(InputHelper::kMousePointer);
}

void RaiseWheelZoom() {
    const float notches = input::ScrollDelta().y;
    if (notches == 0 || !QVAppService::sharedInstance().IsActive || !IsWheelOverGame()) return;
    // Two notches forward at the default sensitivity of 0.35 give 0.7, and two backward give -0.7.
    // The same value goes out by both routes below.
    const float zoom = notches * MouseService::ShareInstance().PCYSencitivity;
    InputEvents::SendInputServiceEvents(INPUT_ZOOM, {zoom});
    LuaCmdService::CallLuaEvent(CLIENT_OWNER, LuaCmdService::OnlyEventType, kCameraZoomed, zoom);
}

}  // namespace

InputService& InputService::Instance() {
    return PerRun<InputService>();
}

bool InputService::IsMouseInGameView() {
    if (!CoreFunction::IsStudioAppType()) return true;
    const Vector2 point = input::MousePosition();
    const Rect view = InputHooks::Get().GameView();
    return point.x >= view.x && point.x <= view.Max().x && point.y >= view.y && point.y <= view.Max().y;
}

void InputService::InputEventsUpdate(int32_t owner) {
    // Before the refresh, so that it follows the touches of the last frame.
    DeprecateUpdate();
    // The steps below read the refreshed touches, so this has to come before TouchEventsUpdate and
    // before the touch count test in RaiseButtonsHeld.
    InputHelper::SharedInstance().Update();
    TouchEventsUpdate();
    KeyEventsUpdate();
    MouseEventsUpdate(owner);
    ContextService::Instance().Update(IsInputFiledFocus);
}

void InputService::DeprecateUpdate() {
    // A desktop has no touches of its own: only the mouse standing in for a finger gives them.
    if (InputHelper::SharedInstance().isSimulation) gestures_.UpdateDragAndZoom();
    RaiseWheelZoom();
}

void InputService::TouchEventsUpdate() {
    if (!Events.IsAnyListened() || InputHelper::SharedInstance().TouchCount() == 0) return;
    if (CoreFunction::IsStudioRunPlay() || CoreFunction::IsClientAppType()) gestures_.Update();
}

void InputService::KeyEventsUpdate() {
    // Unread, the queue is simply dropped with the frame.
    if (!Events.IsAnyListened() || CoreFunction::IsGameServer()) return;
    using Kind = input::KeyboardEvent::Kind;
    for (const input::KeyboardEvent& event : input::KeyboardEvents()) {
        if (event.kind == Kind::KeyUp) {
            ProcessInput_KeyUp(event);
        } else if (event.kind == Kind::KeyDown) {
            // Only a press switches the input type here, and it does so before its own event goes
            // out; a release leaves the type alone.
            Events.SetInputType(UserInputType::KeyBoard);
            ProcessInput_KeyDown(event);
        }
    }
}

void InputService::ProcessInput_KeyDown(const input::KeyboardEvent& event) const {
    const auto key = static_cast<int32_t>(event.key);
    // A KeyDown for a key that went down in an earlier frame fails this test and, while the key is
    // still held, is reported as Change below.
    if (Events.CheckIfEventListening(INPUT_INPUT_BEGIN) && input::WentDown(event.key)) {
        Events.RaiseInput(UserInputState::Begin, UserInputType::KeyBoard, {}, {}, key);
    } else if (input::IsHeld(event.key)) {
        Events.RaiseInput(UserInputState::Change, UserInputType::KeyBoard, {}, {}, key);
    }
}

void InputService::ProcessInput_KeyUp(const input::KeyboardEvent& event) const {
    // Joystick buttons, from 330 on, end nothing.
    if (event.key < KeyCode::JoystickButton0) {
        Events.RaiseInput(UserInputState::End, UserInputType::KeyBoard, {}, {}, static_cast<int32_t>(event.key));
    }
}

void InputService::MouseEventsUpdate(int32_t owner) {
    const Vector2 position = input::MousePosition();
    RaiseButtonsDown(owner);
    RaiseButtonsHeld();
    RaiseButtonsUp();
    // Needs the position of the last pass, as does the drag distance in RaiseButtonsHeld, so
    // lastMousePosition_ must not be updated any earlier than the end of this method.
    if (!Approximately(position, lastMousePosition_)) Events.Raise(INPUT_MOUSE_MOVE);
    if (const Vector2 scroll = input::ScrollDelta(); scroll != Vector2{}) {
        Events.Raise(INPUT_MOUSE_SCROLL);
        Events.Raise(scroll.y > 0 ? INPUT_MOUSE_WHEELFORWARD : INPUT_MOUSE_WHEELBACKWARD);
    }
    MouseService::ShareInstance().ProcessMouseCursor();
    UpdateHover(owner);

    const bool isInside = IsMouseInGameView();
    // The difference has to be taken before the position is overwritten: moving from x 100 to 130
    // gives 30, while the reverse order would give 0.
    mouseDelta_ = isInside ? position - lastMousePosition_ : Vector2{};
    lastMousePosition_ = isInside ? position : Vector2{};
}

void InputService::RaiseButtonsDown(int32_t owner) {
    const auto last = ForEachButton(input::WentDown, [&](const MouseButton& button) {
        Events.SetInputType(button.type);
        Events.Raise(button.down);
        // The search for a trigger runs per button and only where the row has a click event, so
        // the middle button costs none.
        const QVClickTrigger* trigger = button.click ? QVClickTrigger::UnderMouse(owner) : nullptr;
        if (trigger) trigger->SendClickTriggerEvents(*button.click);
    });
    if (last) Events.RaiseInput(UserInputState::Begin, *last, input::MousePosition(), {});
}

void InputService::RaiseButtonsHeld() const {
    const InputHelper& touches = InputHelper::SharedInstance();
    // Held buttons are reported only where the mouse is purely a mouse. Touch support, simulation
    // or a finger on the screen silences both the held events and the Change event.
    if (input::IsTouchSupported() || touches.isSimulation || touches.TouchCount() > 0) return;
    const auto last = ForEachButton(input::IsHeld, [&](const MouseButton& button) { Events.Raise(button.held); });
    const Vector2 position = input::MousePosition();
    // The drag runs from the last pass to now: from (100, 50) to (104, 53) it is (4, 3).
    if (last) Events.RaiseInput(UserInputState::Change, *last, position, position - lastMousePosition_);
}

void InputService::RaiseButtonsUp() {
    const auto last = ForEachButton(input::WentUp, [&](const MouseButton& button) {
        Events.SetInputType(button.type);
        Events.Raise(button.up);
    });
    if (last) Events.RaiseInput(UserInputState::End, *last, input::MousePosition(), {});
}

void InputService::UpdateHover(int32_t owner) {
    const QVClickTrigger* trigger = QVClickTrigger::UnderMouse(owner);
    // The exchange stores the new state and yields the old one, so the hover-over event goes out
    // once, in the first frame without a trigger, while the hover event repeats in each frame that
    // has one. Passing straight from one trigger to another raises only hover events.
    const bool wasHovering = std::exchange(isHovering_, trigger != nullptr);
    if (trigger) {
        trigger->SendClickTriggerEvents(CLICKTRIGGER_MOUSEHOVER);
    } else if (wasHovering) {
        LuaCmdService::CallLuaEvent(CLIENT_OWNER, LuaCmdService::OnlyEventType, QVClickTrigger::kEvent,
                                    CLICKTRIGGER_MOUSEHOVEROVER);
    }
}

}  // namespace qv
