/*
 * Publishes native services to a script state as Lua tables. BindHost is the entry: it passes the
 * binder to the other modules' binders, then adds the tables for timers and messages. What the
 * "__host" functions need later, such as the owner and the print budget, is captured while the
 * state is being bound.
 */
#include "scripting/host/states/host_bindings.h"

#include "core/runtime/log_service.h"
#include "core/runtime/script_log.h"
#include "engine/tasks/clock.h"
#include "scripting/host/events/event_type.h"
#include "scripting/host/events/script_messages.h"
#include "scripting/host/lua/binder.h"
#include "scripting/host/lua/value_types.h"
#include "scripting/host/modules/byte_buffer.h"
#include "scripting/host/modules/pb_module.h"
#include "scripting/host/profiler/lua_profiler.h"
#include "scripting/host/profiler/script_profile.h"
#include "scripting/host/states/lua_stack_util.h"
#include "scripting/host/states/print_budget.h"
#include "scripting/host/timers/frame_timer_heap.h"

namespace qv {
namespace {

using lua::Audience;

// Turns a shortage of native stack into a Lua error, which a script can get before the stack
// itself overflows. It gives Lua no results.
int CheckNativeStack(lua_State* L) {
    if (lua::State::From(L).IsNativeStackLow()) lua::Raise(L, "C stack overflow");
    return 0;
}

void Print(int32_t owner, PrintBudget& budget, bool isWarning, std::string_view text, int32_t guid, std::string path,
           int32_t line) {
    // The budget decides by the text and the current time. Without a message nothing is logged,
    // and what is logged is the message it returns, not the text passed in.
    std::optional<std::string> message = budget.Admit(text, Clock::RealTime());
    if (!message) return;
    const auto print = isWarning ? LogService::PrintLogWarningLua : LogService::PrintLogLua;
    print({.owner = owner,
           .message = std::move(*message),
           .guid = guid,
           .path = std::move(path),
           .line = line,
           .strDate = LogService::TimeOfDay()});
}

void BindFrameworkServices(lua::Binder& binder) {
    // The state's type serves as the owner number under which its prints and errors are logged.
    const auto owner = static_cast<int32_t>(binder.GetState().Type());
    // The print budget is made once per binding and held by a shared pointer, so calls of Print
    // from this state draw on the same one even if the closure is copied.
    binder.Table("__host", Audience::All)
        .Function("CheckNativeStack", &CheckNativeStack)
        .Function("SetCallbackAdapter", &lua::Ref::SetCallbackAdapter)
        .Function("ReportError", [owner](std::string_view error) { LogService::OutputLuaError(owner, error); })
        .Function("Print", [owner, budget = std::make_shared<PrintBudget>(PrintSettings())](
                               bool isWarning, std::string_view message, int32_t guid, std::string path, int32_t line) {
            Print(owner, *budget, isWarning, message, guid, std::move(path), line);
        });
    // Adds to the same table under another audience. World asks the state at each call, so its
    // result is not fixed at binding.
    binder.Table("__host", Audience::Maps)
        .Function("World", [state = &binder.GetState()] { return state->World(); })
        .StaticProperty("ScriptAsleep", [] { return QVEventType::lua_EVENT_CLEAR_LUASCRIPTLUAEVENT; })
        .StaticProperty("ObjectDestroyed", [] { return QVEventType::QV_EVENT_CLEAR_REFERENCE; });
}

/// A repeating timer would outlive its state, so it deletes itself once that is gone.
int AddTimer(lua_State* L) {
    const auto start = lua::Get<uint32_t>(L, 1);
    const auto interval = lua::Get<int32_t>(L, 2);
    luaL_checktype(L, 3, LUA_TFUNCTION);
    // The callback needs an id that exists only once the timer has been added. Both sides share
    // this cell: it is filled after AddTimer returns and read when the timer fires.
    const auto id = std::make_shared<uint32_t>();
    *id = FrameTimerHeap::AddTimer(start, interval, [id, handler = lua::Ref::Callback(L, 3)] {
        handler ? handler.Call() : FrameTimerHeap::DelTimer(*id);
    });
    return lua::Return(L, *id);
}

}  // namespace

void BindHost(lua::Binder& binder) {
    lua::BindValueTypes(binder);
    BindFrameworkServices(binder);
    BindByteBuffer(binder);
    BindRecords(binder);
    BindScriptProfile(binder);
    BindLuaProfiler(binder);
    BindLuaStackUtil(binder);

    // AddTimer goes through the adapter above because its handler is a Lua function; the others
    // are bound directly. DelTimer takes the id that AddTimer gave.
    binder.Table("Luvrak.FrameTimerHeap", Audience::All)
        .Function("AddTimer", &AddTimer, "start, interval, handler: in milliseconds; gives the timer's id")
        .Function("DelTimer", &FrameTimerHeap::DelTimer)
        .Function("Tick", &FrameTimerHeap::Tick)
        .Function("Reset", &FrameTimerHeap::Reset);

    binder.Table("CoreFunction", Audience::Maps)
        .Function("FireServer", &CoreFunction::FireServer, "text: to the server's scripts")
        .Function("FireClient", &CoreFunction::FireClient, "userId, text: to one client's scripts")
        .Function("FireAllClient", &CoreFunction::FireAllClient, "text: to every client's scripts");
}

}  // namespace qv
