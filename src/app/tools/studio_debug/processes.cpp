#include "app/tools/studio_debug/processes.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "core/runtime/log_service.h"

extern char** environ;

namespace qv {
namespace {

/// How long a further instance may take to leave its room before it is ended at once.
constexpr auto kGraceTime = std::chrono::seconds(5);
constexpr auto kPollStep = std::chrono::milliseconds(20);

/// The editor's environment, with the given variables replacing any of the same name.
std::vector<std::string> Environment(const std::vector<std::pair<std::string, std::string>>& extra) {
    std::vector<std::string> variables;
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view text(*entry);
        const bool replaced = std::ranges::any_of(extra, [&](const auto& variable) {
            return text.starts_with(variable.first) && text.size() > variable.first.size() &&
                   text[variable.first.size()] == '=';
        });
        if (!replaced) variables.emplace_back(text);
    }
    for (const auto& [name, value] : extra) variables.push_back(name + "=" + value);
    return variables;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

bool OpenProces(const ProcessStart& start, PROCESS_INFORMATION& record) {
    std::vector<std::string> arguments{start.program};
    arguments.insert(arguments.end(), start.arguments.begin(), start.arguments.end());
    std::vector<std::string> environment = Environment(start.environment);
    std::vector<char*> argv = Pointers(arguments);
    std::vector<char*> envp = Pointers(environment);
    // The folder is changed in the child alone, so the editor's own working folder never moves under its threads.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!start.workingFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, start.workingFolder.c_str());
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, start.program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0 || pid <= 0) return false;
    record = {.hProcess = pid, .dwProcessId = pid};
    return true;
}

bool HasEnded(PROCESS_INFORMATION& record) {
    if (record.hProcess <= 0) return true;
    int status = 0;
    const pid_t reaped = waitpid(record.hProcess, &status, WNOHANG);
    if (reaped == 0) return false;
    record.hProcess = 0;
    return true;
}

std::optional<int> WaitForSingleObject(PROCESS_INFORMATION& record) {
    if (record.hProcess <= 0) return std::nullopt;
    int status = 0;
    const pid_t reaped = waitpid(record.hProcess, &status, 0);
    record.hProcess = 0;
    if (reaped <= 0 || !WIFEXITED(status)) return std::nullopt;
    return WEXITSTATUS(status);
}

namespace {

/// A process that has been asked to end, and when it is killed if it has not.
struct Ending {
    PROCESS_INFORMATION record;
    std::chrono::steady_clock::time_point deadline;
};

std::vector<Ending>& EndingProcesses() {
    static std::vector<Ending> ending;
    return ending;
}

void Kill(PROCESS_INFORMATION& record) {
    LogService::LogWarning("Further instance {0} has not ended in time; it is killed", record.dwProcessId);
    kill(record.hProcess, SIGKILL);
    waitpid(record.hProcess, nullptr, 0);
    record.hProcess = 0;
}

}  // namespace

void TerminateProcess(PROCESS_INFORMATION& record, int exitCode) {
    (void)exitCode;  // A signal gives the process no code of ours; it ends as if it had quit.
    if (HasEnded(record)) return;
    kill(record.hProcess, SIGTERM);
    // Each instance leaves its room in its own time; the editor goes on meanwhile.
    EndingProcesses().push_back({record, std::chrono::steady_clock::now() + kGraceTime});
    record.hProcess = 0;
}

void ReapEndingProcesses() {
    const auto now = std::chrono::steady_clock::now();
    std::erase_if(EndingProcesses(), [&](Ending& ending) {
        if (HasEnded(ending.record)) return true;
        if (now < ending.deadline) return false;
        Kill(ending.record);
        return true;
    });
}

void FinishEndingProcesses() {
    while (!EndingProcesses().empty()) {
        ReapEndingProcesses();
        if (!EndingProcesses().empty()) std::this_thread::sleep_for(kPollStep);
    }
}

size_t EndingProcessCount() {
    return EndingProcesses().size();
}

}  // namespace qv
