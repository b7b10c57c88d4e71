/*
 * Lets scripts ask for the mode of the process and lets the framework report its steps to the
 * script watchdog.
 */
#include "core/runtime/app_service.h"
#include "scripting/api/script_api.h"
#include "scripting/api/themes/themes.h"
#include "scripting/host/states/watchdog.h"

namespace qv {
namespace {

/// What `ScriptApiHelper.New` makes. It has no members.
struct HelperInstance {};

}  // namespace

void BindScriptRun(ScriptApi& api) {
    // The step functions keep both pointers, so the state and the watchdog must outlive them. The
    // state tells the watchdog whose step it is.
    lua::State* state = api.GetState();
    auto* watchdog = &LuaScriptRunningWatcher::Instance();
    api.GetBinder()
        .Class<HelperInstance>("ScriptApiHelper", lua::Audience::Maps)
        .Function("New", [] { return HelperInstance(); })
        .Method("__tostring", [](HelperInstance) { return "ScriptApiHelper"; });
    // SetTimeoutCheckEnable hands its flag on negated: false from the script reaches
    // TryStartScritpListen as true.
    api.Helper()
        .Function("QVGameRun_GetIsServer", &CoreFunction::IsGameServer)
        .Function("IsLocalModeForLua", [] { return QVAppService::sharedInstance().IsLocalMode; })
        .Function(
            "SetTimeoutCheckEnable", [watchdog](bool value) { watchdog->TryStartScritpListen(!value); },
            "framework only; false starts the watchdog")
        .Function(
            "ScriptPushStep", [watchdog, state] { watchdog->PushStep(*state); }, "framework only")
        .Function(
            "ScriptPopStep", [watchdog, state] { watchdog->PopStep(*state); }, "framework only");
}

}  // namespace qv
