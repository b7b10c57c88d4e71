/*
 * Publishes the engine's key codes to scripts as the enum KeyCode. Names without a pattern are
 * listed by hand, while numbered runs and letters are computed from a starting code and added to
 * them. The whole list is built at the first binding and reused by later ones.
 */
#include "world/input/script_functions/key_codes.h"

#include <fmt/format.h>

#include "engine/input/key_code.h"
#include "scripting/host/lua/binder.h"

namespace qv {
namespace {

using input::KeyCode;
using Members = std::vector<std::pair<std::string, KeyCode>>;

// clang-format off
const Members kNamed = {
    {"None", KeyCode::None}, {"Backspace", KeyCode::Backspace}, {"Tab", KeyCode::Tab}, {"Clear", KeyCode::Clear},
    {"Return", KeyCode::Return}, {"Pause", KeyCode::Pause}, {"Escape", KeyCode::Escape}, {"Space", KeyCode::Space},
    {"Delete", KeyCode::Delete},
    {"KeypadPeriod", KeyCode::KeypadPeriod}, {"KeypadDivide", KeyCode::KeypadDivide},
    {"KeypadMultiply", KeyCode::KeypadMultiply}, {"KeypadMinus", KeyCode::KeypadMinus},
    {"KeypadPlus", KeyCode::KeypadPlus}, {"KeypadEnter", KeyCode::KeypadEnter},
    {"KeypadEquals", KeyCode::KeypadEquals},
    {"UpArrow", KeyCode::UpArrow}, {"DownArrow", KeyCode::DownArrow}, {"RightArrow", KeyCode::RightArrow},
    {"LeftArrow", KeyCode::LeftArrow}, {"Insert", KeyCode::Insert}, {"Home", KeyCode::Home}, {"End", KeyCode::End},
    {"PageUp", KeyCode::PageUp}, {"PageDown", KeyCode::PageDown},
    {"NumLock", KeyCode::NumLock}, {"CapsLock", KeyCode::CapsLock}, {"ScrollLock", KeyCode::ScrollLock},
    {"RightShift", KeyCode::RightShift}, {"LeftShift", KeyCode::LeftShift},
    {"RightControl", KeyCode::RightControl}, {"LeftControl", KeyCode::LeftControl},
    {"RightAlt", KeyCode::RightAlt}, {"LeftAlt", KeyCode::LeftAlt},
    {"RightCommand", KeyCode::RightCommand}, {"LeftCommand", KeyCode::LeftCommand},
    {"LeftWindows", KeyCode::LeftWindows}, {"RightWindows", KeyCode::RightWindows},
    {"AltGr", KeyCode::AltGr}, {"Help", KeyCode::Help}, {"Print", KeyCode::Print}, {"SysReq", KeyCode::SysReq},
    {"Break", KeyCode::Break}, {"Menu", KeyCode::Menu}, {"JoystickButton0", KeyCode::JoystickButton0},
};
// clang-format on

/// `count` members named `prefix` and a number from `first`, with codes from `code`.
void AddRun(Members& members, const char* prefix, int first, int count, KeyCode code) {
    // Relies on the codes of a run being consecutive in KeyCode. With prefix "F", first 1 and
    // count 15, step 0 gives "F1" with the starting code and step 14 gives "F15" with that code
    // plus 14.
    for (int step = 0; step < count; ++step) {
        members.emplace_back(fmt::format("{}{}", prefix, first + step),
                             static_cast<KeyCode>(static_cast<int32_t>(code) + step));
    }
}

Members AllMembers() {
    Members members = kNamed;
    AddRun(members, "Alpha", 0, 10, KeyCode::Alpha0);
    AddRun(members, "Keypad", 0, 10, KeyCode::Keypad0);
    AddRun(members, "F", 1, 15, KeyCode::F1);
    AddRun(members, "Mouse", 0, 7, KeyCode::Mouse0);
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        // The names are capitals but the codes are those of the small letters: 'C' - 'A' + 'a' is
        // 99, the ASCII code of 'c'.
        members.emplace_back(std::string(1, letter), static_cast<KeyCode>(letter - 'A' + 'a'));
    }
    return members;
}

}  // namespace

void BindKeyCodes(lua::Binder& binder) {
    // Built on the first call, not at program start, so it does not compete with kNamed over which
    // static is initialised first.
    static const Members kMembers = AllMembers();
    binder.Enum("KeyCode", lua::Audience::Maps, kMembers);
}

}  // namespace qv
