#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <string_view>

namespace qv::test {

/// A TCP connection from a loopback address of the test's choosing, written and read by hand, as a client sends
/// requests that never end.
class RawConnection {
public:
    RawConnection(const char* from, int port) : socket_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in local{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {}, .sin_zero = {}};
        sockaddr_in server{.sin_family = AF_INET, .sin_port = htons(uint16_t(port)), .sin_addr = {}, .sin_zero = {}};
        inet_pton(AF_INET, from, &local.sin_addr);
        inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
        connected_ = ::bind(socket_, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 &&
                     ::connect(socket_, reinterpret_cast<sockaddr*>(&server), sizeof server) == 0;
    }
    ~RawConnection() { ::close(socket_); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool Send(std::string_view text) const {
        return connected_ && ::send(socket_, text.data(), text.size(), MSG_NOSIGNAL) == ssize_t(text.size());
    }
    /// What comes until the server closes the connection; nothing if it is still open after a generous while, or
    /// after `patience` milliseconds of silence.
    std::optional<std::string> ReadToEnd(int patience = 30'000) const {
        std::string received;
        for (char buffer[4096];;) {
            pollfd waiting{.fd = socket_, .events = POLLIN, .revents = 0};
            if (::poll(&waiting, 1, patience) <= 0) return std::nullopt;
            const ssize_t count = ::recv(socket_, buffer, sizeof buffer, 0);
            if (count <= 0) return received;
            received.append(buffer, size_t(count));
        }
    }
    /// False once the server has closed it or written to it.
    bool IsOpen() const {
        pollfd waiting{.fd = socket_, .events = POLLIN, .revents = 0};
        return connected_ && ::poll(&waiting, 1, 0) == 0;
    }

private:
    int socket_;
    bool connected_ = false;
};

/// A loopback listener that never takes a connection, so nothing connected to it is ever answered.
class SilentListener {
public:
    SilentListener() : socket_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}, .sin_zero = {}};
        socklen_t length = sizeof address;
        if (::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(socket_, 4) == 0 &&
            ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            port_ = ntohs(address.sin_port);
        }
    }
    ~SilentListener() { ::close(socket_); }
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;

    /// The port it listens on; 0 if it could not listen.
    int Port() const { return port_; }

private:
    int socket_;
    int port_ = 0;
};

}  // namespace qv::test
