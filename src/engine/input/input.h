#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/input/key_code.h"
#include "engine/input/touch.h"
#include "engine/math/vector2.h"

/// What the keyboard, the mouse and the fingers do in this frame; neutral where nothing feeds it, as on a server.
/// Positions are pixels from the bottom left of the window.
namespace qv::input {

struct KeyboardEvent {
    enum class Kind { KeyDown, KeyUp, Text };

    Kind kind;
    /// `None` for text.
    KeyCode key = KeyCode::None;
    /// What was typed, in UTF-8.
    std::string text;
};

/// A mouse button that went down or up, and where the pointer was at that moment.
struct MouseButtonEvent {
    KeyCode button = KeyCode::None;
    bool down = false;
    Vector2 position;
};

/// These take mouse buttons too, and any number.
bool IsHeld(KeyCode key);
bool WentDown(KeyCode key);
bool WentUp(KeyCode key);
bool AnyHeld();
bool AnyWentDown();
/// In increasing order.
std::vector<KeyCode> HeldKeys();

/// In the order in which they came. A held key repeats its `KeyDown`. Mouse buttons are not among them.
const std::vector<KeyboardEvent>& KeyboardEvents();
/// This frame's presses and releases of mouse buttons, in the order in which they came. A slow frame can hold a
/// press, moves and a release together, which `WentDown`, `WentUp` and `MousePosition` alone cannot tell apart.
const std::vector<MouseButtonEvent>& MouseButtonEvents();
/// What an input method is composing and has not yet delivered as text.
const std::string& Composition();

/// Stands still while the cursor is locked.
Vector2 MousePosition();
/// How far the mouse moved, also while the cursor is locked.
Vector2 MouseMotion();
/// In notches; y is positive away from the user.
Vector2 ScrollDelta();

std::vector<Touch> Touches();
/// True once a finger has been seen.
bool IsTouchSupported();

/// "Horizontal" and "Vertical" (arrows and WASD) glide between -1 and 1; "Mouse X", "Mouse Y" and "Mouse ScrollWheel"
/// are a tenth of this frame's movement. Any other name gives 0.
float Axis(std::string_view name);
/// Without the glide.
float RawAxis(std::string_view name);
/// Whether a key of the named button or axis is held. "Jump" is the space bar.
bool IsButtonHeld(std::string_view name);

}  // namespace qv::input
