#include "net/room/tcp/tls_channel.h"

#include <gtest/gtest.h>
#include <openssl/ssl.h>

#include <memory>
#include <stdexcept>

#include "support/temp_folder.h"
#include "support/test_certificate.h"

namespace qv {
namespace {

/// A server's side of TLS under a certificate, over memory: the peer that a channel shakes hands with.
class TlsServer {
public:
    explicit TlsServer(const test::TestCertificate& certificate) {
        context_.reset(SSL_CTX_new(TLS_server_method()));
        const bool loaded = SSL_CTX_use_certificate_chain_file(context_.get(), certificate.certificate.c_str()) == 1 &&
                            SSL_CTX_use_PrivateKey_file(context_.get(), certificate.key.c_str(), SSL_FILETYPE_PEM) == 1;
        if (!loaded) throw std::runtime_error("cannot read the certificate");
        tls_.reset(SSL_new(context_.get()));
        in_ = BIO_new(BIO_s_mem());
        out_ = BIO_new(BIO_s_mem());
        SSL_set_bio(tls_.get(), in_, out_);
        SSL_set_accept_state(tls_.get());
    }

    /// Takes the client's bytes and returns the server's answer to them.
    Bytes Answer(ByteView fromClient) {
        BIO_write(in_, fromClient.data(), static_cast<int>(fromClient.size()));
        SSL_do_handshake(tls_.get());
        Bytes bytes(BIO_ctrl_pending(out_));
        if (!bytes.empty()) BIO_read(out_, bytes.data(), static_cast<int>(bytes.size()));
        return bytes;
    }

private:
    std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> context_{nullptr, SSL_CTX_free};
    std::unique_ptr<SSL, decltype(&SSL_free)> tls_{nullptr, SSL_free};
    BIO* in_ = nullptr;
    BIO* out_ = nullptr;
};

/// Whether a channel to `host` that trusts the certificate's authority finishes its handshake with a server under it.
bool Shakes(const test::TestCertificate& certificate, const std::string& host) {
    TlsServer server(certificate);
    TlsChannel channel(host, certificate.authority);
    Bytes toServer = channel.Start();
    // TLS 1.3 takes one round trip, 1.2 two; a few more are a handshake that hangs.
    for (int round = 0; round < 4 && !channel.IsReady(); ++round) {
        Bytes reply;
        try {
            channel.Open(server.Answer(toServer), reply);
        } catch (const std::runtime_error&) {
            return false;
        }
        toServer = reply;
    }
    return channel.IsReady();
}

TEST(TlsChannel, TakesOnlyACertificateThatNamesTheHostItWasOpenedFor) {
    const test::TempFolder folder;
    const test::TestCertificate here(folder / "localhost", "DNS:localhost");
    const test::TestCertificate elsewhere(folder / "elsewhere", "DNS:elsewhere.invalid");
    ASSERT_TRUE(here.made && elsewhere.made) << "see openssl.log in " << folder.Path();

    struct Case {
        const test::TestCertificate& certificate;
        const char* host;
        bool taken;
    };
    // Each authority is trusted: only the name in the certificate tells them apart.
    for (const Case& each : {Case{here, "localhost", true}, Case{elsewhere, "elsewhere.invalid", true},
                             Case{elsewhere, "localhost", false}, Case{here, "elsewhere.invalid", false},
                             Case{here, "127.0.0.1", false}}) {
        EXPECT_EQ(Shakes(each.certificate, each.host), each.taken)
            << each.host << " under " << each.certificate.certificate;
    }
}

}  // namespace
}  // namespace qv
