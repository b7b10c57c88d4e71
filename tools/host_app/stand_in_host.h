#pragma once

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace qv::host_app {

/// A call that the program made to its host: the function's name and its arguments (texts, numbers and flags).
struct HostCall {
    std::string function;
    nlohmann::json arguments;
};

/// A stand-in for the host app that embeds the client: it listens on a Unix-domain socket, which the program is told
/// of with `--host-pipe`, takes the one program that connects, records what it calls and sends it messages.
class StandInHost {
public:
    /// Listens at `socketPath`, replacing a socket left there. Throws std::runtime_error when it cannot.
    explicit StandInHost(std::filesystem::path socketPath);
    /// Closes the connection and removes the socket.
    ~StandInHost();

    StandInHost(const StandInHost&) = delete;
    StandInHost& operator=(const StandInHost&) = delete;

    const std::filesystem::path& SocketPath() const { return path_; }

    /// Sends the program one message for `receiver`'s operation `name`, with a text or none. False when no program
    /// is connected.
    bool Send(const std::string& receiver, const std::string& name, const std::optional<std::string>& text = {});
    /// Sends the bytes as one frame whatever they hold, as a faulty host might. False when no program is connected.
    bool SendFrame(const std::string& body);

    /// Waits for a call that `matches`, from those received so far or later, and gives it. Nothing after `limit`, or
    /// when the program has gone.
    std::optional<HostCall> WaitForCall(const std::function<bool(const HostCall&)>& matches,
                                        std::chrono::seconds limit = std::chrono::seconds(60));
    /// Waits for a call of `function` whose first argument is `first`.
    std::optional<HostCall> WaitForCall(const std::string& function, const std::string& first,
                                        std::chrono::seconds limit = std::chrono::seconds(60));
    /// The calls received so far.
    std::vector<HostCall> Calls() const;

private:
    void Serve();

    std::filesystem::path path_;
    int listener_ = -1;
    int peer_ = -1;
    bool closed_ = false;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<HostCall> calls_;
    std::mutex writing_;
    std::thread server_;
};

}  // namespace qv::host_app
