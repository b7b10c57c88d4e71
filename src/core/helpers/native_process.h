#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/runtime/debug_cmd_services.h"

namespace qv {

/// What a started process's handles may be given; the system passes none.
struct SECURITY_ATTRIBUTES {
    int32_t nLength = 0;
    std::string lpSecurityDescriptor;
    bool bInheritHandle = false;
};

/// How a process starts. Of its fields only `dwFlags` and the three standard handles (file descriptors) act here:
/// with `STARTF_USESTDHANDLES` the process reads and writes those in place of the program's own.
struct STARTUPINFO {
    static constexpr int32_t STARTF_USESTDHANDLES = 0x100;

    int32_t cb = 0;
    std::string lpReserved;
    std::string lpDesktop;
    std::string lpTitle;
    int32_t dwX = 0;
    int32_t dwY = 0;
    int32_t dwXSize = 0;
    int32_t dwYSize = 0;
    int32_t dwXCountChars = 0;
    int32_t dwYCountChars = 0;
    int32_t dwFillAttribute = 0;
    int32_t dwFlags = 0;
    int16_t wShowWindow = 0;
    int16_t cbReserved2 = 0;
    intptr_t lpReserved2 = 0;
    int32_t hStdInput = -1;
    int32_t hStdOutput = -1;
    int32_t hStdError = -1;
};

/// Starting processes and waiting for them, over posix_spawn. The command line is a list of words, the program's
/// first: nothing passes through a shell, so no word can become another argument or a command.
namespace DllImporter {

/// "The process has ended", and a wait that ran out of time or failed.
constexpr int32_t WAIT_OBJECT_0 = 0;
constexpr int32_t WAIT_TIMEOUT = 0x102;
constexpr int32_t WAIT_FAILED = -1;
/// A wait without end.
constexpr uint32_t INFINITE = 0xFFFFFFFF;
/// Creation flags: the process gets no console window of its own, which a desktop process never has.
constexpr int32_t CREATE_NO_WINDOW = 0x08000000;

/// Starts the program named by `lpApplicationName`, or else by the first word of `lpCommandLine` (found on the
/// search path), in `lpCurrentDirectory` (the program's own working folder when none; this process's own stays as
/// it is) with `lpEnvironment` ("NAME=value" each; this process's when none). True, with the record filled, when it
/// started; a program that cannot be run or a folder that cannot be entered answers false at once.
bool CreateProcess(const std::string* lpApplicationName, const std::vector<std::string>& lpCommandLine,
                   const SECURITY_ATTRIBUTES* lpProcessAttributes, const SECURITY_ATTRIBUTES* lpThreadAttributes,
                   bool bInheritHandles, int32_t dwCreationFlags, const std::vector<std::string>* lpEnvironment,
                   const std::filesystem::path* lpCurrentDirectory, const STARTUPINFO& lpStartupInfo,
                   PROCESS_INFORMATION& lpProcessInformation);
/// Waits up to `dwMilliseconds` for the process to end: `WAIT_OBJECT_0` once it has, `WAIT_TIMEOUT` while it runs,
/// `WAIT_FAILED` for a handle of no process started here.
int32_t WaitForSingleObject(int32_t hHandle, uint32_t dwMilliseconds);
/// The exit code of an ended process; nothing while it runs, or when a signal ended it.
std::optional<int32_t> GetExitCodeProcess(int32_t hProcess);
/// Forgets the handle, reaping its process if it has ended; non-zero on success.
int32_t CloseHandle(int32_t hObject);

}  // namespace DllImporter
}  // namespace qv
