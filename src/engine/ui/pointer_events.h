#pragma once

#include <vector>

#include "engine/math/vector3.h"
#include "engine/scene/handle.h"
#include "engine/scene/node.h"

namespace qv::ui {

class Canvas;
class Graphic;

/// What a pointer ray hit.
struct RaycastResult {
    Handle<Node> node;
    Handle<Graphic> graphic;
    Handle<Canvas> canvas;
    Vector3 worldPosition;
    Vector2 screenPosition;
    float distance = 0;  ///< Along the ray; 0 on screen canvases.

    bool IsValid() const { return static_cast<bool>(node); }
};

/// What every event carries.
struct BaseEventData {
    /// Set by a handler that has dealt with the event, so that the system does no more with it.
    bool used = false;
    Handle<Node> selected;
};

/// The state of one pointer as the handlers see it. Pointer ids: -1, -2 and -3 are the left, right and middle mouse
/// buttons; touches count from 0.
struct PointerEventData : BaseEventData {
    enum class Button { Left, Right, Middle };

    int pointerId = -1;
    Button button = Button::Left;
    Vector2 position;  ///< Pixels from the bottom left of the screen.
    Vector2 delta;     ///< Since the last event of this pointer.
    Vector2 pressPosition;
    Vector2 scrollDelta;    ///< In notches, y away from the user.
    double clickTime = -1;  ///< Of the last click, in seconds of the clock.
    int clickCount = 0;
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;
    Handle<Node> pointerEnter;
    Handle<Node> pointerPress;     ///< The node that took the press: a press, click or drag handler.
    Handle<Node> rawPointerPress;  ///< The node that the press hit, handler or not.
    Handle<Node> lastPress;
    Handle<Node> pointerDrag;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    /// The nodes that the pointer is over, from the deepest up.
    std::vector<Handle<Node>> hovered;

    bool IsPointerMoving() const { return delta.SqrMagnitude() > 0; }
};

enum class MoveDirection { Left, Up, Right, Down, None };

/// A step of keyboard or pad navigation.
struct AxisEventData : BaseEventData {
    Vector2 moveVector;
    MoveDirection moveDir = MoveDirection::None;
};

// Components take the events that they implement. The event system calls them on the node that an event is meant for,
// or on the nearest node above it that has a handler of that kind.
// clang-format off
struct PointerEnterHandler { virtual void OnPointerEnter(PointerEventData&) = 0; protected: ~PointerEnterHandler() = default; };
struct PointerExitHandler { virtual void OnPointerExit(PointerEventData&) = 0; protected: ~PointerExitHandler() = default; };
struct PointerDownHandler { virtual void OnPointerDown(PointerEventData&) = 0; protected: ~PointerDownHandler() = default; };
struct PointerUpHandler { virtual void OnPointerUp(PointerEventData&) = 0; protected: ~PointerUpHandler() = default; };
struct PointerClickHandler { virtual void OnPointerClick(PointerEventData&) = 0; protected: ~PointerClickHandler() = default; };
struct InitializePotentialDragHandler { virtual void OnInitializePotentialDrag(PointerEventData&) = 0; protected: ~InitializePotentialDragHandler() = default; };
struct BeginDragHandler { virtual void OnBeginDrag(PointerEventData&) = 0; protected: ~BeginDragHandler() = default; };
struct DragHandler { virtual void OnDrag(PointerEventData&) = 0; protected: ~DragHandler() = default; };
struct EndDragHandler { virtual void OnEndDrag(PointerEventData&) = 0; protected: ~EndDragHandler() = default; };
struct DropHandler { virtual void OnDrop(PointerEventData&) = 0; protected: ~DropHandler() = default; };
struct ScrollHandler { virtual void OnScroll(PointerEventData&) = 0; protected: ~ScrollHandler() = default; };
struct UpdateSelectedHandler { virtual void OnUpdateSelected(BaseEventData&) = 0; protected: ~UpdateSelectedHandler() = default; };
struct SelectHandler { virtual void OnSelect(BaseEventData&) = 0; protected: ~SelectHandler() = default; };
struct DeselectHandler { virtual void OnDeselect(BaseEventData&) = 0; protected: ~DeselectHandler() = default; };
struct MoveHandler { virtual void OnMove(AxisEventData&) = 0; protected: ~MoveHandler() = default; };
struct SubmitHandler { virtual void OnSubmit(BaseEventData&) = 0; protected: ~SubmitHandler() = default; };
struct CancelHandler { virtual void OnCancel(BaseEventData&) = 0; protected: ~CancelHandler() = default; };
/// Lets a component on a node or above it refuse rays at some points, as a mask does outside its shape.
struct RaycastFilter { virtual bool IsRaycastLocationValid(Vector2 screenPoint) const = 0; protected: ~RaycastFilter() = default; };
// clang-format on

/// The components of a node that take events of kind `H` and are active and enabled.
template <class H>
std::vector<H*> HandlersOf(const Node& node) {
    std::vector<H*> handlers;
    for (H* handler : node.GetComponents<H>()) {
        const auto* component = dynamic_cast<const Component*>(handler);
        if (component && component->IsActiveAndEnabled()) {
            handlers.push_back(handler);
        }
    }
    return handlers;
}

/// Calls `method` on every handler of kind `H` of the node, and tells whether there was one.
template <class H, class Data>
bool Execute(Node* node, Data& data, void (H::*method)(Data&)) {
    if (!node || node->IsDestroyed()) {
        return false;
    }
    const std::vector<H*> handlers = HandlersOf<H>(*node);
    for (H* handler : handlers) {
        (handler->*method)(data);
    }
    return !handlers.empty();
}

/// The node itself or the nearest above it that has a handler of kind `H`, or null.
template <class H>
Node* EventHandlerOf(Node* node) {
    for (; node; node = node->Parent()) {
        if (!HandlersOf<H>(*node).empty()) {
            return node;
        }
    }
    return nullptr;
}

/// Delivers the event to the nearest node from `node` up that handles it, and returns that node or null.
template <class H, class Data>
Node* ExecuteHierarchy(Node* node, Data& data, void (H::*method)(Data&)) {
    Node* target = EventHandlerOf<H>(node);
    Execute<H>(target, data, method);
    return target;
}

}  // namespace qv::ui
