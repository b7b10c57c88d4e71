/*
 * Starts a program with a pipe as its standard input and two files in a temporary folder as its
 * output and errors, and lets a test type to it, read what it has written and end it. Waiting is
 * done by polling: the files are read again and HasEnded asks the system whether the child is
 * gone. HasEnded is the one place that records the exit status, on which Wait, Stop, Kill and the
 * destructor rely.
 */
#include "scenarios/process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <thread>

#include "engine/io/files.h"
#include "engine/io/folders.h"

namespace qv::test {
namespace {

using namespace std::chrono_literals;

// A guard against a run that hangs, not a measure: a room with its clients can take long to start on a machine that a
// parallel build keeps busy, so it is generous.
bool Poll(const std::function<bool()>& done, std::chrono::seconds limit = 180s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The condition is tested before the deadline, so even a limit of zero tests it once, and a
    // success during the last sleep still counts.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

// Makes the null-terminated array that argv and envp require. It points into the given strings,
// which must stay alive and unchanged while it is used.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

Process::Process(std::vector<std::string> arguments, std::vector<std::string> environment)
    : Process(ContentFolder().parent_path() / "bin" / "quovale", std::move(arguments), std::move(environment)) {}

Process::Process(const std::filesystem::path& program, std::vector<std::string> arguments,
                 std::vector<std::string> environment) {
    arguments.insert(arguments.begin(), program);
    // Of two settings of one variable, the first counts.
    environment.insert(environment.begin(), "QUOVALE_DATA=" + (folder_ / "data").string());
    // The inherited settings go last, so the order is the data folder, the caller's settings, then
    // these: a caller's value wins over an inherited one of the same name.
    for (char** setting = environ; *setting; ++setting) environment.emplace_back(*setting);

    int input[2];
    // Close-on-exec keeps the writing end out of this child and of later ones; a child holding it
    // would never see its input end. The copy made as standard input stays open.
    if (pipe2(input, O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
    input_ = input[1];
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    // Files, unlike pipes, never fill up and block the child, and they can be read from the start
    // as often as needed.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, (folder_ / "out").c_str(), O_WRONLY | O_CREAT, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (folder_ / "err").c_str(), O_WRONLY | O_CREAT, 0600);
    const int error = posix_spawn(&pid_, program.c_str(), &actions, nullptr, Pointers(arguments).data(),
                                  Pointers(environment).data());
    posix_spawn_file_actions_destroy(&actions);
    // With the child's copy the only reading end left, a write after its end fails instead of
    // filling a pipe that nobody reads.
    close(input[0]);
    if (error != 0) throw std::system_error(error, std::generic_category(), program.string());
}

Process::~Process() {
    close(input_);
    // A child that has been waited for must not be signalled, as its id may by then belong to
    // another process.
    if (HasEnded()) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
}

void Process::Type(std::string_view line) {
    // A process that has ended must not end the test along with it.
    std::signal(SIGPIPE, SIG_IGN);
    const std::string text = std::string(line) + '\n';
    // A write may take only part of the text, so the rest follows in further rounds. On failure
    // the line is dropped silently.
    for (size_t written = 0; written < text.size();) {
        const ssize_t step = write(input_, text.data() + written, text.size() - written);
        if (step <= 0) return;
        written += static_cast<size_t>(step);
    }
}

std::string Process::Output() const {
    return ReadTextFile(folder_ / "out").value_or("");
}

std::string Process::Mappings() const {
    std::ifstream maps("/proc/" + std::to_string(pid_) + "/maps");
    return {std::istreambuf_iterator<char>(maps), {}};
}

std::string Process::Errors() const {
    return ReadTextFile(folder_ / "err").value_or("");
}

bool Process::HasEnded() {
    // The system hands out a child's status only once, so it is kept, and later calls do not ask
    // again.
    if (int status = 0; !status_ && waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
    return status_.has_value();
}

bool Process::WaitForOutput(std::string_view text) {
    const auto hasPrinted = [&] { return Output().find(text) != std::string::npos; };
    // The text is looked for once more after the poll, since the child may have written it just
    // before it ended.
    return Poll([&] { return HasEnded() || hasPrinted(); }) && hasPrinted();
}

bool Process::WaitForErrors(std::string_view text) {
    const auto hasWritten = [&] { return Errors().find(text) != std::string::npos; };
    return Poll([&] { return HasEnded() || hasWritten(); }) && hasWritten();
}

std::optional<int> Process::Wait(std::chrono::seconds limit) {
    // The status is read only if the poll succeeded, for until then it is empty.
    if (!Poll([&] { return HasEnded(); }, limit) || !WIFEXITED(*status_)) return std::nullopt;
    return WEXITSTATUS(*status_);
}

void Process::Kill() {
    if (!HasEnded()) kill(pid_, SIGKILL);
    Wait();
}

void Process::Freeze(std::chrono::milliseconds length) {
    if (HasEnded()) return;
    // A stopped child does not count as ended, because HasEnded asks only for children that have
    // terminated.
    kill(pid_, SIGSTOP);
    std::this_thread::sleep_for(length);
    kill(pid_, SIGCONT);
}

std::optional<int> Process::Stop(int signal) {
    // If the process has already ended, no signal is sent and its own exit code is returned.
    if (!HasEnded()) kill(pid_, signal);
    // A game ends its frame before it quits, and a frame of a heavy map on a busy machine can take many seconds.
    return Wait(std::chrono::seconds(180));
}

}  // namespace qv::test
