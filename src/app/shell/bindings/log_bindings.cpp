#include "app/shell/bindings/bindings.h"
#include "app/shell/log/log_service_handler.h"
#include "scripting/host/lua/binder.h"

namespace qv {
namespace {

using Terminals = LogServiceHandler::Terminals;

/// Bit 0, 1 and 2 select prints, warnings and errors.
std::vector<LogServiceType> TypesOf(int32_t mask) {
    std::vector<LogServiceType> types;
    for (const LogServiceType type : {LogServiceType::Info, LogServiceType::Warning, LogServiceType::Error}) {
        if ((mask & static_cast<int32_t>(type)) != 0) types.push_back(type);
    }
    return types;
}

/// Bit 0 selects the client's lines, bit 1 the room server's.
Terminals TerminalsOf(int32_t mask) {
    Terminals terminals;
    for (const LogTerminalType terminal : {LogTerminalType::Client, LogTerminalType::Server}) {
        if ((mask & static_cast<int32_t>(terminal)) != 0) terminals.push_back(terminal);
    }
    return terminals;
}

LogServiceHandler& List() {
    return LogServiceHandler::Instance();
}

}  // namespace

void BindLogConsole(lua::Binder& binder) {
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
                return List().GetLogs(TypesOf(typeMask), TerminalsOf(terminalMask));
            },
            "typeMask, terminalMask: at most the 99 newest lines of those types and sides, oldest first")
        .Function(
            "GetLogsCount",
            [](LogServiceType type, int32_t terminalMask) {
                return List().GetLogsCount(type, TerminalsOf(terminalMask));
            },
            "type, terminalMask: 1 prints, 2 warnings or 4 errors; at most 99")
        .Function(
            "ClearByType",
            [](int32_t typeMask, int32_t terminalMask) {
                for (const LogServiceType type : TypesOf(typeMask)) List().ClearByType(type, TerminalsOf(terminalMask));
            },
            "typeMask, terminalMask")
        .Function("ClearAllLogs", [] { List().ClearAll(); });
}

}  // namespace qv
