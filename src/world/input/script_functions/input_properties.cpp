/*
 * Gives Lua numbered access to input settings and to the mouse's properties through three
 * functions on the API's helper. Each checks its argument count, turns the number into an enum and
 * hands it to a getter or setter; a getter's ScriptValue is then pushed onto the Lua stack. The
 * values live in MouseService, InputService, InputHelper, the hooks and the engine's input, so
 * nothing is cached here.
 */
#include "core/runtime/log_service.h"
#include "engine/input/cursor.h"
#include "engine/input/input.h"
#include "scripting/api/script_api.h"
#include "world/input/input_helper.h"
#include "world/input/input_hooks.h"
#include "world/input/input_service.h"
#include "world/input/mouse_service.h"
#include "world/input/script_functions/script_functions.h"

namespace qv {
namespace {

// Scripts pass these as bare numbers, so each must keep its meaning. The unused ones hold their
// place in the sequence.
enum class InputKey : int32_t {
    HasAccelerometer = 20000,
    HasGyroscope = 20001,
    Unused1 = 20002,
    MouseSensitivity = 20003,
    CursorLock = 20004,
    Unused2 = 20005,
    HasMouse = 20006,
    CursorVisible = 20007,
    CompositionPosition = 20008,
    Unused3 = 20009,
    IsComposing = 20010,
    HasTouchScreen = 20011,
    MouseSimulatesTouch = 20012,
    TouchCount = 20013,
    TextFieldHasFocus = 20014,
    TouchSensitivity = 20015,
};

// Counts up from 20000 by position, which makes X 20003 and CursorLock 20005, so a name inserted
// in the middle would shift those after it. The numbers overlap with InputKey; only the Lua
// function that is called tells them apart.
enum class MouseKey : int32_t { Position = 20000, ViewWidth, ViewHeight, X, Y, CursorLock };

constexpr int32_t kMouseClassId = 1001;

/// Nothing for a number that is no setting; nil for the three that are kept free.
std::optional<ScriptValue> GetUserInputService(InputKey key) {
    // There is no default case: a number outside the enum, such as 20016, drops out of the switch
    // and reaches the nullopt below.
    switch (key) {
        case InputKey::Unused1:
        case InputKey::Unused2:
        case InputKey::Unused3: return ScriptValue();
        case InputKey::HasAccelerometer:
        case InputKey::HasGyroscope: return false;
        case InputKey::MouseSensitivity: return MouseService::ShareInstance().PCSencitivity;
        case InputKey::CursorLock: return input::GetCursorLock();
        case InputKey::HasMouse: return true;
        case InputKey::CursorVisible: return input::IsCursorVisible();
        // With no field focused the script reads a zero vector, not nil.
        case InputKey::CompositionPosition: return InputHooks::Get().focusedCaret().value_or(Vector2{});
        case InputKey::IsComposing: return !input::Composition().empty();
        case InputKey::HasTouchScreen: return input::IsTouchSupported();
        case InputKey::MouseSimulatesTouch: return InputHelper::SharedInstance().isSimulation;
        case InputKey::TouchCount: return InputHelper::SharedInstance().TouchCount();
        case InputKey::TextFieldHasFocus: return InputService::Instance().IsInputFiledFocus;
        case InputKey::TouchSensitivity: return MouseService::ShareInstance().TouchSencitivity;
    }
    return std::nullopt;
}

void SetUserInputService(InputKey key, lua_State* L, int value) {
    MouseService& mouse = MouseService::ShareInstance();
    // Lua counts only nil and false as false, so a script that passes 0 turns a switch on.
    const bool truth = lua_toboolean(L, value);
    switch (key) {
        case InputKey::MouseSensitivity: mouse.PCSencitivity = lua::Get<float>(L, value); break;
        case InputKey::TouchSensitivity: mouse.TouchSencitivity = lua::Get<float>(L, value); break;
        case InputKey::MouseSimulatesTouch: InputHelper::SharedInstance().isSimulation = truth; break;
        case InputKey::TextFieldHasFocus: InputService::Instance().IsInputFiledFocus = truth; break;
        // Goes straight to the engine's lock; the requests and the lock flag that MouseService
        // keeps are left as they are.
        case InputKey::CursorLock: input::SetCursorLock(lua::Get<input::CursorLock>(L, value)); break;
        case InputKey::CursorVisible:
            mouse.MouseVisible = truth;
            // The wish is stored in any case, but the system's cursor follows at once only over
            // the game. Otherwise ProcessMouseCursor applies the wish on a later pass.
            if (MouseService::IsMouseInGameView()) input::SetCursorVisible(truth);
            break;
        // Settings that can only be read, the free numbers and unknown ones are ignored without an
        // error.
        default: break;
    }
}

ScriptValue GetMouse(MouseKey key) {
    switch (key) {
        // Jumps to the middle of the game view while the cursor is locked, whereas X and Y below
        // keep giving the engine's mouse position.
        case MouseKey::Position: return OnScreen(MouseService::CursorPosition());
        case MouseKey::ViewWidth: return InputHooks::Get().GameView().width;
        case MouseKey::ViewHeight: return InputHooks::Get().GameView().height;
        case MouseKey::X: return input::MousePosition().x;
        case MouseKey::Y: return input::MousePosition().y;
        case MouseKey::CursorLock: return input::GetCursorLock();
    }
    // A number outside the enum reads as nil.
    return {};
}

/// A wrong count gives the script no result, and no error.
bool HasArguments(lua_State* L, int count) {
    if (lua_gettop(L) != count) LogService::LogError("param count err!!!");
    return lua_gettop(L) == count;
}

int GetUserInputServiceForLua(lua_State* L) {
    if (!HasArguments(L, 1)) return 0;
    // A key that the service does not know reads as nil, one result like any other.
    GetUserInputService(lua::Get<InputKey>(L, 1)).value_or(ScriptValue()).Push(L);
    return 1;
}

/// Leaves the value on the stack as the result.
int SetUserInputServiceForLua(lua_State* L) {
    if (!HasArguments(L, 2)) return 0;
    // The value is passed as stack index 2 and not read yet, because its type depends on the key:
    // a number for a sensitivity, a truth value for a switch.
    SetUserInputService(lua::Get<InputKey>(L, 1), L, 2);
    return 1;
}

int GetNoEntityClassPropertiesForLua(lua_State* L) {
    if (!HasArguments(L, 2)) return 0;
    const bool isMouse = lua::Get<int32_t>(L, 1) == kMouseClassId;
    // Read before the class is considered; for a class id other than the mouse's the key has no
    // effect and the result is nil.
    const auto key = lua::Get<MouseKey>(L, 2);
    (isMouse ? GetMouse(key) : ScriptValue()).Push(L);
    return 1;
}

}  // namespace

void BindInputProperties(ScriptApi& api) {
    api.Helper()
        .Function("GetUserInputServiceForLua", &GetUserInputServiceForLua, "key: an input setting, from 20000")
        .Function("SetUserInputServiceForLua", &SetUserInputServiceForLua, "key, value")
        .Function("GetNoEntityClassPropertiesForLua", &GetNoEntityClassPropertiesForLua,
                  "1001, key: a property of the mouse, from 20000");
}

}  // namespace qv
