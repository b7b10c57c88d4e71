#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "app/session/app_lua.h"
#include "engine/base/bytes.h"
#include "net/web/record_point_to_server.h"
#include "scripting/host/events/script_value.h"

/// Small services that the program shares with the application's Lua modules. Those that only the modules call are in
/// bindings/util_bindings.cpp.
namespace qv::Util {

inline constexpr std::string_view kPlatformName = "Linux";

/// Calls a function of the application's Lua modules that kAppLuaEntries lists, `Util::CallMethod({"Game", "Login"})`,
/// and gives its results; nothing before they have started. A Lua error is logged and comes back as a
/// lua::ScriptException.
ScriptValue::List CallMethod(AppLuaFunction function, const ScriptValue::List& arguments = {});
/// The same for a function that the program cannot list: one that the modules named themselves, as a web request's
/// callback, or that the folders below pass through their hooks. A missing one is logged.
ScriptValue::List CallNamed(std::string_view module, std::string_view function,
                            const ScriptValue::List& arguments = {});
/// The same by the function's whole dotted name, without its results.
void CallMethodEx(std::string_view function, const ScriptValue::List& arguments = {});

/// The folder under which everything is written.
std::filesystem::path DataPath();

/// Records an analytics point without a description for the signed-in user.
void RecordPoint(const std::string& point, RecordPointToServer::SendType type);

/// UrlDecode, with a line in the log.
std::string GetUrlDecodeName(std::string_view text);

/// Shows the URL-encoded name of the game, or of its maker, on the start-up view.
void DisplayGameName(std::string_view text);
void DisplayGameCreaterName(std::string_view text);

/// A desktop's window does not turn: these only tell the host app.
void ChangeScreenOrientationToPortrait();
void ChangeScreenOrientationToLandscape();

/// The text of that id in the user's language, with the id in the log.
std::string GetStringById(int32_t id);

/// Collects the garbage of the application state.
void ClearMemory();
/// Keeps the user's items from the main server's answer, with the body of the suit in use. False, changing nothing,
/// for an answer that is no such record, which is logged.
bool KeepUserItems(const Bytes& body);
/// Keeps the user's items as `KeepUserItems` does, and then brings the editor's library of official resources up to
/// date. An answer that is no such record starts nothing.
void StudioStartDownLoadResources(const Bytes& body);

}  // namespace qv::Util
