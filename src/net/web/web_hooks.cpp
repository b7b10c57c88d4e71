/*
 * The web client's static helpers act on one shared WebHooks object, made on first use. Script
 * events and application calls go out through its signals to whoever has connected, while script
 * log lines go straight to LogService, marked with the server world and the time of day.
 */
#include "net/web/web_hooks.h"

#include "core/runtime/log_service.h"
#include "core/runtime/script_log.h"

namespace qv {
namespace {

ScriptLine ServerLine(std::string message) {
    constexpr int32_t kServerWorld = 1;
    return {.owner = kServerWorld, .message = std::move(message), .strDate = LogService::TimeOfDay()};
}

}  // namespace

WebHooks& WebHooks::Get() {
    static WebHooks hooks;
    return hooks;
}

void WebHooks::QueueScriptEvent(std::string name, WebValues arguments) {
    // Process is the queued delivery; code that needs CallEvents must emit scriptEvent itself.
    Get().scriptEvent.EmitGuarded({WebScriptEvent::Delivery::Process, std::move(name), std::move(arguments)});
}

void WebHooks::CallApplication(const std::string& module, const std::string& function, const WebValues& arguments) {
    Get().applicationCall.EmitGuarded(module, function, arguments);
}

void WebHooks::PrintScriptLine(std::string message) {
    LogService::PrintLogLua(ServerLine(std::move(message)));
}

void WebHooks::PrintScriptError(std::string message) {
    LogService::PrintLogErrorLua(ServerLine(std::move(message)));
}

}  // namespace qv
