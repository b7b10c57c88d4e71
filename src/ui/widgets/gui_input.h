#pragma once

#include <cstdint>

#include "engine/input/touch.h"
#include "engine/scene/behaviour.h"
#include "engine/ui/pointer_events.h"
#include "world/input/input_events.h"

namespace qv {

class QVBaseUi;
class QVUiButton;
namespace ui {
enum class PointerEventKind : int32_t;
}

/// The kinds of pointer and touch input that a widget reports to the client's scripts, as "QVEVENT_GUI_INPUT" with
/// the kind, the widget's GUID and a list of values, once a script has asked for that kind. Scripts know the numbers.
enum GUI_INPUT_TYPE : int32_t {
    GUIBUTTON_MouseLeftButtonDown = 0,
    GUIBUTTON_MouseRightButtonDown = 1,
    GUIBUTTON_MouseScrollDown = 2,
    GUIBUTTON_MouseLeftButtonUp = 3,
    GUIBUTTON_MouseRightButtonUp = 4,
    GUIBUTTON_MouseScrollUp = 5,
    GUIBUTTON_MouseLeftButtonPress = 6,
    GUIBUTTON_MouseRightButtonPress = 7,
    GUIBUTTON_MouseScrollPress = 8,
    GUIBUTTON_MouseLeftButtonClick = 9,
    GUIBUTTON_MouseRightButtonClick = 10,
    GUIBUTTON_MouseScrollClick = 11,
    GUIObject_MouseEnter = 12,
    GUIObject_MouseLeave = 13,
    /// Never raised.
    GUIObject_MouseMoved = 14,
    GUIObject_MouseWheelBackward = 15,
    GUIObject_MouseWheelForward = 16,
    GUIObject_TouchLongPress = 17,
    GUIObject_TouchPan = 18,
    GUIObject_TouchPinch = 19,
    GUIObject_TouchRotate = 20,
    GUIObject_TouchSwipe = 21,
    GUIObject_TouchTap = 22,
    GUIObject_InputBegan = 23,
    GUIObject_InputChanged = 24,
    GUIObject_InputEnded = 25,
    GUI_OnBeginDrag = 26,
    GUI_OnDrag = 27,
    GUI_OnDrop = 28,
    GUI_OnEndDrag = 29,
    GUI_OnPointerDown = 30,
    GUI_OnPointerEnter = 31,
    GUI_OnPointerExit = 32,
    GUI_OnPointerUp = 33,
};

/// Sits on the node of a widget that listens, reports what the pointer and the fingers do to it, follows the
/// gestures of a press until it ends, and hands every pointer event on to the nearest widget above that the pointer
/// operates, so that a listening picture inside a button does not keep the button's clicks from it.
class InputCallBackBehaviour final : public Behaviour,
                                     public ui::PointerEnterHandler,
                                     public ui::PointerExitHandler,
                                     public ui::PointerDownHandler,
                                     public ui::PointerUpHandler,
                                     public ui::PointerClickHandler,
                                     public ui::ScrollHandler,
                                     public ui::BeginDragHandler,
                                     public ui::DragHandler,
                                     public ui::DropHandler,
                                     public ui::EndDragHandler {
public:
    /// Makes sure that the widget's node carries an enabled one. Nothing for a widget without a node.
    static void EnsureOn(QVBaseUi& widget);

    void OnPointerEnter(ui::PointerEventData& data) override;
    void OnPointerExit(ui::PointerEventData& data) override;
    void OnPointerDown(ui::PointerEventData& data) override;
    void OnPointerUp(ui::PointerEventData& data) override;
    void OnPointerClick(ui::PointerEventData& data) override;
    void OnScroll(ui::PointerEventData& data) override;
    void OnBeginDrag(ui::PointerEventData& data) override;
    void OnDrag(ui::PointerEventData& data) override;
    void OnDrop(ui::PointerEventData& data) override;
    void OnEndDrag(ui::PointerEventData& data) override;

    /// Less time than this, in seconds, between a press and a drag leaves the drag to a scroll view around it.
    static constexpr double kCanDragTime = 0.1;

private:
    /// After the updates, so that the frame's touches have been taken in.
    void LateUpdate() override;

    QVBaseUi* Widget() const;
    bool Listening(GUI_INPUT_TYPE type) const;
    void Raise(GUI_INPUT_TYPE type, ScriptValue::List values) const;
    void RaiseIfListening(GUI_INPUT_TYPE type, ScriptValue::List values) const;
    /// The button that this behaviour serves when it listens for `type`, else null.
    QVUiButton* ListeningButton(GUI_INPUT_TYPE type) const;
    void Transmit(ui::PointerEventKind kind, ui::PointerEventData& data) const;
    bool InScrollView() const;

    void FollowTouch(const input::Touch& first);
    void PressStep();
    void LongPressStep(const input::Touch& first);
    void PanStep(const input::Touch& first);
    void PinchStep();
    void SwipeStep(const input::Touch& first);
    void TapStep(const input::Touch& first);

    bool isMone_ = false;
    UserInputState touchState_ = UserInputState::None;
    bool newTouch_ = false;
    double touchTime_ = 0;
    Vector2 touchStartPosition_;
    TouchMoveDir touchMoveDir_ = TouchMoveDir::idle;
    input::Touch oldTouch1_;
    input::Touch oldTouch2_;
    double inputBeginTime_ = 0;
    bool isDrag_ = false;
    bool isScrollViewDrag_ = false;
};

}  // namespace qv
