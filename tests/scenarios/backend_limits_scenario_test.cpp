#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <regex>

#include <nlohmann/json.hpp>

#include "backend/sign_in_throttle.h"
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

    /// The memory that the process holds now, in MiB.
    double Memory() const {
        std::ifstream status(fmt::format("/proc/{}/status", backend.Id()));
        for (std::string line; std::getline(status, line);) {
            if (line.starts_with("VmRSS:")) return std::stod(line.substr(6)) / 1024;
        }
        ADD_FAILURE() << "no resident size in the process's status";
        return 0;
    }

    int Port() const { return port_; }

    /// A connection to the backend from `source`, an address of loopback; -1 if none could be had.
    int Connect(const char* source = nullptr) const {
        const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
        if (source) {
            sockaddr_in from{.sin_family = AF_INET};
            inet_pton(AF_INET, source, &from.sin_addr);
            if (bind(socket, reinterpret_cast<const sockaddr*>(&from), sizeof(from)) != 0) {
                close(socket);
                return -1;
            }
        }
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

    struct Answer {
        int status = 0;
        nlohmann::json body;
    };

    /// Posts a form of parts from `source`, with the token in the header when there is one, and reads the answer.
    Answer PostForm(const std::string& route, const std::vector<std::pair<std::string, std::string>>& fields,
                    const std::string& token = {}, const char* source = "127.0.0.1") const {
        constexpr std::string_view kBoundary = "limits-boundary";
        std::string body;
        for (const auto& [name, value] : fields) {
            body += fmt::format("--{}\r\nContent-Disposition: form-data; name=\"{}\"; filename=\"{}\"\r\n\r\n",
                                kBoundary, name, name);
            body += value;
            body += "\r\n";
        }
        body += fmt::format("--{}--\r\n", kBoundary);
        std::string request = fmt::format(
            "POST /{} HTTP/1.1\r\nHost: backend\r\nConnection: close\r\nContent-Length: {}\r\n"
            "Content-Type: multipart/form-data; boundary={}\r\n{}\r\n",
            route, body.size(), kBoundary, token.empty() ? "" : "Authorization: Bearer " + token + "\r\n");
        request += body;
        const int socket = Connect(source);
        if (socket < 0) return {};
        for (size_t sent = 0; sent < request.size();) {
            const ssize_t more = send(socket, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
            if (more <= 0) break;
            sent += static_cast<size_t>(more);
        }
        std::string answer;
        char buffer[4096];
        for (ssize_t read; (read = recv(socket, buffer, sizeof(buffer), 0)) > 0;) answer.append(buffer, read);
        close(socket);
        Answer result;
        std::sscanf(answer.c_str(), "HTTP/1.1 %d", &result.status);
        if (const size_t at = answer.find("\r\n\r\n"); at != std::string::npos) {
            result.body = nlohmann::json::parse(answer.substr(at + 4), nullptr, false);
        }
        return result;
    }

    std::string SignUp(const std::string& account, const std::string& password) const {
        const Answer answer = PostForm("account/signUp", {{"account", account}, {"password", password}});
        EXPECT_EQ(answer.body.value("code", 0), 1) << answer.body.dump();
        return answer.body.value("token", "");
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

TEST_F(BackendLimits, UploadsNeedASignedInAccountAndWhatIsKeptOfThemStaysBounded) {
    const std::string token = SignUp("ann", "correct horse");
    const std::string other = SignUp("bob", "battery staple");
    const std::string video(60 << 20, 'v'), image(60 << 20, 'i');
    const auto imageFields = [&](int number) -> std::vector<std::pair<std::string, std::string>> {
        return {{"mapinfo", fmt::format(R"({{"resName":"texture_{}","filePos":[]}})", number)}, {"uploadfile", image}};
    };
    const std::vector<std::pair<std::string, std::string>> videoFields{
        {"account", "ann"}, {"resGuid", "7"}, {"uploadfile", video}};
    EXPECT_EQ(PostForm("file/gm_img_update", imageFields(0)).status, 403);
    EXPECT_EQ(PostForm("file/gm_img_update", imageFields(0), "not-a-token").status, 403);
    EXPECT_EQ(PostForm("video/upload", videoFields).status, 403);
    EXPECT_EQ(PostForm("video/upload", videoFields, other).status, 403) << "another account's token";

    const double before = Memory();
    for (int upload = 0; upload < 16; ++upload) {
        const Answer kept = PostForm("file/gm_img_update", imageFields(upload), token);
        EXPECT_EQ(kept.body.value("errcode", -1), 0) << upload;
        const Answer sent = PostForm("video/upload", videoFields, token);
        EXPECT_EQ(sent.body.value("code", -1), 0) << upload;
        EXPECT_THAT(sent.body["data"].value("video_url", ""),
                    testing::EndsWith(fmt::format("video/file/{}", upload + 1)));
    }
    // 32 uploads of 60 MiB; what is kept is at most the bound of the images and the newest of them. The address
    // sanitizer keeps freed memory aside for a while, up to 256 MiB, before it hands it back.
    const double allowance = (kAddressSanitized ? 256 : 0) + 64 + 60 + 64;
    const double held = Memory() - before;
    EXPECT_LT(held, allowance) << "MiB held beyond what it held before 1,920 MiB of uploads";
}

TEST_F(BackendLimits, GuessesSpreadOverManyAddressesAreSlowedWhileTheOwnerSignsInAtOnce) {
    SignUp("ann", "correct horse");
    int tried = 0, refused = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int address = 2; address < 252; ++address) {
        const std::string source = fmt::format("127.0.0.{}", address);
        const int code = PostForm("account/signIn", {{"account", "ann"}, {"password", "guess"}}, {}, source.c_str())
                             .body.value("code", 0);
        ASSERT_TRUE(code == 2 || code == 3) << code;
        (code == 2 ? tried : refused) += 1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Past the free guesses, each waits at least a second after the one before.
    EXPECT_LE(tried, backend::SignInThrottle::kFreeFailuresOfAccount + static_cast<int>(std::ceil(seconds)));
    EXPECT_GT(refused, 0);
    // The owner, from the address that made the account, is let in at once.
    EXPECT_EQ(PostForm("account/signIn", {{"account", "ann"}, {"password", "correct horse"}}).body.value("code", 0), 1);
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
