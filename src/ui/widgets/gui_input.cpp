/*
 * Turns the engine's pointer events and the state of touches into script events for the widget on
 * the same node. Pointer handlers raise the kinds that the widget listens for and then pass the
 * event up to an ancestor. A press on a widget with GuiEvents sets isMone_, and until the release
 * LateUpdate follows the first finger and runs the gesture steps asked for. The press also stores
 * the time by which OnBeginDrag tells a held drag from a quick one, and isDrag_ carries that
 * answer to OnDrag and OnEndDrag.
 */
#include "ui/widgets/gui_input.h"

#include "ui/widgets/button.h"

#include <cmath>
#include <numbers>
#include <optional>

#include "core/object_model/entity_extension.h"
#include "core/object_model/placed/engine_object_factory.h"
#include "engine/input/input.h"
#include "engine/scene/node.h"
#include "engine/tasks/clock.h"
#include "engine/ui/widget_support.h"
#include "scripting/host/events/lua_cmd_service.h"
#include "ui/widgets/base_ui.h"
#include "ui/widgets/button.h"
#include "world/input/input_helper.h"

namespace qv {
namespace {

using Kind = ui::PointerEventKind;
using input::KeyCode;

/// The first finger, as the gestures follow it.
const input::Touch* FirstTouch() {
    return InputHelper::SharedInstance().FindTouch(0);
}

bool OverUi(const input::Touch& touch) {
    return InputHelper::IsPointerOverGameObject(touch.fingerId);
}

ScriptValue::List MouseAt() {
    const Vector2 at = input::MousePosition();
    return {at.x, at.y};
}

/// The GUID of the entity of an event's node, or -1.
int32_t GuidOf(const Handle<Node>& node) {
    const QVEntity* entity = GameObjectExtensions::GetQVEntity(node.Get());
    return entity ? entity->GetGuid() : -1;
}

ScriptValue::List PointerRecord(const ui::PointerEventData& data) {
    return {data.delta,
            data.position,
            GuidOf(data.pointerDrag),
            GuidOf(data.rawPointerPress),
            GuidOf(data.lastPress),
            GuidOf(data.pointerEnter)};
}

/// The input object: where the first finger or the mouse is, and which kind of input went down or up.
ScriptValue::List InputObject(UserInputState state) {
    const InputHelper& touches = InputHelper::SharedInstance();
    Vector3 position = OnScreen(input::MousePosition());
    // None remains when no finger is down on a device with touch or in simulation, and when no
    // mouse button changed in this frame.
    UserInputType type = UserInputType::None;
    if (touches.TouchCount() > 0) {
        // If fingers are counted but the first is not found, the mouse's position stands, and the
        // type is still Touch.
        if (const input::Touch* first = FirstTouch()) position = OnScreen(first->position);
        type = UserInputType::Touch;
    } else if (!input::IsTouchSupported() && !touches.isSimulation) {
        const bool changed = state == UserInputState::Begin;
        const auto went = [&](KeyCode key) { return changed ? input::WentDown(key) : input::WentUp(key); };
        // If several buttons change in the same frame, the left one wins over the right and the
        // right over the middle.
        type = went(KeyCode::Mouse0)   ? UserInputType::MouseButton1
               : went(KeyCode::Mouse1) ? UserInputType::MouseButton2
               : went(KeyCode::Mouse2) ? UserInputType::MouseButton3
                                       : UserInputType::None;
    }
    // Scripts get these values by position. The lists raised for GUIObject_InputChanged keep the
    // same order, with the movement first and the position third, so change them together.
    return {Vector3{}, 0, position, static_cast<int32_t>(state), static_cast<int32_t>(type)};
}

/// The kind of that button: `left` for the left button or the first finger, the next for the right, the one after for
/// the middle. Further fingers press no button.
std::optional<GUI_INPUT_TYPE> ButtonKind(GUI_INPUT_TYPE left, int pointerId) {
    // Id -1 and the first finger's 0 give an offset of 0, -2 gives 1 and -3 gives 2, while a
    // second finger's 1 is refused. The sum works only as long as the right and middle kinds
    // directly follow the left one in the enum, for down, up and click alike.
    if (pointerId < -3 || pointerId > 0) return std::nullopt;
    const int32_t offset = pointerId == -2 ? 1 : pointerId == -3 ? 2 : 0;
    return static_cast<GUI_INPUT_TYPE>(left + offset);
}

}  // namespace

void InputCallBackBehaviour::EnsureOn(QVBaseUi& widget) {
    Node* node = widget.GetGameObject();
    if (!node) return;
    // Repeated calls leave one component on the node, and a disabled one is switched on again.
    node->GetOrAddComponent<InputCallBackBehaviour>().SetEnabled(true);
}

// The widget is looked up anew on each call and not kept. Null means that the node has no entity
// or one that is no widget, so callers must test it.
QVBaseUi* InputCallBackBehaviour::Widget() const {
    QVEntity* entity = GameObjectExtensions::GetQVEntity(&GetNode());
    return entity ? entity->As<QVBaseUi>() : nullptr;
}

bool InputCallBackBehaviour::Listening(GUI_INPUT_TYPE type) const {
    const QVBaseUi* widget = Widget();
    return widget && widget->CheckIfEventListening(type);
}

// Raise does not ask whether the widget listens; callers do that first, or use RaiseIfListening.
void InputCallBackBehaviour::Raise(GUI_INPUT_TYPE type, ScriptValue::List values) const {
    const QVBaseUi* widget = Widget();
    if (!widget) return;
    LuaCmdService::CallLuaEvent(CLIENT_OWNER, LuaCmdService::OnlyEventType, "QVEVENT_GUI_INPUT", type,
                                widget->GetGuid(), std::move(values));
}

void InputCallBackBehaviour::RaiseIfListening(GUI_INPUT_TYPE type, ScriptValue::List values) const {
    if (Listening(type)) Raise(type, std::move(values));
}

// Up to the first widget that the pointer operates, but never past the game's interface folder.
void InputCallBackBehaviour::Transmit(Kind kind, ui::PointerEventData& data) const {
    const QVBaseUi* widget = Widget();
    // The walk starts at the parent, as the widget itself has just handled the event.
    for (QVEntity* above = widget ? widget->GetParent() : nullptr; above; above = above->GetParent()) {
        if (above->IsKindOf(QVGameUIIndex)) return;
        const auto* target = above->As<QVBaseUi>();
        // Ancestors that are no widgets, or whose isNeedDone is off, are passed over. The first
        // one that qualifies ends the walk, even if it has no node to deliver to.
        if (!target || !target->isNeedDone) continue;
        if (Node* node = target->GetGameObject()) ui::DeliverPointerEvent(*node, kind, data);
        return;
    }
}

bool InputCallBackBehaviour::InScrollView() const {
    const QVBaseUi* widget = Widget();
    return widget &&
           widget->GetCurAncestry([](QVEntity& ancestor) { return ancestor.IsKindOf(QVUiScrollRectIndex); }) != nullptr;
}

QVUiButton* InputCallBackBehaviour::ListeningButton(GUI_INPUT_TYPE type) const {
    QVBaseUi* widget = Widget();
    // The native callbacks of a button thus depend on the same listening test as the script events
    // beside them.
    return widget && widget->CheckIfEventListening(type) ? widget->As<QVUiButton>() : nullptr;
}

void InputCallBackBehaviour::OnPointerEnter(ui::PointerEventData& data) {
    RaiseIfListening(GUIObject_MouseEnter, MouseAt());
    if (auto* button = ListeningButton(GUIObject_MouseEnter); button && button->OnMouseEnter)
        button->OnMouseEnter(*button);
    RaiseIfListening(GUI_OnPointerEnter, PointerRecord(data));
    // The event goes up whether or not this widget listened, so an ancestor can react to a pointer
    // over its child.
    Transmit(Kind::Enter, data);
}

void InputCallBackBehaviour::OnPointerExit(ui::PointerEventData& data) {
    RaiseIfListening(GUIObject_MouseLeave, MouseAt());
    if (auto* button = ListeningButton(GUIObject_MouseLeave); button && button->OnMouseLeave)
        button->OnMouseLeave(*button);
    RaiseIfListening(GUI_OnPointerExit, PointerRecord(data));
    Transmit(Kind::Exit, data);
}

void InputCallBackBehaviour::OnPointerDown(ui::PointerEventData& data) {
    // Without GuiEvents the press leaves isMone_ alone, so LateUpdate has no gestures to follow
    // here, and the event is merely passed on.
    if (const QVBaseUi* widget = Widget(); widget && widget->GuiEvents) {
        isMone_ = true;
        // A new press starts as no drag; OnBeginDrag decides from the time stored below. The
        // unscaled clock keeps that decision independent of the game's time scale.
        isDrag_ = false;
        inputBeginTime_ = Clock::UnscaledTime();
        if (const auto button = ButtonKind(GUIBUTTON_MouseLeftButtonDown, data.pointerId))
            RaiseIfListening(*button, MouseAt());
        RaiseIfListening(GUIObject_InputBegan, InputObject(UserInputState::Begin));
        RaiseIfListening(GUI_OnPointerDown, PointerRecord(data));
    }
    Transmit(Kind::Down, data);
}

void InputCallBackBehaviour::OnPointerUp(ui::PointerEventData& data) {
    if (const QVBaseUi* widget = Widget(); widget && widget->GuiEvents) {
        // This stops the steps in LateUpdate. isDrag_ stays as it is because OnEndDrag still reads
        // it; the next press clears it.
        isMone_ = false;
        if (const auto button = ButtonKind(GUIBUTTON_MouseLeftButtonUp, data.pointerId))
            RaiseIfListening(*button, MouseAt());
        RaiseIfListening(GUIObject_InputEnded, InputObject(UserInputState::End));
        RaiseIfListening(GUI_OnPointerUp, PointerRecord(data));
    }
    Transmit(Kind::Up, data);
}

// A finger's tap is no click of a button.
void InputCallBackBehaviour::OnPointerClick(ui::PointerEventData& data) {
    if (const auto button = ButtonKind(GUIBUTTON_MouseLeftButtonClick, data.pointerId); button && data.pointerId < 0) {
        RaiseIfListening(*button, MouseAt());
    }
    Transmit(Kind::Click, data);
}

void InputCallBackBehaviour::OnScroll(ui::PointerEventData& data) {
    const float scroll = data.scrollDelta.y;
    RaiseIfListening(scroll > 0 ? GUIObject_MouseWheelForward : GUIObject_MouseWheelBackward, MouseAt());
    // The wheel's step travels in z of the first value: a scroll of 1 gives (0, 0, 1).
    RaiseIfListening(GUIObject_InputChanged, {Vector3{0, 0, scroll}, 0, OnScreen(input::MousePosition()), 1, 3});
    Transmit(Kind::Scroll, data);
}

void InputCallBackBehaviour::OnBeginDrag(ui::PointerEventData& data) {
    // Only a drag that starts more than kCanDragTime after the press counts as held. A quicker one
    // raises neither GUI_OnBeginDrag nor GUI_OnEndDrag.
    if (Clock::UnscaledTime() - inputBeginTime_ > kCanDragTime) isDrag_ = true;
    if (isDrag_) RaiseIfListening(GUI_OnBeginDrag, PointerRecord(data));
    // Stored for OnDrag, which has to know whether this drag began inside a scroll view.
    isScrollViewDrag_ = InScrollView();
    Transmit(Kind::BeginDrag, data);
}

// Inside a scroll view a drag that follows the press at once scrolls the view; a later one moves only this.
void InputCallBackBehaviour::OnDrag(ui::PointerEventData& data) {
    // A quick drag in a scroll view is passed up here and not reported. A held one there is
    // reported and not passed up, so the view stays still. Outside a scroll view a drag is
    // reported and then passed up by the last line, whose test keeps a quick drag in a view from
    // being delivered twice.
    if (isScrollViewDrag_ && !isDrag_) {
        Transmit(Kind::Drag, data);
    } else {
        RaiseIfListening(GUI_OnDrag, PointerRecord(data));
    }
    if (!InScrollView()) Transmit(Kind::Drag, data);
}

void InputCallBackBehaviour::OnDrop(ui::PointerEventData& data) {
    RaiseIfListening(GUI_OnDrop, PointerRecord(data));
    Transmit(Kind::Drop, data);
}

void InputCallBackBehaviour::OnEndDrag(ui::PointerEventData& data) {
    // The flag is cleared as the end is raised, so one held drag reports its end once.
    if (Listening(GUI_OnEndDrag) && isDrag_) {
        isDrag_ = false;
        Raise(GUI_OnEndDrag, PointerRecord(data));
    }
    Transmit(Kind::EndDrag, data);
}

void InputCallBackBehaviour::LateUpdate() {
    const QVBaseUi* widget = Widget();
    // Gestures run only between a press on this widget and its release.
    if (!isMone_ || !widget) return;
    const input::Touch* first = InputHelper::SharedInstance().TouchCount() > 0 ? FirstTouch() : nullptr;
    // This comes before the steps, which read the start position, start time and state that it
    // records.
    if (first) FollowTouch(*first);
    if (!widget->GuiEvents) return;
    // Each step at most once a frame, in the order in which the kinds were first asked for.
    bool pressed = false, longPressed = false, panned = false, pinched = false, swiped = false, tapped = false;
    // The exchange sets the flag and returns its old value, so the first call yields true and
    // later ones false. A widget that listens for both pinch and rotate therefore runs PinchStep
    // once, and that call serves both kinds.
    const auto once = [](bool& done) { return !std::exchange(done, true); };
    for (const int32_t type : *widget->GuiEvents) {
        switch (type) {
            case GUIBUTTON_MouseLeftButtonPress:
            case GUIBUTTON_MouseRightButtonPress:
            case GUIBUTTON_MouseScrollPress:
            case GUIObject_InputChanged:
                if (once(pressed)) PressStep();
                break;
            case GUIObject_TouchLongPress:
                // `first` is tested before `once`, so without a finger the step is neither run nor
                // marked as done.
                if (first && once(longPressed)) LongPressStep(*first);
                break;
            case GUIObject_TouchPan:
                if (first && once(panned)) PanStep(*first);
                break;
            case GUIObject_TouchPinch:
            case GUIObject_TouchRotate:
                if (once(pinched)) PinchStep();
                break;
            case GUIObject_TouchSwipe:
                if (first && once(swiped)) SwipeStep(*first);
                break;
            case GUIObject_TouchTap:
                if (first && once(tapped)) TapStep(*first);
                break;
            default: break;
        }
    }
}

void InputCallBackBehaviour::FollowTouch(const input::Touch& first) {
    switch (first.phase) {
        case input::TouchPhase::Began:
            // Arms the long press for this touch; LongPressStep disarms it after one try, and a
            // cancelled touch does so too.
            newTouch_ = true;
            touchTime_ = Clock::UnscaledTime();
            touchStartPosition_ = first.position;
            touchState_ = UserInputState::Begin;
            break;
        case input::TouchPhase::Moved:
            touchState_ = UserInputState::Change;
            RaiseIfListening(GUIObject_InputChanged,
                             {OnScreen(first.deltaPosition), 0, OnScreen(first.position), 1, 5});
            break;
        case input::TouchPhase::Ended: touchState_ = UserInputState::End; break;
        case input::TouchPhase::Canceled: newTouch_ = false; break;
        default: break;
    }
}

// Fingers, and the mouse standing in for one, report their own steps.
void InputCallBackBehaviour::PressStep() {
    const InputHelper& touches = InputHelper::SharedInstance();
    if (input::IsTouchSupported() || touches.isSimulation || touches.TouchCount() > 0) return;
    // None is sent when no button is held. With several held, only the first of left, right and
    // middle is reported.
    int32_t button = static_cast<int32_t>(UserInputType::None);
    if (input::IsHeld(KeyCode::Mouse0)) {
        Raise(GUIBUTTON_MouseLeftButtonPress, MouseAt());
        button = 0;
    } else if (input::IsHeld(KeyCode::Mouse1)) {
        Raise(GUIBUTTON_MouseRightButtonPress, MouseAt());
        button = 1;
    } else if (input::IsHeld(KeyCode::Mouse2)) {
        Raise(GUIBUTTON_MouseScrollPress, MouseAt());
        button = 2;
    }
    RaiseIfListening(GUIObject_InputChanged, {Vector3{}, 0, OnScreen(input::MousePosition()), 1, button});
}

void InputCallBackBehaviour::LongPressStep(const input::Touch& first) {
    // The time counts from the touch's start, and exactly one second is not enough: a finger that
    // landed at 10.0 and rests at 11.2 qualifies, even if it moved in between.
    if (first.phase != input::TouchPhase::Stationary || !newTouch_ || Clock::UnscaledTime() - touchTime_ <= 1.0) {
        return;
    }
    // Disarmed before the test for the interface, so a finger that is not over it at this moment
    // gets no second try.
    newTouch_ = false;
    if (!OverUi(first)) return;
    touchState_ = UserInputState::Change;
    Raise(GUIObject_TouchLongPress, {OnScreen(first.position), 1});
}

void InputCallBackBehaviour::PanStep(const input::Touch& first) {
    if (first.phase != input::TouchPhase::Moved || !OverUi(first)) return;
    Raise(GUIObject_InputChanged, {OnScreen(first.deltaPosition), 0, OnScreen(first.position), 1, 5});
    // A move of 12 pixels in 0.02 seconds gives 600 pixels a second. A time of 0 gives no speed,
    // which avoids a division by zero.
    const Vector2 speed = first.deltaTime > 0 ? first.deltaPosition / first.deltaTime : Vector2{};
    Raise(GUIObject_TouchPan,
          {OnScreen(first.deltaPosition), OnScreen(first.position - touchStartPosition_), OnScreen(speed), 1});
}

void InputCallBackBehaviour::PinchStep() {
    const InputHelper& touches = InputHelper::SharedInstance();
    const input::Touch* a = touches.FindTouch(0);
    const input::Touch* b = touches.FindTouch(1);
    if (touches.TouchCount() < 2 || !a || !b) return;
    // The landing of the second finger fixes the reference for both. Later frames compare with it
    // and not with the frame before, so scale and angle are totals since that landing.
    if (b->phase == input::TouchPhase::Began) {
        oldTouch1_ = *a;
        oldTouch2_ = *b;
        return;
    }
    const bool moved = a->phase == input::TouchPhase::Moved || b->phase == input::TouchPhase::Moved;
    // Movement of either finger is enough, but just the first has to be over the interface.
    if (!moved || !OverUi(*a)) return;
    const ScriptValue::List positions{OnScreen(a->position), OnScreen(b->position)};
    const float before = (oldTouch2_.position - oldTouch1_.position).Magnitude();
    const float now = (b->position - a->position).Magnitude();
    const float seconds = b->deltaTime;
    if (Listening(GUIObject_TouchPinch)) {
        // Fingers that landed 100 pixels apart and are now 150 apart give a scale of 1.5. If they
        // landed on the same point the scale is 1, as there is no distance to divide by.
        const float scale = before > 0 ? now / before : 1;
        Raise(GUIObject_TouchPinch,
              {positions, scale, seconds > 0 ? (before - now) / seconds : 0, static_cast<int32_t>(touchState_)});
    }
    if (Listening(GUIObject_TouchRotate)) {
        const Vector2 from = oldTouch2_.position - oldTouch1_.position;
        const Vector2 to = b->position - a->position;
        // The cross and dot products give the signed angle between the two lines, from -180 to 180
        // degrees. From (1, 0) to (0, 1) the cross product is 1 and the dot product 0, which makes
        // 90. Beyond half a turn the sign flips.
        const float angle = std::atan2(from.x * to.y - from.y * to.x, from.x * to.x + from.y * to.y) *
                            (180 / std::numbers::pi_v<float>);
        Raise(GUIObject_TouchRotate,
              {positions, angle, seconds > 0 ? angle / seconds : 0, static_cast<int32_t>(touchState_)});
    }
}

void InputCallBackBehaviour::SwipeStep(const input::Touch& first) {
    const Vector2 delta = first.deltaPosition;
    // Movement of one pixel or less in a frame is taken as jitter and raises nothing.
    if (delta.SqrMagnitude() <= 1.0f || !OverUi(first)) return;
    if (first.phase == input::TouchPhase::Moved) {
        // On a diagonal the last direction stays.
        if (std::abs(delta.x) > std::abs(delta.y)) {
            // The larger axis decides: (3, -1) is right and (-2, 5) is up, while (2, 2) keeps the
            // direction of an earlier frame.
            touchMoveDir_ = delta.x > 0 ? TouchMoveDir::right : TouchMoveDir::left;
        } else if (std::abs(delta.x) < std::abs(delta.y)) {
            touchMoveDir_ = delta.y > 0 ? TouchMoveDir::up : TouchMoveDir::down;
        }
    } else if (first.phase == input::TouchPhase::Ended) {
        touchMoveDir_ = TouchMoveDir::idle;
    }
    Raise(GUIObject_TouchSwipe, {static_cast<int32_t>(touchMoveDir_), InputHelper::SharedInstance().TouchCount()});
}

void InputCallBackBehaviour::TapStep(const input::Touch& first) {
    // A tap is reported as the finger lands, not as it lifts, so the same touch can still become a
    // long press or a pan. A second finger, or the second tap of a double tap with its count of 2,
    // is left out.
    if (InputHelper::SharedInstance().TouchCount() != 1 || first.phase != input::TouchPhase::Began ||
        first.tapCount != 1 || !OverUi(first)) {
        return;
    }
    Raise(GUIObject_TouchTap, {OnScreen(first.position)});
}

}  // namespace qv
