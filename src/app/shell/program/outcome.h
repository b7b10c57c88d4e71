#pragma once

#include <string>
#include <string_view>

namespace qv {

enum class ExitCode : int {
    Success = 0,
    Failure = 1,       ///< Anything that has no code of its own.
    BadSettings = 2,   ///< An option, the launch parameters or a configuration file.
    NoGraphics = 3,    ///< There is no display, or no driver that will do.
    NoService = 4,     ///< The web services cannot be reached, or give no room.
    MapNotLoaded = 5,  ///< The map could not be downloaded or read.
    RoomLost = 6,      ///< The connection to the room failed, or the player was kicked.
    ScriptError = 7,   ///< The game ran, but a script of the map failed.
};

/// How this run of the program ends.
namespace Outcome {

/// Writes "quovale: <text>" to standard error, whether or not the log is on. Launchers wait for these lines.
void Announce(std::string_view text);

/// Asks the program to leave its game and quit, from the next frame on. Safe in a signal handler.
void RequestStop();
bool IsStopRequested();

/// Notes a failure, unless there is an earlier one, and lets the program go on.
void NoteFailure(ExitCode code, std::string reason);
/// Notes a failure and asks for the stop. While the program is stopping, what breaks is no failure.
void Abort(ExitCode code, std::string reason);

ExitCode Code();
/// Empty on success.
const std::string& Reason();

void Reset();

}  // namespace Outcome
}  // namespace qv
