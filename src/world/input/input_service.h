#pragma once

#include "engine/input/input.h"
#include "world/input/input_events.h"
#include "world/input/touch_gestures.h"

namespace qv {

/// Turns each frame's keys, mouse and touches into events for the client's scripts: see docs/session.md.
class InputService {
public:
    static InputService& Instance();

    InputEvents Events;
    /// A text field has the keyboard, which holds key bindings back.
    bool IsInputFiledFocus = false;

    /// One pass, which the client makes once a frame. Click triggers are looked for in the world `owner`.
    void InputEventsUpdate(int32_t owner);

    /// How far the mouse moved up to the last pass, in pixels; zero outside the game view.
    Vector3 GetMouseDelta() const { return OnScreen(mouseDelta_); }

    /// Always outside Studio; in Studio, while the mouse is over its game view, edges included.
    static bool IsMouseInGameView();

private:
    /// The older drag and zoom events, which are raised whether or not a script asked for them.
    void DeprecateUpdate();
    void TouchEventsUpdate();
    void KeyEventsUpdate();
    void ProcessInput_KeyDown(const input::KeyboardEvent& event) const;
    void ProcessInput_KeyUp(const input::KeyboardEvent& event) const;
    void MouseEventsUpdate(int32_t owner);
    void RaiseButtonsDown(int32_t owner);
    void RaiseButtonsHeld() const;
    void RaiseButtonsUp();
    void UpdateHover(int32_t owner);

    TouchGestures gestures_{Events};
    Vector2 lastMousePosition_;
    Vector2 mouseDelta_;
    bool isHovering_ = false;
};

}  // namespace qv
