/*
 * Runs both directions over one socket: Call writes JSON frames to the host, while a thread of the
 * pipe's own reads the host's frames. The reader executes no message itself but posts it to the
 * main thread, where HostMessages::Deliver looks it up. Connect publishes the pipe as
 * HostApp::attached, and the destructor withdraws it before ending the reader.
 */
#include "app/shell/host/host_pipe.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "app/shell/host/host_messages.h"
#include "core/helpers/host_frames.h"
#include "core/runtime/log_service.h"
#include "engine/tasks/main_thread.h"

namespace qv {
namespace {

using nlohmann::json;

struct Message {
    std::string receiver, name;
    std::optional<std::string> text;
};

/// The host's frame as a message, or nothing when it is not one. Nothing in it is run: it only names a table entry.
std::optional<Message> ParseMessage(const std::string& body) {
    // With exceptions switched off, malformed JSON gives a discarded value, which is no object
    // either, so the next test covers both cases.
    const json message = json::parse(body, nullptr, false);
    if (!message.is_object()) return std::nullopt;
    const auto to = message.find("to"), call = message.find("call"), text = message.find("text");
    if (to == message.end() || !to->is_string() || call == message.end() || !call->is_string()) return std::nullopt;
    // The text may be left out, but a null counts as present and not a string, so such a frame is
    // refused.
    if (text != message.end() && !text->is_string()) return std::nullopt;
    Message parsed{to->get<std::string>(), call->get<std::string>(), std::nullopt};
    if (text != message.end()) parsed.text = text->get<std::string>();
    return parsed;
}

}  // namespace

std::unique_ptr<HostPipe> HostPipe::Connect(const std::filesystem::path& path, Kind kind) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string name = path.string();
    // The `>=` keeps one byte for the terminator: a 108-byte field takes names of up to 107 bytes.
    if (name.empty() || name.size() >= sizeof(address.sun_path)) {
        LogService::LogError("the host's socket path is empty or too long: {0}", name);
        return nullptr;
    }
    std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0 || ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        LogService::LogError("cannot reach the host app at {0}: {1}", name, std::strerror(errno));
        // Closed after logging, because close may overwrite errno.
        if (socket >= 0) ::close(socket);
        return nullptr;
    }
    std::unique_ptr<HostPipe> host(new HostPipe(socket, kind));
    HostApp::attached = host.get();
    return host;
}

HostPipe::HostPipe(int socket, Kind kind) : socket_(socket), kind_(kind) {
    // Started in the body, when the members that the reader uses are already initialised.
    reader_ = std::thread([this] { ReadMessages(); });
}

HostPipe::~HostPipe() {
    // A later pipe may have taken the place, and it must stay attached.
    if (HostApp::attached == this) HostApp::attached = nullptr;
    // Shutting the socket down wakes the reader, which then ends.
    ::shutdown(socket_, SHUT_RDWR);
    // Joined before the close, so the reader never reads from a descriptor number that has been
    // reused.
    reader_.join();
    ::close(socket_);
}

void HostPipe::Call(std::string_view method, const Arguments& arguments) {
    json values = json::array();
    for (const auto& argument : arguments) std::visit([&](const auto& value) { values.push_back(value); }, argument);
    const std::string body = json{{"call", method}, {"args", std::move(values)}}.dump();
    // Keeps the frames of concurrent callers from mixing; the body is built outside the lock.
    std::lock_guard lock(writing_);
    if (!host_frames::Write(socket_, body)) LogService::LogWarning("the host app did not take {0}", method);
}

void HostPipe::ReadMessages() {
    std::string body;
    for (;;) {
        const host_frames::Status status = host_frames::Read(socket_, body);
        if (status == host_frames::Status::Closed) break;
        if (status == host_frames::Status::TooLarge) {
            LogService::LogWarning("a message from the host app above {0} bytes is refused",
                                   host_frames::kLargestFrame);
            continue;
        }
        std::optional<Message> message = ParseMessage(body);
        if (!message) {
            LogService::LogWarning("a message from the host app that is not one is refused");
            continue;
        }
        // The lambda owns its message and does not capture the pipe, so it can still run after the
        // pipe is gone.
        PostToMainThread(
            [message = std::move(*message)] { HostMessages::Deliver(message.receiver, message.name, message.text); });
    }
    PostToMainThread([] { LogService::Log("the host app has closed its socket"); });
}

}  // namespace qv
