// Requests to the HTTP-server mode's REST server, as bytes off its socket: the server behind Basic authentication,
// with the mode's two routes answering with what they matched. Each input is one connection, written and then shut,
// whose answer is read to the end. Its first line's path is also matched against the routes without the server.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "app/shell/http/rest_server.h"

namespace {

using namespace qv;

RestServer* server = nullptr;

Route Echo(std::string pattern, std::string name) {
    return {.method = "GET",
            .pattern = std::move(pattern),
            .handler = [name](const std::shared_ptr<HttpExchange>& exchange, const RouteParameters& parameters) {
                exchange->Answer(200, "application/json", parameters.at(name));
            }};
}

using Clock = std::chrono::steady_clock;

/// Writes one connection's bytes and reads the answer to its end. False if nothing more came for `patience` ms.
bool Exchange(const uint8_t* data, size_t size, int patience) {
    sockaddr_in address{.sin_family = AF_INET,
                        .sin_port = htons(uint16_t(server->Port())),
                        .sin_addr = {htonl(INADDR_LOOPBACK)},
                        .sin_zero = {}};
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Thousands of connections a second would use up the loopback's ports in the state that follows a close; a reset
    // at the end leaves none in it.
    const linger reset{.l_onoff = 1, .l_linger = 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    if (fd < 0) std::abort();
    // A busy machine may still hold every local port for a moment, and a signal of the fuzzer's may interrupt the
    // wait, after which the connection goes on by itself; a server that stops listening is a fault.
    for (int attempt = 0; ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0; ++attempt) {
        if (errno == EISCONN) break;
        if (errno == EINTR || errno == EALREADY) {
            pollfd writable{.fd = fd, .events = POLLOUT, .revents = 0};
            ::poll(&writable, 1, 1000);
            continue;
        }
        if (errno != EADDRNOTAVAIL || attempt == 1000) {
            std::fprintf(stderr, "cannot connect: %s\n", std::strerror(errno));
            std::abort();
        }
        ::usleep(1000);
    }
    // A signal of the fuzzer's that interrupts a call ends nothing: the server may still be reading or answering, and
    // the wait goes on for what is left of the patience.
    for (size_t sent = 0; sent < size;) {
        const ssize_t written = ::send(fd, data + sent, size - sent, MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) break;
        sent += size_t(written);
    }
    ::shutdown(fd, SHUT_WR);
    char answer[4096];
    bool ended = false;
    for (auto deadline = Clock::now() + std::chrono::milliseconds(patience);;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd waiting{.fd = fd, .events = POLLIN, .revents = 0};
        const int ready = ::poll(&waiting, 1, int(std::max<int64_t>(left, 0)));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        const ssize_t received = ::recv(fd, answer, sizeof answer, 0);
        if (received < 0 && errno == EINTR) continue;
        if (received <= 0) {
            ended = true;
            break;
        }
        deadline = Clock::now() + std::chrono::milliseconds(patience);
    }
    ::close(fd);
    return ended;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    server = new RestServer({Echo("/avatar/{type}", "type"), Echo("/res/{id}", "id")});
    server->SetBasicAuth("user", "secret");
    if (!server->Start("127.0.0.1", 0)) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string_view line = input.substr(0, input.find('\r'));
    const size_t start = line.find(' ');
    if (start != std::string_view::npos) {
        const std::string_view path = line.substr(start + 1, line.find(' ', start + 1) - start - 1);
        MatchRoute("/avatar/{type}", path);
        MatchRoute("/res/{id}/{part}", path);
    }

    // A request cut short is answered, or dropped, when the connection's end is seen. One that is still open after a
    // while may only have waited for a busy machine; the server must then still answer a plain request.
    if (!Exchange(data, size, 8000)) {
        constexpr std::string_view kPlain =
            "GET /res/1 HTTP/1.1\r\nHost: a\r\nAuthorization: Basic dXNlcjpzZWNyZXQ=\r\n\r\n";
        if (!Exchange(reinterpret_cast<const uint8_t*>(kPlain.data()), kPlain.size(), 60000)) std::abort();
    }
    return 0;
}
