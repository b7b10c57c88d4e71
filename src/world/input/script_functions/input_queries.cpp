/*
 * Lets Lua poll keys, mouse buttons, axes, touches and the battery, and ask which face of an
 * object the mouse is on. Most functions are thin wrappers that translate a script's number or an
 * absent value, while the two touch functions work on the Lua stack themselves because they build
 * a wrapped list. BindInputQueries enters the key codes first, then the device and cursor
 * functions. The code keeps no state of its own apart from the shared empty touch in the Lua
 * state.
 */
#include <lua.hpp>

#include "core/object_model/entity_manager.h"
#include "core/object_model/placed/scene_info.h"
#include "core/runtime/app_service.h"
#include "engine/input/input.h"
#include "engine/input/power.h"
#include "engine/scene/node.h"
#include "scripting/api/script_api.h"
#include "scripting/api/sides.h"
#include "world/input/input_helper.h"
#include "world/input/mouse_service.h"
#include "world/input/script_functions/key_codes.h"
#include "world/input/script_functions/script_functions.h"

namespace qv {
namespace {

using input::KeyCode;

/// The axes by the numbers that scripts give; the raw ones know only the first two.
const char* AxisName(int32_t index) {
    switch (index) {
        case 1: return "Vertical";
        case 2: return "Mouse X";
        case 3: return "Mouse Y";
        // Index 0 lands here, and so does any number out of range, such as 7 or -1, so a wrong
        // index still reads an axis.
        default: return "Horizontal";
    }
}

const char* RawAxisName(int32_t index) {
    // Index 2, which is "Mouse X" for the smoothed axes, reads "Horizontal" here.
    return index == 1 ? "Vertical" : "Horizontal";
}

/// A key may be a member of `KeyCode` or its number.
template <bool (*kTest)(KeyCode)>
void BindKeyTest(lua::TableBinder helper, const char* name, const char* doc) {
    helper
        .Function(
            name, [](KeyCode key) { return kTest(key); }, doc)
        .Function(
            name, [](int32_t key) { return kTest(static_cast<KeyCode>(key)); }, "keyCode as a number");
}

std::optional<std::vector<KeyCode>> GetKeyPressed() {
    std::vector<KeyCode> held = input::HeldKeys();
    // No held key gives nil instead of an empty list, so a script must test the result before
    // going through it. GetMousePressed differs: it gives an empty list.
    return held.empty() ? std::nullopt : std::optional(std::move(held));
}

std::vector<int32_t> GetMousePressed() {
    std::vector<int32_t> buttons;
    for (int32_t button = 0; button < 3; ++button) {
        // The numbers are those that QVInput_IsMouseButtonPress takes: with left and middle held,
        // the result is 0 and 2.
        if (input::IsHeld(input::MouseButton(button))) buttons.push_back(button);
    }
    return buttons;
}

/// Fourteen values, in the order that scripts index them.
ScriptValue::List TouchValues(const input::Touch& touch) {
    // Scripts find a value by its place alone, so inserting or dropping one would shift all that
    // follow. The position fills slots 2 and 3, and the phase, as a number, is slot 7.
    return {touch.fingerId,
            touch.position,
            touch.position,
            touch.deltaPosition,
            touch.deltaTime,
            touch.tapCount,
            static_cast<int32_t>(touch.phase),
            touch.pressure,
            touch.maximumPossiblePressure,
            static_cast<int32_t>(touch.type),
            touch.altitudeAngle,
            touch.azimuthAngle,
            touch.radius,
            touch.radiusVariance};
}

/// A new list, or for `shared` the one list of the state that stands for no touch.
int PushTouch(lua_State* L, const input::Touch& touch, bool shared) {
    const ScriptValue::List values = TouchValues(touch);
    lua_createtable(L, static_cast<int>(values.size()), 0);
    for (size_t slot = 0; slot < values.size(); ++slot) {
        values[slot].Push(L);
        // The pushed value lies on top and the table below it, hence -2. The call pops the value,
        // which leaves the table on top for the next round. Lua lists start at 1, hence slot + 1.
        lua_rawseti(L, -2, static_cast<int>(slot + 1));
    }
    const int count = static_cast<int>(values.size());
    // The list under "emptyTouch" is common to the whole Lua state, so only the empty touch may
    // take the shared path; a real touch needs a list of its own.
    shared ? lua::WrapAsSharedList(L, count, "emptyTouch") : lua::WrapAsList(L, count);
    return 1;
}

input::Touch EmptyTouch() {
    return {.phase = input::TouchPhase::Began};
}

int GetTouch(lua_State* L) {
    const auto fingerId = lua::Get<int32_t>(L, 1);
    const input::Touch* touch = InputHelper::SharedInstance().FindTouch(fingerId);
    // A finger that is not found gives a fresh empty list, not the shared one that GetTouchByIndex
    // hands out.
    return PushTouch(L, touch ? *touch : EmptyTouch(), false);
}

int GetTouchByIndex(lua_State* L) {
    const auto index = lua::Get<int32_t>(L, 1);
    const InputHelper& helper = InputHelper::SharedInstance();
    // The index counts from 0, unlike a Lua list: with two touches, 0 and 1 are valid and 2 gets
    // the empty touch. The test must stay ahead of the access below, which relies on it for its
    // range.
    if (index < 0 || index >= helper.TouchCount()) return PushTouch(L, EmptyTouch(), true);
    return PushTouch(L, helper.Touches()[index], false);
}

// The three key tests are the engine's own functions. Lambdas stand where something must be
// translated first: a button number to a key, an axis number to a name, an unknown charge to -1.
void BindDevice(lua::TableBinder helper) {
    // A key is a member of `KeyCode`; its number is refused.
    helper.Function("QVInput_IsKeyDown", &input::WentDown, "key: it went down in this frame")
        .Function("QVInput_IsKeyPress", &input::IsHeld, "key: it is held")
        .Function("QVInput_IsKeyUp", &input::WentUp, "key: it went up in this frame")
        .Function(
            "QVInput_IsMouseButtonPress", [](int32_t button) { return input::IsHeld(input::MouseButton(button)); },
            "button: 0 left, 1 right, 2 middle")
        .Function("QVInput_GetKeyPressed", &GetKeyPressed, "the held keys in increasing order; nil for none")
        .Function("QVInput_GetMousePressed", &GetMousePressed, "the held buttons of 0, 1 and 2")
        .Function("QVInput_GetBtn_Jump", [] { return input::IsButtonHeld("Jump"); })
        .Function(
            "QVInput_GetAxis", [](int32_t index) { return input::Axis(AxisName(index)); },
            "index: 1 \"Vertical\", 2 \"Mouse X\", 3 \"Mouse Y\", else \"Horizontal\"; smoothed")
        .Function(
            "QVInput_GetAxisRaw", [](int32_t index) { return input::RawAxis(RawAxisName(index)); },
            "index: 1 \"Vertical\", else \"Horizontal\"")
        // A desktop has no motion sensors, so gravity and the rate of turning read zero.
        .Function("QVInput_GetGravity", [] { return Vector3{}; })
        .Function(
            "QVInput_GetDeviceRotation", [] { return Vector3{}; }, "the rate, not the attitude")
        .Function("QVInput_GetTouch", &GetTouch, "fingerId: 14 values, all zero while that finger is up")
        .Function("QVInput_GetTouchByIndex", &GetTouchByIndex, "index: out of range, the one shared empty touch")
        .Function(
            "GetBatteryLevel", [] { return input::BatteryLevel().value_or(-1.0f); },
            ": the battery's charge from 0 to 1, or -1 where it is not known");
}

/// The face of the object under the mouse, in its own frame; up when there is none.
int GetSurface() {
    const MouseHit hit = MouseService::ShareInstance().GetMouseHit();
    const auto* placed = CoreFunction::GetQVEntityByGuid<QVSceneInfo>(hit.guid, CLIENT_OWNER);
    const Node* node = placed ? placed->GetGameObject() : nullptr;
    // A miss, an entity that is no QVSceneInfo and one without a node all end here, so a script
    // cannot tell them from a hit on the upper face.
    if (!node) return ScriptApiHelper::kUpSide;
    // Undoes the object's rotation, since the hit's normal is in world space. For a box rolled by
    // 90 degrees, the face that now points up in the world is reported as one of its sides, not as
    // its top.
    return ScriptApiHelper::NearestSide(node->Rotation().Inverse() * hit.normal);
}

void BindCursor(lua::TableBinder helper) {
    // Only stores the wish; the system's cursor follows when ProcessMouseCursor next runs.
    helper.Function("QVMouse_SetCursor", [](bool visible) { MouseService::ShareInstance().MouseVisible = visible; })
        .Function(
            "QVMouse_SetCursorPos", [](float, float) {}, "x, y: ignored, since a game may not move the cursor")
        .Function("OnCursorlockStateChange", &MouseService::OnCursorlockStateChange, "tells the editor")
        .Function("QVMouse_GetSurface", &GetSurface, "the face under the mouse as a number of Side");
}

}  // namespace

void BindInputQueries(ScriptApi& api) {
    // Key codes go into the API's binder, while the functions of the other two calls go onto its
    // helper.
    BindKeyCodes(api.GetBinder());
    BindDevice(api.Helper());
    BindCursor(api.Helper());
}

}  // namespace qv
