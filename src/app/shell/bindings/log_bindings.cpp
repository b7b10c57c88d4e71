/*
 * Connects Lua to the log in two directions: the application's modules write to it, and map
 * scripts read, count and clear the collected lines. The level writers are raw Lua functions,
 * since they take any number of values; they share one formatter that turns each value to text and
 * fills the placeholders. Lines that come with an owner, a path and a line number are packed into
 * one record before they reach the log service. The reading side turns integer masks into lists of
 * types and terminals and hands those to the one log handler.
 */
#include <fmt/args.h>
#include <fmt/format.h>

#include <lua.hpp>

#include <algorithm>
#include <stdexcept>

#include "app/shell/bindings/bindings.h"
#include "app/shell/log/log_service_handler.h"
#include "core/runtime/log_service.h"
#include "core/runtime/script_log.h"
#include "scripting/host/lua/binder.h"
#include "scripting/host/lua/function.h"
#include "scripting/host/lua/stack.h"

namespace qv {
namespace {

using Terminals = LogServiceHandler::Terminals;

/// Bit 0, 1 and 2 select prints, warnings and errors.
std::vector<LogServiceType> TypesOf(int32_t mask) {
    // A mask of 5 has bits 1 and 4, so it gives Info and Error. A mask of 0, or one with higher
    // bits only, gives an empty list.
    std::vector<LogServiceType> types;
    for (const LogServiceType type : {LogServiceType::Info, LogServiceType::Warning, LogServiceType::Error}) {
        if ((mask & static_cast<int32_t>(type)) != 0) types.push_back(type);
    }
    return types;
}

/// Bit 0 selects the client's lines, bit 1 the room server's.
Terminals TerminalsOf(int32_t mask) {
    // A mask of 3 gives Client and then Server, 2 gives Server alone, and 0 gives an empty list.
    Terminals terminals;
    for (const LogTerminalType terminal : {LogTerminalType::Client, LogTerminalType::Server}) {
        if ((mask & static_cast<int32_t>(terminal)) != 0) terminals.push_back(terminal);
    }
    return terminals;
}

LogServiceHandler& List() {
    return LogServiceHandler::Instance();
}

/// The first argument, with "{0}", "{1}" ... filled from the others as Lua's tostring writes them. A format that its
/// arguments do not fit is the caller's error.
std::string Formatted(lua_State* L) {
    // The view owns no text, so argument 1 must stay on the stack until the formatting is done.
    // The loop below pushes and pops only above it.
    const auto format = lua::Get<std::string_view>(L, 1);
    const int top = lua_gettop(L);
    // A text without values is returned untouched, so braces in it are plain characters and cannot
    // cause a format error.
    if (top < 2) return std::string(format);
    fmt::dynamic_format_arg_store<fmt::format_context> values;
    // Stack index 2 fills "{0}", index 3 fills "{1}": for ("{1}-{0}", 7, true) the result is
    // "true-7". The count was taken before the loop because the pushes change the top. A nil
    // passed between other values keeps its place and is written as "nil".
    for (int index = 2; index <= top; ++index) {
        // Going through tostring lets tables and userdata with a __tostring metamethod print in
        // their own way.
        lua_getglobal(L, "tostring");
        lua_pushvalue(L, index);
        lua_call(L, 1, 1);
        // The text is copied into a std::string before the pop, after which Lua may collect its
        // own.
        values.push_back(lua::Get<std::string>(L, -1));
        lua_pop(L, 1);
    }
    try {
        // Every value is a string by now, so a numeric spec such as "{0:d}" is refused just like
        // an index with no value. Values that no placeholder names are ignored.
        return fmt::vformat(format, values);
    } catch (const fmt::format_error& error) {
        lua::Raise(L, fmt::format("the log line \"{}\" does not fit its arguments: {}", format, error.what()));
    }
}

/// A level writer: nothing is formatted while the log is off, unless the line is to be written always.
template <LogService::LogLevel kLevel, bool kAlways = false>
int Write(lua_State* L) {
    // With the log off, tostring is not called on the values either, and a format that does not
    // fit raises no error.
    if (kAlways || LogService::EnableLog) LogService::PrintLog(kLevel, Formatted(L));
    return 0;
}

/// `PrintLog(level, text, ...)`: writes whatever the switch says, and refuses a level that cannot be printed.
int PrintAtLevel(lua_State* L) {
    // Clamping comes before the cast, so that a large integer cannot be narrowed onto another
    // level's number: -5 becomes 0 and 256 becomes 255.
    const auto level = static_cast<LogService::LogLevel>(std::clamp<lua_Integer>(luaL_checkinteger(L, 1), 0, 255));
    // Dropping the level moves the text to index 1 and the values to 2 and up, which is the layout
    // Formatted reads.
    lua_remove(L, 1);
    const std::string text = Formatted(L);
    try {
        // A level the log does not know surfaces as std::out_of_range, which becomes a Lua error
        // here. The formatting stands outside the try, as it raises its own.
        LogService::PrintLog(level, text);
    } catch (const std::out_of_range& error) {
        lua::Raise(L, error.what());
    }
    return 0;
}

// The parameters follow the order of the Lua arguments. The strings are taken by value and moved
// on, so the record owns its text.
ScriptLine LineOf(int32_t owner, std::string text, int32_t guid, std::string path, int32_t line, std::string strDate,
                  LogTerminalType service) {
    return {.owner = owner,
            .message = std::move(text),
            .guid = guid,
            .path = std::move(path),
            .line = line,
            .strDate = std::move(strDate),
            .service = service};
}

/// The log as the application's own Lua modules reach it; map scripts print through their own functions.
void BindLogService(lua::Binder& binder) {
    using LogService::LogLevel;
    // Log, LogLua and LogErrorLua are the same writer at the same level; only LogError writes at
    // the error level. EnableLog has a getter and a setter because it is read with load(), while
    // the other switches are bound as plain variables.
    binder.Table("LogService", lua::Audience::Application)
        .Function("Log", &Write<LogLevel::Normal>, "text, ...: \"{0}\" and on are filled from the values after it")
        .Function("LogLua", &Write<LogLevel::Normal>, "text, ...")
        .Function("LogErrorLua", &Write<LogLevel::Normal>, "text, ...: an ordinary line")
        .Function("LogWarning", &Write<LogLevel::Warning>, "text, ...")
        .Function("LogError", &Write<LogLevel::Error>, "text, ...")
        .Function("LogAlways", &Write<LogLevel::Normal, true>, "text, ...: written whether the log is on or not")
        .Function("PrintLog", &PrintAtLevel, "level, text, ...: 0 nothing, 1 a line, 2 a warning, 3 and 4 an error")
        .Function("LogToFile", &LogService::LogToFile)
        .Function("GetLogTime", &LogService::GetLogTime)
        .Function("Init", [] { LogService::Init(); })
        .Function(
            "InitServerLogger", [](std::string_view, int32_t) {}, "index, processId: does nothing")
        .Function("PrintLogLua",
                  [](int32_t owner, std::string text, int32_t guid, std::string path, int32_t line, std::string strDate,
                     LogTerminalType service) {
                      // This and the two bindings after it take the same seven arguments and
                      // differ only in the service function that gets the record.
                      LogService::PrintLogLua(
                          LineOf(owner, std::move(text), guid, std::move(path), line, std::move(strDate), service));
                  })
        .Function("PrintLogWarningLua",
                  [](int32_t owner, std::string text, int32_t guid, std::string path, int32_t line, std::string strDate,
                     LogTerminalType service) {
                      LogService::PrintLogWarningLua(
                          LineOf(owner, std::move(text), guid, std::move(path), line, std::move(strDate), service));
                  })
        .Function("PrintLogErrorLua",
                  [](int32_t owner, std::string text, int32_t guid, std::string path, int32_t line, std::string strDate,
                     LogTerminalType service) {
                      LogService::PrintLogErrorLua(
                          LineOf(owner, std::move(text), guid, std::move(path), line, std::move(strDate), service));
                  })
        .Function("OutputLuaError", [](int32_t owner, std::string_view error,
                                       LogTerminalType service) { LogService::OutputLuaError(owner, error, service); })
        .StaticProperty(
            "EnableLog", [] { return LogService::EnableLog.load(); },
            [](bool enabled) { LogService::EnableLog = enabled; })
        .Variable("EnableLuaLog", &LogService::EnableLuaLog)
        .Variable("EnableTime", &LogService::EnableTime)
        .Variable("EnableSave", &LogService::EnableSave)
        .Variable("EnableStack", &LogService::EnableStack)
        .Variable("OpenPhysicsSimulate", &LogService::OpenPhysicsSimulate)
        .StaticProperty(
            "LogName", [] { return LogService::LogName(); },
            [](std::string name) { LogService::LogName() = std::move(name); });
}

}  // namespace

// The two halves have different audiences: LogService goes to the application, while the item
// class and ScriptApiHelper go to maps.
void BindLogConsole(lua::Binder& binder) {
    BindLogService(binder);
    binder.Class<LogServiceItem>("LogServiceItem", lua::Audience::Maps)
        .Field("realtime", &LogServiceItem::realtime)
        .Field("logstr", &LogServiceItem::logstr)
        .Field("logType", &LogServiceItem::logType)
        .Field("guid", &LogServiceItem::guid)
        .Field("terminal", &LogServiceItem::terminal);
    binder.Table("ScriptApiHelper", lua::Audience::Maps)
        .Function(
            "GetLogs",
            [](int32_t typeMask, int32_t terminalMask) {
                // GetLogs(6, 1) asks for the warnings and errors of the client.
                return List().GetLogs(TypesOf(typeMask), TerminalsOf(terminalMask));
            },
            "typeMask, terminalMask: at most the 99 newest lines of those types and sides, oldest first")
        .Function(
            "GetLogsCount",
            [](LogServiceType type, int32_t terminalMask) {
                // The type here is a single value and is not split like a mask, so counting two
                // types takes two calls.
                return List().GetLogsCount(type, TerminalsOf(terminalMask));
            },
            "type, terminalMask: 1 prints, 2 warnings or 4 errors; at most 99")
        .Function(
            "ClearByType",
            [](int32_t typeMask, int32_t terminalMask) {
                // Each selected type is cleared by itself, on the chosen terminals only. A type
                // mask of 0 clears nothing.
                for (const LogServiceType type : TypesOf(typeMask)) List().ClearByType(type, TerminalsOf(terminalMask));
            },
            "typeMask, terminalMask")
        .Function("ClearAllLogs", [] { List().ClearAll(); });
}

}  // namespace qv
