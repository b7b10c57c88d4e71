#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/runtime/debug_cmd_services.h"

namespace qv {

/// How to start a further program: its file, its arguments and what it has in its environment beyond the editor's.
/// Nothing passes through a shell, so no value can become a second argument or a command.
struct ProcessStart {
    std::string program;
    /// After the program's own name.
    std::vector<std::string> arguments;
    std::vector<std::pair<std::string, std::string>> environment;
    /// Where the program starts, which a relative program path is also found from; empty for the editor's own.
    std::filesystem::path workingFolder;
};

/// Starts the program and fills the record. False, with the record untouched, when it could not be started.
bool OpenProces(const ProcessStart& start, PROCESS_INFORMATION& record);
/// Asks a started process to end and empties its record, without waiting: the process is among the ending ones until
/// it has been reaped. A record that is empty or already reaped is left alone, so that no other process is ever
/// signalled in its place.
void TerminateProcess(PROCESS_INFORMATION& record, int exitCode = 0);
/// Reaps the ending processes that have ended, and kills those that have had their time to leave. Once a frame.
void ReapEndingProcesses();
/// Waits for the ending processes, all together for at most their time to leave, and kills what is left, so that
/// nothing outlives the editor.
void FinishEndingProcesses();
/// How many processes have been asked to end and have not been reaped.
size_t EndingProcessCount();
/// Waits for the process to end and reaps it. Its exit code, or nothing when a signal ended it or there is none.
std::optional<int> WaitForSingleObject(PROCESS_INFORMATION& record);
/// Whether the process has ended; an ended one is reaped at once, and its record emptied.
bool HasEnded(PROCESS_INFORMATION& record);

}  // namespace qv
