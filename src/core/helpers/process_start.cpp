#include "core/helpers/process_start.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

#include "core/runtime/log_service.h"

extern char** environ;

namespace qv::RTUtils {
namespace {

/// The tool's words as one line, for the log only.
std::string CommandLine(const std::string& program, const std::vector<std::string>& arguments) {
    std::string line = program;
    for (const std::string& argument : arguments) line += " \"" + argument + "\"";
    return line;
}

/// Owns the spawn's list of actions in the child.
class ChildActions {
public:
    ChildActions() { posix_spawn_file_actions_init(&actions_); }
    ~ChildActions() { posix_spawn_file_actions_destroy(&actions_); }
    ChildActions(const ChildActions&) = delete;
    ChildActions& operator=(const ChildActions&) = delete;

    posix_spawn_file_actions_t* Get() { return &actions_; }

private:
    posix_spawn_file_actions_t actions_;
};

}  // namespace

bool ProcesStart(const std::filesystem::path& direPath, const std::string& program,
                 const std::vector<std::string>& arguments) {
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    ChildActions actions;
    // Only the child changes its folder, so that nothing else of this process sees another current folder meanwhile.
    // A folder that it cannot enter fails the start, as a program that cannot be run does.
    pid_t child = 0;
    if ((!direPath.empty() && posix_spawn_file_actions_addchdir_np(actions.Get(), direPath.c_str()) != 0) ||
        posix_spawnp(&child, program.c_str(), actions.Get(), nullptr, argv.data(), environ) != 0) {
        LogService::LogError("ProcesStart faild :{0}", CommandLine(program, arguments));
        return false;
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace qv::RTUtils
