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
#include "support/raw_connection.h"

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

    int Port() const { return port_; }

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

    /// How a posted body is framed: its type, and what comes before and after its bytes.
    struct Form {
        std::string_view type, before, after;
    };
    static constexpr Form kOctets{"application/octet-stream", "", ""};
    /// One field of a multipart form, whose bytes are the field's.
    static constexpr Form kMultipart{"multipart/form-data; boundary=cut",
                                     "--cut\r\nContent-Disposition: form-data; name=\"file\"\r\n\r\n",
                                     "\r\n--cut--\r\n"};

    /// Posts `mebibytes` in chunks of 1 MiB, or as many as the backend reads, and gives its status line.
    std::string PostChunked(const std::string& route, int mebibytes, const Form& form = kOctets) const {
        const int socket = Connect();
        const auto sent = [socket](std::string_view text) {
            return send(socket, text.data(), text.size(), MSG_NOSIGNAL) == std::ssize(text);
        };
        const auto chunked = [](std::string_view bytes) { return fmt::format("{:x}\r\n{}\r\n", bytes.size(), bytes); };
        const std::string chunk = chunked(std::string(1 << 20, 'a'));
        bool open =
            sent(fmt::format("POST /{} HTTP/1.1\r\nHost: backend\r\nTransfer-Encoding: chunked\r\n"
                             "Content-Type: {}\r\n\r\n",
                             route, form.type));
        if (open && !form.before.empty()) open = sent(chunked(form.before));
        for (int each = 0; open && each < mebibytes; ++each) open = sent(chunk);
        if (open && !form.after.empty()) open = sent(chunked(form.after));
        if (open) sent("0\r\n\r\n");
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
    struct Case {
        const char* route;
        Form form;
    };
    for (const auto& [route, form] :
         {Case{"account/signIn", kOctets}, Case{"point/", kOctets}, Case{"account/signIn", kMultipart}}) {
        EXPECT_EQ(PostChunked(route, 300, form), "HTTP/1.1 413 Payload Too Large") << route << " " << form.type;
    }
    // The address sanitizer keeps freed memory aside for a while, up to 256 MiB, before it hands it back.
    const double allowance = kAddressSanitized ? 512 : 256;
    EXPECT_LT(PeakMemory() - before, allowance) << "MiB beyond what it held at the start";
    EXPECT_EQ(PostChunked("point/", 1), "HTTP/1.1 200 OK") << "a body within the cap";
}

/// A stranger's flood of connections that hold the backend without bringing a request: from one address, then from
/// 64, each at its share, beyond the bound of all.
class BackendFlood : public BackendLimits, public testing::WithParamInterface<std::string_view> {
protected:
    static constexpr int kPerAddress = 64;
    static constexpr int kInAll = 512;

    std::vector<std::unique_ptr<RawConnection>> Open(const std::string& from, int count) const {
        std::vector<std::unique_ptr<RawConnection>> opened;
        for (int each = 0; each < count; ++each) {
            opened.push_back(std::make_unique<RawConnection>(from.c_str(), Port()));
            EXPECT_TRUE(opened.back()->Send(GetParam())) << from;
        }
        return opened;
    }
};

TEST_P(BackendFlood, IsBoundedPerAddressAndInAllAndARealRequestIsStillAnswered) {
    // Fourteen would have held every thread of the library's default pool.
    const auto one = Open("127.0.0.2", kPerAddress + 6);
    for (int each = kPerAddress; each < kPerAddress + 6; ++each) {
        EXPECT_EQ(one[each]->ReadToEnd(), "") << "beyond its share";
    }
    for (int each = 0; each < kPerAddress; ++each) EXPECT_TRUE(one[each]->IsOpen()) << each;
    EXPECT_EQ(PostChunked("point/", 1), "HTTP/1.1 200 OK") << "beside one address's share";

    // 512 more from 64 addresses: the oldest of all, the first address's, are ended for them.
    std::vector<std::unique_ptr<RawConnection>> many;
    for (int address = 1; address <= 64; ++address) {
        std::ranges::move(Open(fmt::format("127.0.1.{}", address), kInAll / 64), std::back_inserter(many));
    }
    for (int each = 0; each < kPerAddress; ++each) EXPECT_EQ(one[each]->ReadToEnd(), "") << "the oldest " << each;
    EXPECT_EQ(PostChunked("point/", 1), "HTTP/1.1 200 OK") << "beside " << kInAll;
    EXPECT_EQ(many.front()->ReadToEnd(), "") << "the oldest, ended for the request";
    EXPECT_TRUE(many.back()->IsOpen());
}

INSTANTIATE_TEST_SUITE_P(SlowRequests, BackendFlood,
                         testing::Values("GET /point/ HTTP/1.1\r\nHost: backend\r\nX-Slow: a",
                                         "POST /point/ HTTP/1.1\r\nHost: backend\r\nContent-Length: 1000\r\n\r\nb"));

}  // namespace
}  // namespace qv::test
