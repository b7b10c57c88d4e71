#pragma once

#include <sys/types.h>

#include <chrono>
#include <csignal>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/temp_folder.h"

namespace qv::test {

/// One run of the program, with a data folder of its own. It is killed if it outlives this object.
class Process {
public:
    /// `environment` holds "NAME=value" settings beside those of this process.
    explicit Process(std::vector<std::string> arguments, std::vector<std::string> environment = {});
    /// A run of another build of the program, such as an older one.
    Process(const std::filesystem::path& program, std::vector<std::string> arguments,
            std::vector<std::string> environment = {});
    ~Process();

    /// Writes the line to its standard input, where the editor reads its console.
    void Type(std::string_view line);

    pid_t Id() const { return pid_; }

    /// Where it keeps its files, such as its downloaded maps.
    std::filesystem::path DataFolder() const { return folder_ / "data"; }

    /// What the map's scripts have printed so far.
    std::string Output() const;
    /// The files that the process has mapped, such as its libraries, one a line as the system lists them.
    std::string Mappings() const;
    /// Everything else that it has written.
    std::string Errors() const;

    /// Waits until the scripts have printed the text. False if the process ends first, or takes three minutes.
    [[nodiscard]] bool WaitForOutput(std::string_view text);
    /// The same for the rest of what it writes, such as its log.
    [[nodiscard]] bool WaitForErrors(std::string_view text);
    /// The exit code; nothing if a signal ended the process, or it still runs after `limit`.
    std::optional<int> Wait(std::chrono::seconds limit = std::chrono::seconds(60));
    /// Asks it to quit with the signal, and waits up to three minutes.
    std::optional<int> Stop(int signal = SIGTERM);
    /// Ends it at once, as a crash would, and waits.
    void Kill();
    /// Holds it still for a while, as a machine with no core to spare would.
    void Freeze(std::chrono::milliseconds length);

private:
    bool HasEnded();

    TempFolder folder_;
    pid_t pid_ = 0;
    /// The writing end of its standard input.
    int input_ = -1;
    std::optional<int> status_;
};

}  // namespace qv::test
