/*
 * Plays the host's side of a framed JSON exchange over a Unix-domain socket, with a background
 * thread that accepts a single connection and then records incoming calls. That thread and the
 * callers share the connection, the closed flag and the call list under one mutex, with a
 * condition variable to wake waiters. Outgoing frames are written on the caller's own thread under
 * a second mutex.
 */
#include "host_app/stand_in_host.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

#include "core/helpers/host_frames.h"

namespace qv::host_app {

StandInHost::StandInHost(std::filesystem::path socketPath) : path_(std::move(socketPath)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string name = path_.string();
    if (name.size() >= sizeof(address.sun_path)) throw std::runtime_error("socket path too long: " + name);
    std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
    listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(listener_, 1) != 0) {
        // errno is read before close, which may overwrite it. The destructor does not run for a
        // constructor that throws, so the socket is closed here.
        const std::string reason = std::strerror(errno);
        if (listener_ >= 0) ::close(listener_);
        throw std::runtime_error("cannot listen at " + name + ": " + reason);
    }
    server_ = std::thread([this] { Serve(); });
}

StandInHost::~StandInHost() {
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        // Under the lock, either Serve has a connection already and its read is ended here, or it
        // sees closed_ the next time it polls.
        if (peer_ >= 0) ::shutdown(peer_, SHUT_RDWR);
    }
    ::shutdown(listener_, SHUT_RDWR);
    server_.join();
    // Descriptors are closed only after the join, so that the thread cannot use a number that has
    // been given to another file.
    if (peer_ >= 0) ::close(peer_);
    ::close(listener_);
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
}

void StandInHost::Serve() {
    // Polling the listener lets the destructor end a wait for a program that never came.
    for (;;) {
        pollfd waiting{listener_, POLLIN, 0};
        const int ready = ::poll(&waiting, 1, 100);
        std::lock_guard lock(mutex_);
        if (closed_) return;
        if (ready <= 0) continue;
        peer_ = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (peer_ >= 0) break;
    }
    changed_.notify_all();
    std::string body;
    while (host_frames::Read(peer_, body) != host_frames::Status::Closed) {
        nlohmann::json call = nlohmann::json::parse(body, nullptr, false);
        if (!call.is_object() || !call.contains("call")) continue;
        std::lock_guard lock(mutex_);
        calls_.push_back({call.value("call", ""), call.value("args", nlohmann::json::array())});
        changed_.notify_all();
    }
    std::lock_guard lock(mutex_);
    closed_ = true;
    changed_.notify_all();
}

bool StandInHost::Send(const std::string& receiver, const std::string& name, const std::optional<std::string>& text) {
    nlohmann::json message{{"to", receiver}, {"call", name}};
    if (text) message["text"] = *text;
    return SendFrame(message.dump());
}

bool StandInHost::SendFrame(const std::string& body) {
    int peer = -1;
    {
        std::lock_guard lock(mutex_);
        // Only the descriptor is copied under mutex_: a send that blocks must not stop Serve from
        // recording calls.
        peer = peer_;
    }
    if (peer < 0) return false;
    // The frame writer refuses what is too large, so an oversized frame is written here by hand.
    std::lock_guard lock(writing_);
    if (body.size() <= host_frames::kLargestFrame) return host_frames::Write(peer, body);
    const auto size = static_cast<uint32_t>(body.size());
    // The size goes out highest byte first: 0x01020304 as 1, 2, 3, 4.
    const char header[4] = {static_cast<char>(size >> 24), static_cast<char>(size >> 16), static_cast<char>(size >> 8),
                            static_cast<char>(size)};
    return ::send(peer, header, 4, MSG_NOSIGNAL) == 4 &&
           ::send(peer, body.data(), body.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(body.size());
}

std::optional<HostCall> StandInHost::WaitForCall(const std::function<bool(const HostCall&)>& matches,
                                                 std::chrono::seconds limit) {
    std::unique_lock lock(mutex_);
    std::optional<HostCall> found;
    // The predicate runs with mutex_ held, so `matches` must not call back into this object's
    // locking methods. The oldest match wins and stays in the list, so the same wait again gives
    // the same call. Calls are searched before closed_ is looked at, so one that came before the
    // end is still found.
    changed_.wait_for(lock, limit, [&] {
        for (const HostCall& call : calls_) {
            if (matches(call)) found = call;
            if (found) return true;
        }
        return closed_;
    });
    return found;
}

std::optional<HostCall> StandInHost::WaitForCall(const std::string& function, const std::string& first,
                                                 std::chrono::seconds limit) {
    return WaitForCall(
        [&](const HostCall& call) {
            return call.function == function && !call.arguments.empty() && call.arguments[0] == first;
        },
        limit);
}

std::vector<HostCall> StandInHost::Calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

}  // namespace qv::host_app
