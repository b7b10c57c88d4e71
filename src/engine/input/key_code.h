#pragma once

#include <cstdint>

namespace qv::input {

/// Scripts use these numbers as they are. A printable key is the ASCII code of its unshifted character.
// clang-format off
enum class KeyCode : int32_t {
    None = 0,
    Backspace = 8, Tab = 9, Clear = 12, Return = 13, Pause = 19, Escape = 27, Space = 32,
    Alpha0 = '0', Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    A = 'a', B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Delete = 127,
    Keypad0 = 256, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
    KeypadPeriod, KeypadDivide, KeypadMultiply, KeypadMinus, KeypadPlus, KeypadEnter, KeypadEquals,
    UpArrow = 273, DownArrow, RightArrow, LeftArrow, Insert, Home, End, PageUp, PageDown,
    F1 = 282, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12, F13, F14, F15,
    NumLock = 300, CapsLock, ScrollLock,
    RightShift = 303, LeftShift, RightControl, LeftControl, RightAlt, LeftAlt,
    RightCommand = 309, LeftCommand, LeftWindows, RightWindows,
    AltGr = 313, Help = 315, Print, SysReq, Break, Menu,
    Mouse0 = 323, Mouse1, Mouse2, Mouse3, Mouse4, Mouse5, Mouse6,
    JoystickButton0 = 330,
};
// clang-format on

/// One more than the highest code, that of the last joystick button.
inline constexpr int kKeyCodeCount = 510;

/// The code of mouse button 0 (left), 1 (right), 2 (middle) and so on; `None` if there is no such button.
constexpr KeyCode MouseButton(int button) {
    constexpr int kFirst = static_cast<int>(KeyCode::Mouse0);
    constexpr int kLast = static_cast<int>(KeyCode::Mouse6);
    return button >= 0 && button <= kLast - kFirst ? static_cast<KeyCode>(kFirst + button) : KeyCode::None;
}

}  // namespace qv::input
