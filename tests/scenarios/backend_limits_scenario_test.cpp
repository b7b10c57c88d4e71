#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <regex>

#include "engine/base/sanitizers.h"
#include "engine/io/folders.h"
#include "scenarios/process.h"
#include "support/engine_test.h"

namespace qv::test {
namespace {

/// The stand-in backend as its own process, so that what it holds in memory can be read from outside.
class BackendLimits : public EngineTest {
protected:
    BackendLimits() {
        EXPECT_TRUE(backend.WaitForOutput("\n")) << backend.Errors();
        const std::string url = backend.Output();
        std::smatch port;
        EXPECT_TRUE(std::regex_search(url, port, std::regex(R"(:(\d+)/)")));
        port_ = std::stoi(port[1]);
    }

    /// The most memory that the process has held at once, in MiB.
    double PeakMemory() const {
        std::ifstream status(fmt::format("/proc/{}/status", backend.Id()));
        for (std::string line; std::getline(status, line);) {
            if (line.starts_with("VmHWM:")) return std::stod(line.substr(6)) / 1024;
        }
        ADD_FAILURE() << "no peak in the process's status";
        return 0;
    }

    /// A connection to the backend; -1 if none could be had.
    int Connect() const {
        const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(static_cast<uint16_t>(port_))};
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
            close(socket);
            return -1;
        }
        return socket;
    }

    /// Posts `mebibytes` in chunks of 1 MiB, or as many as the backend reads, and gives its status line.
    std::string PostChunked(const std::string& route, int mebibytes) const {
        const int socket = Connect();
        const std::string head = fmt::format(
            "POST /{} HTTP/1.1\r\nHost: backend\r\nTransfer-Encoding: chunked\r\n"
            "Content-Type: application/octet-stream\r\n\r\n",
            route);
        const std::string chunk = fmt::format("{:x}\r\n{}\r\n", 1 << 20, std::string(1 << 20, 'a'));
        bool open = send(socket, head.data(), head.size(), MSG_NOSIGNAL) > 0;
        for (int sent = 0; open && sent < mebibytes; ++sent) {
            open = send(socket, chunk.data(), chunk.size(), MSG_NOSIGNAL) == std::ssize(chunk);
        }
        if (open) send(socket, "0\r\n\r\n", 5, MSG_NOSIGNAL);
        std::string answer(64, '\0');
        const ssize_t read = recv(socket, answer.data(), answer.size(), 0);
        close(socket);
        answer.resize(std::max<ssize_t>(read, 0));
        return answer.substr(0, answer.find("\r\n"));
    }

    Process backend{ContentFolder().parent_path() / "bin" / "quovale_backend", {}};

private:
    int port_ = 0;
};

TEST_F(BackendLimits, AChunkedBodyIsCountedAsItArrivesAndStoppedAtTheCap) {
    const double before = PeakMemory();
    // Each is more than four times the cap of 64 MiB, which only a body held whole would show in the peak; up to the
    // cap, a text that doubles as it grows may hold twice the cap once, and a copy of it.
    for (const char* route : {"account/signIn", "point/"}) {
        EXPECT_EQ(PostChunked(route, 300), "HTTP/1.1 413 Payload Too Large") << route;
    }
    // The address sanitizer keeps freed memory aside for a while, up to 256 MiB, before it hands it back.
    const double allowance = kAddressSanitized ? 512 : 256;
    EXPECT_LT(PeakMemory() - before, allowance) << "MiB beyond what it held at the start";
    EXPECT_EQ(PostChunked("point/", 1), "HTTP/1.1 200 OK") << "a body within the cap";
}

}  // namespace
}  // namespace qv::test
