#include "core/helpers/native_process.h"

#include <fcntl.h>
#include <unistd.h>

#include <gmock/gmock.h>

namespace qv {
namespace {

using namespace DllImporter;

/// Both ends close in a started program, which gets only the ends that it is handed.
struct Pipe {
    Pipe() { EXPECT_EQ(pipe2(ends, O_CLOEXEC), 0); }
    ~Pipe() {
        for (int& end : ends) CloseEnd(end);
    }
    static void CloseEnd(int& end) {
        if (end >= 0) close(end);
        end = -1;
    }
    std::string ReadAll() {
        std::string text;
        char buffer[256];
        for (ssize_t got; (got = read(ends[0], buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<size_t>(got));
        return text;
    }
    int ends[2] = {-1, -1};
};

TEST(NativeProcess, AStartedProcesssOutputAndExitCodeArrive) {
    Pipe output;
    const STARTUPINFO startup{.dwFlags = STARTUPINFO::STARTF_USESTDHANDLES, .hStdOutput = output.ends[1]};
    PROCESS_INFORMATION started;
    // The words reach the program as they are: nothing is read by a shell but the script that it is given.
    ASSERT_TRUE(CreateProcess(nullptr, {"sh", "-c", "printf '%s|' \"$@\"; exit 3", "sh", "a b", "$(false); x"}, nullptr,
                              nullptr, false, CREATE_NO_WINDOW, nullptr, nullptr, startup, started));
    Pipe::CloseEnd(output.ends[1]);
    EXPECT_GT(started.dwProcessId, 0);
    EXPECT_EQ(output.ReadAll(), "a b|$(false); x|");
    EXPECT_EQ(WaitForSingleObject(started.hProcess, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(GetExitCodeProcess(started.hProcess), 3);
    EXPECT_NE(CloseHandle(started.hProcess), 0);
    EXPECT_EQ(WaitForSingleObject(started.hProcess, 0), WAIT_FAILED) << "a closed handle is no process";
}

TEST(NativeProcess, AWaitRunsOutWhileTheProcessRunsAndEndsWithIt) {
    Pipe input;
    Pipe output;
    const STARTUPINFO startup{
        .dwFlags = STARTUPINFO::STARTF_USESTDHANDLES, .hStdInput = input.ends[0], .hStdOutput = output.ends[1]};
    PROCESS_INFORMATION started;
    const std::filesystem::path folder = "/";
    ASSERT_TRUE(CreateProcess(nullptr, {"sh", "-c", "pwd; cat"}, nullptr, nullptr, false, 0, nullptr, &folder, startup,
                              started));
    Pipe::CloseEnd(input.ends[0]);
    Pipe::CloseEnd(output.ends[1]);
    // It waits on its input, which is never written.
    EXPECT_EQ(WaitForSingleObject(started.hProcess, 0), WAIT_TIMEOUT);
    EXPECT_EQ(GetExitCodeProcess(started.hProcess), std::nullopt);
    Pipe::CloseEnd(input.ends[1]);
    EXPECT_EQ(output.ReadAll(), "/\n") << "it ran in the folder given";
    EXPECT_EQ(WaitForSingleObject(started.hProcess, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(GetExitCodeProcess(started.hProcess), 0);
    CloseHandle(started.hProcess);
}

TEST(NativeProcess, AMissingProgramOrFolderIsReportedAtOnce) {
    PROCESS_INFORMATION started;
    const std::filesystem::path missing = "/no/such/folder";
    EXPECT_FALSE(CreateProcess(nullptr, {"no-such-program-anywhere"}, nullptr, nullptr, false, 0, nullptr, nullptr, {},
                               started));
    EXPECT_FALSE(CreateProcess(nullptr, {"true"}, nullptr, nullptr, false, 0, nullptr, &missing, {}, started));
    EXPECT_FALSE(CreateProcess(nullptr, {}, nullptr, nullptr, false, 0, nullptr, nullptr, {}, started));
    EXPECT_EQ(started.hProcess, 0) << "the record stays empty";
    EXPECT_EQ(CloseHandle(12345678), 0);
}

}  // namespace
}  // namespace qv
