#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/scene/signal.h"

namespace qv {

enum class LogServiceType : int32_t { Info = 1, Warning = 2, Error = 4 };

/// The side on which a script line arose.
enum class LogTerminalType : int32_t {
    Unknown = -1,  ///< The log works it out from the application type.
    Client = 1,
    Server = 2,
};

/// One print, warning or error of a map script.
struct ScriptLine {
    static constexpr int32_t kNoScript = -1;    ///< Like 0, a `guid` that shows the message as it stands.
    static constexpr int32_t kNoLocation = -2;  ///< A `guid` that shows only the side, and that only in the editor.

    int32_t owner = 0;  ///< The world that ran the script: 1 server, 2 client.
    std::string message;
    int32_t guid = kNoScript;  ///< Of the script's entity.
    std::string path;          ///< Shown when the entity is gone.
    int32_t line = 0;
    std::string strDate;  ///< "HH:mm:ss"
    LogTerminalType service = LogTerminalType::Unknown;
};

/// The payload of `AppEventID::LogFromLogService`.
struct StudioLogLine {
    int32_t level = 0;  ///< 0 print, 1 warning, 2 error.
    int32_t owner = 0;
    std::string text;
};

namespace LogService {

/// What the folders above connect to the script log. Main thread only, like everything in this file.
struct ScriptLogHooks {
    /// The dotted path of a script entity in the world that ran it ("WorkSpace.House.Door.lua"), if there is one. An
    /// owner of 0 stands for the world on show.
    std::function<std::optional<std::string>(int32_t guid, int32_t owner)> scriptPath;

    /// On a game server: a line to send to the map's author.
    Signal<const ScriptLine&, LogServiceType> forwarded;

    /// Elsewhere: a line, with its shown text, for the in-game log list.
    Signal<const ScriptLine&, LogServiceType, const std::string&> listed;
};

/// Where the lines of scripts go beyond the log; the shell connects the console and the room's forwarding.
ScriptLogHooks& ScriptHooks();

/// The text shown for a line: in the editor its side, then "time path:line:", then the message.
std::string CreateLuaMsg(const ScriptLine& line);

/// These report a line to the editor's output, to the author or the log list, and to the console.
void PrintLogLua(ScriptLine line);
void PrintLogWarningLua(ScriptLine line);
void PrintLogErrorLua(ScriptLine line);

/// The text with each `[string "name#guid#path@file"]:line:` of the interpreter's as the author reads it:
/// "file:line:", or "path:line:" for a script without a file, with the line counted in the author's text.
std::string ForAuthor(std::string_view text);

/// Logs an error of the interpreter, as the author reads it, and reports it as a script error if it reads
/// `[string "name#guid#path"]:line: message`.
void OutputLuaError(int32_t owner, std::string_view error, LogTerminalType service = LogTerminalType::Unknown);

}  // namespace LogService

}  // namespace qv
