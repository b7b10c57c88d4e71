/*
 * Translates SDL's key and mouse button numbers into KeyCode. KeyFromSdl tries the ASCII range,
 * then the table of runs, then the physical place of the letter keys, and gives None if nothing
 * fits. Mouse buttons need only a swap and a range check.
 */
#include "engine/input/sdl_keys.h"

#include <SDL.h>

namespace qv::input {
namespace {

/// Keys that follow each other in both numberings.
struct KeyRun {
    SDL_Keycode first;
    KeyCode code;
    int count = 1;
};

// The first matching run wins, so a count must not reach past the keys that are consecutive on
// both sides. Keypad 0 stands alone because SDL numbers it after 9.
constexpr KeyRun kKeyRuns[] = {
    {SDLK_KP_0, KeyCode::Keypad0},
    {SDLK_KP_1, KeyCode::Keypad1, 9},
    {SDLK_KP_PERIOD, KeyCode::KeypadPeriod},
    {SDLK_KP_DIVIDE, KeyCode::KeypadDivide, 5},
    {SDLK_KP_EQUALS, KeyCode::KeypadEquals},
    {SDLK_UP, KeyCode::UpArrow},
    {SDLK_DOWN, KeyCode::DownArrow},
    {SDLK_RIGHT, KeyCode::RightArrow, 2},
    {SDLK_INSERT, KeyCode::Insert, 2},
    {SDLK_END, KeyCode::End},
    {SDLK_PAGEUP, KeyCode::PageUp},
    {SDLK_PAGEDOWN, KeyCode::PageDown},
    {SDLK_F1, KeyCode::F1, 12},
    {SDLK_F13, KeyCode::F13, 3},
    {SDLK_NUMLOCKCLEAR, KeyCode::NumLock},
    {SDLK_CAPSLOCK, KeyCode::CapsLock},
    {SDLK_SCROLLLOCK, KeyCode::ScrollLock},
    {SDLK_RSHIFT, KeyCode::RightShift},
    {SDLK_LSHIFT, KeyCode::LeftShift},
    {SDLK_RCTRL, KeyCode::RightControl},
    {SDLK_LCTRL, KeyCode::LeftControl},
    {SDLK_RALT, KeyCode::RightAlt},
    {SDLK_LALT, KeyCode::LeftAlt},
    {SDLK_RGUI, KeyCode::RightWindows},
    {SDLK_LGUI, KeyCode::LeftWindows},
    {SDLK_MODE, KeyCode::AltGr},
    {SDLK_HELP, KeyCode::Help},
    {SDLK_PRINTSCREEN, KeyCode::Print},
    {SDLK_SYSREQ, KeyCode::SysReq},
    {SDLK_APPLICATION, KeyCode::Menu},
    {SDLK_MENU, KeyCode::Menu},
    {SDLK_CLEAR, KeyCode::Clear},
    {SDLK_PAUSE, KeyCode::Pause},
};

KeyCode Offset(KeyCode code, int by) {
    return KeyCode{static_cast<int>(code) + by};
}

}  // namespace

KeyCode KeyFromSdl(const SDL_Keysym& key) {
    // SDL also uses ASCII codes here, so the number carries over unchanged: SDLK_a is 97, as is
    // KeyCode::A.
    if (key.sym > SDLK_UNKNOWN && key.sym <= SDLK_DELETE) {
        return KeyCode{key.sym};
    }
    for (const KeyRun& run : kKeyRuns) {
        if (key.sym >= run.first && key.sym < run.first + run.count) {
            // SDLK_KP_3 is 2 past the run's first key, SDLK_KP_1, and so becomes Keypad1 + 2,
            // Keypad3.
            return Offset(run.code, key.sym - run.first);
        }
    }
    // On a layout without Latin letters the keys count by their place, so that WASD still walks.
    if (key.scancode >= SDL_SCANCODE_A && key.scancode <= SDL_SCANCODE_Z) {
        return Offset(KeyCode::A, key.scancode - SDL_SCANCODE_A);
    }
    return KeyCode::None;
}

KeyCode MouseButtonFromSdl(int button) {
    // SDL counts left, middle, right from 1, while KeyCode has right before middle, so those two
    // are swapped. The rest only shift: button 4 becomes Mouse3, and 0 becomes -1, which
    // MouseButton turns into None.
    switch (button) {
        case SDL_BUTTON_RIGHT: return KeyCode::Mouse1;
        case SDL_BUTTON_MIDDLE: return KeyCode::Mouse2;
        default: return MouseButton(button - SDL_BUTTON_LEFT);
    }
}

}  // namespace qv::input
