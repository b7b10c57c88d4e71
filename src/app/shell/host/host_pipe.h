#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

#include "app/shell/interface_for_app.h"

namespace qv {

/// A host app that runs as a process of its own on this machine: a launcher that started the program with
/// `--host-pipe` and listens on that Unix-domain socket. Each call to the host is one frame; the host's messages are
/// read on a thread of this class and delivered on the main thread between frames.
class HostPipe final : public HostApp {
public:
    /// Connects to the host listening at `path`, and attaches it. Nothing, with the reason logged, when it cannot.
    static std::unique_ptr<HostPipe> Connect(const std::filesystem::path& path, Kind kind);

    /// Detaches the host and closes the socket.
    ~HostPipe();

    HostPipe(const HostPipe&) = delete;
    HostPipe& operator=(const HostPipe&) = delete;

    /// Sends the call as one frame. A host that has gone away hears nothing more.
    void Call(std::string_view method, const Arguments& arguments) override;
    /// As given to `Connect`.
    Kind GetKind() const override { return kind_; }

private:
    HostPipe(int socket, Kind kind);

    void ReadMessages();

    int socket_ = -1;
    Kind kind_;
    std::mutex writing_;
    std::thread reader_;
};

}  // namespace qv
