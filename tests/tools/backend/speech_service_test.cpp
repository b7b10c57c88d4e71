#include "backend/speech_service.h"

#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gmock/gmock.h>

#include "core/helpers/digest.h"
#include "engine/base/text.h"
#include "support/engine_test.h"

namespace qv::backend {
namespace {

/// A web socket of our own making over TLS, which sends what it is told to frame by frame, as a hostile client would.
class RawSocket {
public:
    explicit RawSocket(const SpeechService& service) {
        socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const timeval patience{.tv_sec = 60, .tv_usec = 0};
        ::setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
        ::setsockopt(socket_, SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
        const int port = std::stoi(service.Url().substr(service.Url().rfind(':') + 1));
        sockaddr_in address{
            .sin_family = AF_INET, .sin_port = htons(uint16_t(port)), .sin_addr = {htonl(INADDR_LOOPBACK)}};
        if (::connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return;
        context_ = SSL_CTX_new(TLS_client_method());
        tls_ = SSL_new(context_);
        SSL_set_fd(tls_, socket_);
        connected = SSL_connect(tls_) == 1;
    }
    ~RawSocket() {
        SSL_free(tls_);
        SSL_CTX_free(context_);
        ::close(socket_);
    }

    /// Asks for the upgrade as alice, showing `bearer` and signing with `signingKey`, which the service wants to be
    /// her token both; true once it is granted.
    bool Upgrade(const std::string& bearer = "t-alice", const std::string& signingKey = "t-alice") {
        const std::string date = "Thu, 31 Dec 2026 12:00:00 GMT";
        const std::string signature =
            HmacSha256Base64(signingKey, "host: 127.0.0.1\ndate: " + date + "\nGET /v2/tts HTTP/1.1");
        const std::string authorization = fmt::format(
            R"(api_key="alice", algorithm="hmac-sha256", headers="host date request-line", signature="{}")", signature);
        const std::string request = fmt::format(
            "GET /v2/tts?authorization={}&date=Thu%2C+31+Dec+2026+12%3A00%3A00+GMT&host=127.0.0.1 HTTP/1.1\r\n"
            "Host: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 13\r\n"
            "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Protocol: tts\r\n"
            "Authorization: Bearer {}\r\n\r\n",
            ToBase64(AsBytes(authorization)), bearer);
        if (!Write(request)) return false;
        std::string answer;
        while (answer.find("\r\n\r\n") == std::string::npos) {
            char chunk[1024];
            const int got = SSL_read(tls_, chunk, sizeof chunk);
            if (got <= 0) return false;
            answer.append(chunk, size_t(got));
        }
        return answer.starts_with("HTTP/1.1 101");
    }

    /// A masked text frame, or a continuation, that is not the message's last.
    bool SendFragment(bool first, size_t size) {
        std::string frame{char(first ? 0x01 : 0x00), char(0x80 | 126), char(size >> 8), char(size & 0xff)};
        frame += std::string(4, '\0');  // The mask: all zeros leaves the payload as it is.
        frame += std::string(size, 'A');
        return Write(frame);
    }

    /// The first byte of the next frame that the service sends, kEnded once the connection has ended, or nothing when
    /// a minute passes without either.
    static constexpr int kEnded = -1;
    std::optional<int> NextFrame() {
        uint8_t head = 0;
        const int got = SSL_read(tls_, &head, 1);
        const int error = SSL_get_error(tls_, got);
        ERR_clear_error();
        if (got == 1) return head;
        const bool timedOut = error == SSL_ERROR_SYSCALL && (errno == EAGAIN || errno == EWOULDBLOCK);
        return timedOut ? std::nullopt : std::optional(kEnded);
    }

    bool connected = false;

private:
    bool Write(const std::string& bytes) {
        const bool wrote = SSL_write(tls_, bytes.data(), int(bytes.size())) == int(bytes.size());
        ERR_clear_error();
        return wrote;
    }

    int socket_ = -1;
    SSL_CTX* context_ = nullptr;
    SSL* tls_ = nullptr;
};

class SpeechServiceTest : public test::EngineTest {
protected:
    SpeechService service{{.signedIn = [](const std::string& account, const std::string& token) {
        return account == "alice" && token == "t-alice";
    }}};
};

TEST_F(SpeechServiceTest, TheUpgradeNeedsTheAccountsTokenShownAndSignedWith) {
    const struct {
        const char* what;
        std::string bearer, signingKey;
        bool granted;
    } cases[] = {
        {"her token, signed with it", "t-alice", "t-alice", true},
        {"her token, signed with another", "t-alice", "t-guess", false},
        {"another token, signed with hers", "t-bob", "t-alice", false},
        {"another token, signed with it", "t-bob", "t-bob", false},
    };
    for (const auto& [what, bearer, signingKey, granted] : cases) {
        RawSocket client(service);
        ASSERT_TRUE(client.connected) << what;
        EXPECT_EQ(client.Upgrade(bearer, signingKey), granted) << what;
    }
    EXPECT_EQ(service.Refused(), 3);
}

TEST_F(SpeechServiceTest, AMessageLongerThanTheLongestRequestIsRefusedWhileItArrives) {
    RawSocket client(service);
    ASSERT_TRUE(client.connected);
    ASSERT_TRUE(client.Upgrade());
    // Fragments that never end the message, twice as long as any request may be.
    constexpr size_t kFragment = 4096;
    for (size_t sent = 0; sent <= 2 * SpeechService::kLongestRequest; sent += kFragment) {
        if (!client.SendFragment(sent == 0, kFragment)) break;
    }
    const std::optional<int> answer = client.NextFrame();
    ASSERT_TRUE(answer) << "the service waits for more";
    EXPECT_THAT(*answer, testing::AnyOf(0x88, RawSocket::kEnded)) << "a close frame, or the end of the connection";
    EXPECT_EQ(service.TooLong(), 1);
    EXPECT_EQ(service.Spoken(), 0);
}

}  // namespace
}  // namespace qv::backend
