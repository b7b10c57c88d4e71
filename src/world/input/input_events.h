#pragma once

#include <bitset>
#include <cstdint>

#include "scripting/host/events/event_type.h"
#include "scripting/host/events/script_value.h"

// Scripts know all of these numbers.

namespace qv {

/// The number under which scripts hear that the player zoomed the camera; the folder's module declares its meaning.
inline constexpr auto kCameraZoomed = QVEventType{31};

/// The "SCROLLBUTTON" is the middle one. Nothing raises the two jump events.
enum INPUT_SERVICE_ENUM : int32_t {
    INPUT_INPUT_BEGIN = 0,
    INPUT_INPUT_CHANGE = 1,
    INPUT_INPUT_END = 2,
    INPUT_JUMP = 3,
    INPUT_JUMP_REQUEST = 4,
    INPUT_LAST_INPUT_TYPE_CHANGED = 5,
    INPUT_TOUCH_LONGPRESS = 6,
    INPUT_TOUCH_STARTED = 7,
    INPUT_TOUCH_MOVED = 8,
    INPUT_TOUCH_ENDED = 9,
    INPUT_TOUCH_TOUCHPAN = 10,
    INPUT_TOUCH_TOUCHPINCH = 11,
    INPUT_TOUCH_TOUCHROTATE = 12,
    INPUT_TOUCH_TOUCHSWIPE = 13,
    INPUT_TOUCH_TOUCHTAP = 14,
    INPUT_TOUCH_TOUCHTAPINGAME = 15,
    INPUT_MOUSE_LEFTBUTTONDOWN = 16,
    INPUT_MOUSE_LEFTBUTTONUP = 17,
    INPUT_MOUSE_LEFTBUTTONPRESS = 18,
    INPUT_MOUSE_RIGHTBUTTONDOWN = 19,
    INPUT_MOUSE_RIGHTBUTTONUP = 20,
    INPUT_MOUSE_RIGHTBUTTONPRESS = 21,
    INPUT_MOUSE_SCROLLBUTTONDOWN = 22,
    INPUT_MOUSE_SCROLLBUTTONUP = 23,
    INPUT_MOUSE_SCROLLBUTTONPRESS = 24,
    INPUT_MOUSE_MOVE = 25,
    INPUT_MOUSE_SCROLL = 26,
    INPUT_MOUSE_WHEELFORWARD = 27,
    INPUT_MOUSE_WHEELBACKWARD = 28,
    /// These two are raised whether or not a script has asked for them.
    INPUT_ZOOM = 29,
    INPUT_DRAG = 30,
};

enum class UserInputType : int32_t {
    MouseButton1,
    MouseButton2,
    MouseButton3,
    MouseWheel,
    MouseMovement,
    Touch,
    KeyBoard,
    None,
};

enum class UserInputState : int32_t { Begin, Change, End, Cancel, None };

enum class TouchMoveDir : int32_t { idle, left, right, up, down };

/// Screen positions and movements reach scripts with a z of 0.
inline Vector3 OnScreen(Vector2 point) {
    return {point.x, point.y, 0};
}

/// Raises "QVEVENT_INPUT_SERVICE" in the client's scripts, with the kind and one list of values, for the kinds that
/// they have asked for. While another world is shown nothing is raised.
class InputEvents {
public:
    /// A number that names no kind is ignored.
    void AddInputServiceListening(int32_t kind);
    bool CheckIfEventListening(INPUT_SERVICE_ENUM kind) const { return listened_[kind]; }
    bool IsAnyListened() const { return listened_.any(); }
    void Clear() { listened_.reset(); }

    template <class... Values>
    void Raise(INPUT_SERVICE_ENUM kind, const Values&... values) const {
        if (CheckIfEventListening(kind)) SendInputServiceEvents(kind, {ScriptValue(values)...});
    }

    /// The event that every device raises when something begins, changes or ends.
    void RaiseInput(UserInputState state, UserInputType type, Vector2 position, Vector2 delta, int32_t key = 0) const;

    /// Whether or not it is listened to.
    static void SendInputServiceEvents(INPUT_SERVICE_ENUM kind, const ScriptValue::List& values);

    /// The device that was used last.
    UserInputType LastInputType() const { return lastInputType_; }
    void SetInputType(UserInputType type);

private:
    std::bitset<INPUT_DRAG + 1> listened_;
    UserInputType lastInputType_ = UserInputType::None;
};

}  // namespace qv
