// Co-editing between two real editors on loopback, through the stand-in relay: how long a property changed at the
// first editor's console takes to be applied in the second, and how many changes a second reach the second when the
// first changes a property of each of many parts at once. Each editor is the program itself, with its console read
// once a frame, its own recording and flush, the relay, and the second's queue of received frames, which it applies
// once a frame at 30 frames a second. The moment of applying is the second editor's log line that says so.

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "backend/backend.h"
#include "engine/io/files.h"
#include "measure.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace qv;
using Clock = std::chrono::steady_clock;

constexpr int kTrips = 100;
/// The parts whose positions the first editor changes in one go.
constexpr int kParts = 2000;
constexpr auto kPatience = std::chrono::seconds(60);
/// A frame of the editor: pauses between trips are spread over it, so that a change may come at any point of one.
constexpr int kFrameMs = 33;

std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

/// An editor process whose console the benchmark types into. A timed editor's log is read the moment it comes; an
/// untimed one's goes to a file, so that it never waits for a reader.
class Editor {
public:
    /// `token` is the account's sign-in, which the relay lets editors in by.
    Editor(const fs::path& folder, const fs::path& config, int64_t team, const std::string& account,
           const std::string& token, const fs::path& map, bool timed)
        : logFile_(timed ? fs::path() : folder / (account + ".log")) {
        const fs::path program = fs::read_symlink("/proc/self/exe").parent_path() / "quovale";
        std::vector<std::string> arguments{program,    "--type", "studio", "--headless",         "--log",
                                           "--config", config,   "--team", std::to_string(team), "--account",
                                           account,    map};
        std::vector<std::string> environment{"QUOVALE_DATA=" + (folder / account).string(), "QUOVALE_TOKEN=" + token};
        for (char** setting = environ; *setting; ++setting) environment.emplace_back(*setting);
        int input[2], log[2];
        if (pipe2(input, O_CLOEXEC) != 0 || pipe2(log, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");
        input_ = input[1];
        log_ = log[0];
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        if (!timed) posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        if (timed) {
            // What its console prints comes with its log, so that the benchmark can ask it questions.
            posix_spawn_file_actions_adddup2(&actions, log[1], STDOUT_FILENO);
            posix_spawn_file_actions_adddup2(&actions, log[1], STDERR_FILENO);
        } else {
            posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, logFile_.c_str(), O_WRONLY | O_CREAT, 0600);
        }
        const int error = posix_spawn(&pid_, program.c_str(), &actions, nullptr, Pointers(arguments).data(),
                                      Pointers(environment).data());
        posix_spawn_file_actions_destroy(&actions);
        close(input[0]);
        close(log[1]);
        if (error != 0) throw std::runtime_error("cannot start " + program.string());
    }
    ~Editor() {
        kill(pid_, SIGTERM);
        // The log is read to its end, so that the editor is never held up writing it while it quits.
        while (logFile_.empty() && Read(std::chrono::milliseconds(100))) {
        }
        waitpid(pid_, nullptr, 0);
        close(input_);
        close(log_);
    }
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    void Type(const std::string& line) const {
        const std::string text = line + "\n";
        if (write(input_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
            throw std::runtime_error("the editor does not read its console");
        }
    }

    /// Waits for the text to appear in the log after what has been seen; true once it has.
    bool WaitFor(std::string_view text) {
        const auto until = Clock::now() + kPatience;
        while (Clock::now() < until) {
            if (const size_t found = log.find(text, seen_); found != std::string::npos) {
                seen_ = found + text.size();
                return true;
            }
            if (!Read(std::chrono::milliseconds(logFile_.empty() ? 1000 : 20))) return false;
        }
        return false;
    }

    /// What follows the label on its line, once the label has come; nothing when it does not come.
    std::optional<std::string> Answer(std::string_view label) {
        if (!WaitFor(label)) return std::nullopt;
        const size_t from = seen_;
        if (!WaitFor("\n")) return std::nullopt;
        return log.substr(from, seen_ - 1 - from);
    }

    /// Passes over what the log holds so far.
    void Skip() {
        Read(std::chrono::milliseconds(0));
        seen_ = log.size();
    }

    std::string log;

private:
    /// Adds what the log has to say within `wait`; false when it has ended.
    bool Read(std::chrono::milliseconds wait) {
        if (!logFile_.empty()) {
            std::this_thread::sleep_for(wait);
            log = ReadTextFile(logFile_).value_or("");
            return true;
        }
        pollfd ready{.fd = log_, .events = POLLIN, .revents = 0};
        if (poll(&ready, 1, static_cast<int>(wait.count())) <= 0) return true;
        char buffer[65536];
        const ssize_t got = read(log_, buffer, sizeof buffer);
        if (got <= 0) return false;
        log.append(buffer, static_cast<size_t>(got));
        return true;
    }

    fs::path logFile_;
    pid_t pid_ = 0;
    int input_ = -1, log_ = -1;
    size_t seen_ = 0;
};

}  // namespace

int main() {
    const fs::path folder = fs::temp_directory_path() / ("quovale-coedit-" + std::to_string(getpid()));
    backend::Backend backend;
    const fs::path config = folder / "config";
    fs::create_directories(config);
    for (const auto& [name, text] :
         {std::pair{"config.json", backend.ClientConfig()}, std::pair{"config_en.json", backend.ClientConfig()},
          std::pair{"config_coedit.json", backend.CoEditConfig()}}) {
        if (!WriteFileAtomically(config / name, text)) return 1;
    }
    for (const char* account : {"first", "second"}) {
        if (!WriteFileAtomically(folder / account / "map/server/main.lua", "-- edited together\n")) return 1;
        backend.accounts.Add({.account = account, .token = std::string(account) + "-token"});
    }
    // The relay takes only a team's members.
    const int64_t team = backend.teams.Create("first");
    backend.teams.Add(team, "second");
    int status = 1;
    {
        Editor first(folder, config, team, "first", "first-token", folder / "first/map", false);
        first.Type(R"(local p = World.Create("Part", World.WorkSpace) p.Name = "Probe")");
        if (!first.WaitFor("the map has loaded")) return 1;
        Editor second(folder, config, team, "second", "second-token", folder / "second/map", true);
        if (!second.WaitFor("the map has come from the team")) return 1;

        std::minstd_rand pauses(7);
        std::vector<double> trips;
        for (int trip = 1; trip <= kTrips; ++trip) {
            std::this_thread::sleep_for(std::chrono::milliseconds(pauses() % kFrameMs));
            second.Skip();
            const auto start = Clock::now();
            first.Type(R"(World.WorkSpace:FindChild("Probe").Position = Vector3()" + std::to_string(trip) + ", 0, 0)");
            if (!second.WaitFor("frames of changes by others applied")) break;
            trips.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        if (trips.size() != kTrips) return 1;
        std::ranges::nth_element(trips, trips.begin() + kTrips / 2);
        bench::PrintFigure("coedit_ms", trips[kTrips / 2]);

        // Many parts, then a change of each in one frame; the second editor is asked until it has them all.
        const std::string parts = std::to_string(kParts);
        // Each editor keeps the parts in a table of its console, so that finding them costs nothing while timed.
        first.Type("flood = {} for i = 1, " + parts +
                   R"( do local p = World.Create("Part", World.WorkSpace) p.Name = "Flood" .. i flood[i] = p end)");
        const auto holds = [&](const std::string& condition) {
            const auto until = Clock::now() + kPatience;
            for (int ask = 0; Clock::now() < until; ++ask) {
                const std::string label = "ask" + std::to_string(ask) + " ";
                second.Type("print(\"" + label + "\" .. tostring(" + condition + "))");
                const std::optional<std::string> answer = second.Answer(label);
                if (!answer) return false;
                if (*answer == "true") return true;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            return false;
        };
        if (!holds(R"(World.WorkSpace:FindChild("Flood)" + parts + R"(") ~= nil)")) return 1;
        second.Type("flood = {} for i = 1, " + parts + R"( do flood[i] = World.WorkSpace:FindChild("Flood" .. i) end)");
        const auto start = Clock::now();
        first.Type("for i = 1, " + parts + " do flood[i].Position = Vector3(i, 5, 0) end");
        const std::string all = "(function() for i = 1, " + parts +
                                " do if flood[i].Position.y ~= 5 then return false end end return true end)()";
        if (!holds(all)) return 1;
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        bench::PrintFigure("coedit_changes_s", kParts / seconds);
        status = 0;
    }
    std::error_code error;
    fs::remove_all(folder, error);
    return status;
}
