/*
 * Starts child processes with posix_spawn and tracks them in a table keyed by pid, which also
 * serves as the handle. CreateProcess adds a record, waits and exit-code queries fill in how the
 * process ended, and CloseHandle removes it. The system hands out an ended child's status only
 * once, so whichever call reaps it must store the status for the others. A caller should read the
 * exit code before closing the handle, since closing drops the record.
 */
#include "core/helpers/native_process.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>

extern char** environ;

namespace qv::DllImporter {
namespace {

/// The processes started here that have not been closed, and how each ended once it has.
struct Started {
    // The raw value from waitpid, or -1 if waitpid failed; empty until the process has been
    // reaped.
    std::optional<int> status;
};

// Guards the table and its records; hold it for each use of Processes().
std::mutex processesLock;

std::map<int32_t, Started>& Processes() {
    static std::map<int32_t, Started> processes;
    return processes;
}

/// Owns the spawn's list of actions in the child.
class ChildActions {
public:
    ChildActions() { posix_spawn_file_actions_init(&actions_); }
    ~ChildActions() { posix_spawn_file_actions_destroy(&actions_); }
    // A copy would destroy the same action list twice.
    ChildActions(const ChildActions&) = delete;
    ChildActions& operator=(const ChildActions&) = delete;

    posix_spawn_file_actions_t* Get() { return &actions_; }

private:
    posix_spawn_file_actions_t actions_;
};

// The pointers lead into the strings themselves, so `texts` must outlive the result and stay
// unchanged. The closing null marks the end of the list for the spawn call.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

/// Reaps the process if it has ended, or waits for it to when `block`; false while it runs.
bool Reap(int32_t pid, Started& started, bool block) {
    // A second waitpid would fail, or could even meet a newer child that was given the same pid.
    if (started.status) return true;
    int status = 0;
    pid_t reaped = 0;
    do {
        reaped = waitpid(pid, &status, block ? 0 : WNOHANG);
    } while (reaped < 0 && errno == EINTR);
    // With WNOHANG, 0 means that the child is still running.
    if (reaped == 0) return false;
    started.status = reaped < 0 ? -1 : status;
    return true;
}

}  // namespace

bool CreateProcess(const std::string* lpApplicationName, const std::vector<std::string>& lpCommandLine,
                   const SECURITY_ATTRIBUTES*, const SECURITY_ATTRIBUTES*, bool, int32_t,
                   const std::vector<std::string>* lpEnvironment, const std::filesystem::path* lpCurrentDirectory,
                   const STARTUPINFO& lpStartupInfo, PROCESS_INFORMATION& lpProcessInformation) {
    // A copy, because the spawn call takes pointers to writable characters.
    std::vector<std::string> words = lpCommandLine;
    if (words.empty() && lpApplicationName) words.push_back(*lpApplicationName);
    if (words.empty()) return false;
    const std::string program = lpApplicationName ? *lpApplicationName : words.front();
    std::vector<char*> argv = Pointers(words);
    std::vector<std::string> environment = lpEnvironment ? *lpEnvironment : std::vector<std::string>{};
    std::vector<char*> envp = Pointers(environment);

    ChildActions actions;
    // Only the child changes its folder, so that nothing else of this process sees another current folder meanwhile.
    if (lpCurrentDirectory && !lpCurrentDirectory->empty() &&
        posix_spawn_file_actions_addchdir_np(actions.Get(), lpCurrentDirectory->c_str()) != 0) {
        return false;
    }
    if ((lpStartupInfo.dwFlags & STARTUPINFO::STARTF_USESTDHANDLES) != 0) {
        // The position is the descriptor that the child sees: `hStdOutput` = 7 becomes its
        // descriptor 1. A negative handle leaves the inherited one in place.
        const int32_t handles[] = {lpStartupInfo.hStdInput, lpStartupInfo.hStdOutput, lpStartupInfo.hStdError};
        for (int target = 0; target < 3; ++target) {
            if (handles[target] >= 0 && posix_spawn_file_actions_adddup2(actions.Get(), handles[target], target) != 0) {
                return false;
            }
        }
    }
    pid_t pid = 0;
    // An environment that is given but empty starts the child with no variables; only a null one
    // passes on this process's own.
    const int failed =
        posix_spawnp(&pid, program.c_str(), actions.Get(), nullptr, argv.data(), lpEnvironment ? envp.data() : environ);
    if (failed != 0 || pid <= 0) return false;
    {
        std::scoped_lock lock(processesLock);
        // Assigning clears any record left under this pid by an ended process that was never
        // closed, as the system may reuse the number.
        Processes()[pid] = {};
    }
    lpProcessInformation = {.hProcess = pid, .hThread = 0, .dwProcessId = pid, .dwThreadId = 0};
    return true;
}

int32_t WaitForSingleObject(int32_t hHandle, uint32_t dwMilliseconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(dwMilliseconds);
    // The pause doubles from 0.1 ms to 6.4 ms and then stays at 10 ms, so short runs are noticed
    // quickly and long ones cost little.
    auto pause = std::chrono::microseconds(100);
    while (true) {
        {
            // Held only for one check and released before the sleep, so other threads can use the
            // table meanwhile.
            std::scoped_lock lock(processesLock);
            const auto found = Processes().find(hHandle);
            if (found == Processes().end()) return WAIT_FAILED;
            if (Reap(hHandle, found->second, false)) return WAIT_OBJECT_0;
        }
        // Tested after the check above, so a wait of 0 ms still reports a process that has already
        // ended.
        if (dwMilliseconds != INFINITE && std::chrono::steady_clock::now() >= deadline) return WAIT_TIMEOUT;
        if (dwMilliseconds == INFINITE) {
            // Blocked in the kernel until it ends; the record is only read meanwhile by this thread's caller.
            int status = 0;
            pid_t reaped = 0;
            do {
                reaped = waitpid(hHandle, &status, 0);
            } while (reaped < 0 && errno == EINTR);
            // Taken again only now, because holding it through the blocking wait would stall every
            // other call here. The handle may have been closed in between, hence the new search.
            std::scoped_lock lock(processesLock);
            const auto found = Processes().find(hHandle);
            if (found == Processes().end()) return WAIT_FAILED;
            if (!found->second.status) found->second.status = reaped < 0 ? -1 : status;
            return WAIT_OBJECT_0;
        }
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::microseconds(10000));
    }
}

std::optional<int32_t> GetExitCodeProcess(int32_t hProcess) {
    std::scoped_lock lock(processesLock);
    const auto found = Processes().find(hProcess);
    if (found == Processes().end() || !Reap(hProcess, found->second, false)) return std::nullopt;
    const int status = *found->second.status;
    // A failed waitpid is stored as -1, which is no real status and must be sorted out before the
    // macros read it.
    if (status < 0 || !WIFEXITED(status)) return std::nullopt;
    return WEXITSTATUS(status);
}

int32_t CloseHandle(int32_t hObject) {
    std::scoped_lock lock(processesLock);
    const auto found = Processes().find(hObject);
    if (found == Processes().end()) return 0;
    // A process that still runs is left to itself, and reaped when it ends.
    if (!Reap(hObject, found->second, false)) std::thread([pid = hObject] { waitpid(pid, nullptr, 0); }).detach();
    // Only after Reap, which still uses the record. A later wait on this handle gives WAIT_FAILED.
    Processes().erase(found);
    return 1;
}

}  // namespace qv::DllImporter
