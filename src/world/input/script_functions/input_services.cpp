/*
 * Registers with the script API the functions by which scripts listen for input events, control
 * the mouse and bind keys to events. Nearly all are thin lambdas that pass their arguments on to a
 * singleton service. The functions for the mouse filter take the raw Lua stack instead, because
 * the scripts of a state share one list that has to follow the filter. A change goes to
 * MouseService first, and the shared list is then refilled from what the service holds.
 */
#include <lua.hpp>

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

#include "engine/input/key_code.h"
#include "scripting/api/script_api.h"
#include "world/input/context_service.h"
#include "world/input/input_helper.h"
#include "world/input/input_service.h"
#include "world/input/mouse_service.h"
#include "world/input/script_functions/script_functions.h"

namespace qv {
namespace {

MouseService& Mouse() {
    return MouseService::ShareInstance();
}

ContextService& Actions() {
    return ContextService::Instance();
}

/// The pick filter as the scripts of a state hold it: one list, which every change of the filter refills.
constexpr const char* kFilterList = "pickFilter";

// Leaves one value on the stack and returns 1. That number is the result count when Lua is the
// caller, and the count to pop when ChangeFilter is.
int PushFilter(lua_State* L) {
    lua::Push(L, lua::SharedList<int32_t>{kFilterList, Mouse().TargetFilterInstance()});
    return 1;
}

/// These read the stack themselves, so they count their arguments as the others have them counted.
void ExpectArguments(lua_State* L, int count) {
    // A function on the raw stack receives whatever the script wrote, so the count is tested by
    // hand. QVMouse_AddFilter(1, 2) has a top of 2 where 1 is expected, and the message then names
    // '2'.
    if (lua_gettop(L) != count) {
        throw std::invalid_argument(fmt::format("no overload for method takes '{}' arguments", lua_gettop(L)));
    }
}

// The count is tested before the push, since the pushed list would itself raise the top of the
// stack.
int GetFilter(lua_State* L) {
    ExpectArguments(L, 0);
    return PushFilter(L);
}

/// Changes the filter by the argument, and shows the change in the list of this state if a script has taken it.
template <void (*kChange)(lua_State*)>
int ChangeFilter(lua_State* L) {
    // The steps depend on their order: the argument is read from index 1, the service is changed,
    // and the list is refilled last because PushFilter reads the filter back from the service.
    ExpectArguments(L, 1);
    kChange(L);
    // The field is read just to see whether it is nil, so its value is popped at once.
    lua_getfield(L, LUA_REGISTRYINDEX, kFilterList);
    const bool isTaken = !lua_isnil(L, -1);
    lua_pop(L, 1);
    // PushFilter is wanted here for its refilling of the shared list. It runs as the argument of
    // lua_pop, so its push comes first and the pop takes that value off again, leaving nothing
    // extra behind.
    if (isTaken) lua_pop(L, PushFilter(L));
    return 0;
}

void SetFilter(lua_State* L) {
    Mouse().SetFilters(lua::Get<std::vector<int32_t>>(L, 1));
}

void AddFilter(lua_State* L) {
    Mouse().AddFilterInstance(lua::Get<int32_t>(L, 1));
}

/// One of them: a GUID that the filter holds twice stays once.
void RemoveFilter(lua_State* L) {
    // Edits a copy and hands it back whole. With a filter of {5, 7, 5}, removing 5 takes out the
    // first match and sets {7, 5}.
    const auto guid = lua::Get<int32_t>(L, 1);
    std::vector<int32_t> guids = Mouse().TargetFilterInstance();
    const auto found = std::ranges::find(guids, guid);
    // A GUID that the filter lacks is no error, and the service is not called to set anything.
    if (found == guids.end()) return;
    guids.erase(found);
    Mouse().SetFilters(std::move(guids));
}

void BindEvents(ScriptApi& api) {
    // The lambdas fetch the service when a script calls them, so registering them does not touch
    // it.
    api.Helper()
        .Function(
            "QVInput_SetInputServiceEvent",
            [](int32_t kind) { InputService::Instance().Events.AddInputServiceListening(kind); },
            "kind: has it raised as \"QVEVENT_INPUT_SERVICE\" for the rest of the game")
        .Function("QVInput_GetLastInputType", [] { return InputService::Instance().Events.LastInputType(); })
        .Function("QVInput_GetMouseDelta", [] { return InputService::Instance().GetMouseDelta(); })
        .Function("QVInput_IsPointerUi", &InputHelper::IsPointerOverGameObject, "fingerId, or -99 for the mouse");
}

void BindMouse(ScriptApi& api) {
    using enum MouseService::Request;
    // The two queue functions name the requester along with the request, whereas the plain enter
    // and leave calls pass nothing.
    constexpr auto kScripts = MouseService::Requester::Scripts;
    api.Helper()
        .Function("QVMouse_EnterMouseLockMode", [] { Mouse().EnterMouseLockMode(); })
        .Function("QVMouse_LeaveMouseLockMode", [] { Mouse().LeaveMouseLockMode(); })
        .Function(
            "QVMouse_EnterMouseLockModeQueue", [] { Mouse().ChangeMouseState(kScripts, Lock); },
            "waits while the settings menu needs the cursor")
        .Function("QVMouse_LeaveMouseLockModeQueue", [] { Mouse().ChangeMouseState(kScripts, Unlock); })
        .Function("QVMouse_IsMouseInGameView", &MouseService::IsMouseInGameView)
        .Function("QVMouse_SetMouseIcon", [](const std::string& assetId) { Mouse().SetMouseIcon(assetId); })
        .Function("QVMouse_GetMouseIcon", [] { return Mouse().MouseIcon(); })
        .Function("QVMouse_SetFilter", &ChangeFilter<&SetFilter>, "guids: what the mouse sees through, repeats kept")
        .Function("QVMouse_AddFilter", &ChangeFilter<&AddFilter>, "guid: unless the filter has it")
        .Function("QVMouse_RemoveFilter", &ChangeFilter<&RemoveFilter>, "guid: once")
        .Function("QVMouse_GetTargetFilterInstance", &GetFilter, "the filter: the same list each time, kept up to date")
        .Function(
            "QVMouse_GetMouseHit",
            [] {
                // All three results are read from one hit, so the GUID, the point and the normal
                // belong together.
                const MouseHit hit = Mouse().GetMouseHit();
                return std::tuple(hit.guid, hit.point, hit.normal);
            },
            "the GUID under the mouse or -1, the point and the normal");
}

void BindKeyActions(ScriptApi& api) {
    // Scripts receive these records from the functions below that report bound actions, and read
    // them by the field names given here.
    api.GetBinder()
        .Class<ActionInfo>("ActionInfo", lua::Audience::Maps)
        .Field("keyCode", &ActionInfo::keyCode)
        .Field("priorityLevel", &ActionInfo::priorityLevel)
        .Field("actionName", &ActionInfo::actionName)
        .Field("functionName", &ActionInfo::functionName)
        .Field("createTouchButton", &ActionInfo::createTouchButton)
        .Field("isInputFiledFocus", &ActionInfo::isInputFiledFocus);
    api.Helper()
        .Function(
            "ContextService_BindAction",
            [](int32_t priority, std::string action, std::string event, bool touchButton, input::KeyCode key,
               bool inFields) {
                // The record starts with the key code, while scripts pass the priority first and
                // the key fifth. Both are int32_t here, so swapping them would still compile. A
                // call with (5, "Jump", "OnJump", true, key, false) becomes {key, 5, "Jump",
                // "OnJump", true, false}.
                Actions().BindAction(
                    {static_cast<int32_t>(key), priority, std::move(action), std::move(event), touchButton, inFields});
            },
            "priority, actionName, eventName, createTouchButton, keyCode, alsoWhileTyping: each time the key goes down "
            "on this client, the event named `eventName` is raised there with no values, which "
            "`EventManager.AddEventHandle(eventName, handler)` hears; of the bindings of one key only that of the "
            "highest priority, and while a text field has the keyboard only one bound with `alsoWhileTyping`")
        .Function("ContextService_UnbindAction", [](const std::string& action) { Actions().UnbindAction(action); })
        .Function("ContextService_UnbindFunction",
                  [](const std::string& event) { Actions().UnbindActionFunction(event); })
        .Function("ContextService_UnbindAllAction", [] { Actions().UnbindAllAction(); })
        .Function("ContextService_GetAllBoundActionInfo", [] { return Actions().GetAllBoundActionInfo(); })
        .Function("ContextService_GetBoundActionInfo",
                  [](const std::string& action) { return Actions().GetBoundActionInfo(action); })
        .Function("ContextService_GetFunctionNameByActionName",
                  [](const std::string& action) { return Actions().GetFunctionNameByActionName(action); })
        .Function("ContextService_GetAllFunctionName", [] { return Actions().GetAllFunctionName(); });
}

}  // namespace

void BindInputServices(ScriptApi& api) {
    BindEvents(api);
    BindMouse(api);
    BindKeyActions(api);
}

}  // namespace qv
