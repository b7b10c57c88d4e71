/*
 * Runs OpenSSL without a socket, between two memory buffers: bytes from the peer are written to
 * `in`, and whatever OpenSSL wants sent collects in `out` until `Drain` takes it. The caller sends
 * what `Start` returns, then passes received bytes to `Open` and sends its replies until
 * `IsReady`; after that `Seal` can encrypt. The public methods take the lock because one `SSL`
 * object must not be used by two threads at once.
 */
#include "net/room/tcp/tls_channel.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <stdexcept>

namespace qv {
namespace {

std::string LastError(std::string_view what) {
    const unsigned long code = ERR_get_error();
    // Takes the oldest queued error and drops the rest: `SSL_get_error` also looks at this
    // thread's queue, so leftovers could make a later call look failed.
    ERR_clear_error();
    char text[256] = {};
    if (code) ERR_error_string_n(code, text, sizeof text);
    return code ? std::string(what) + ": " + text : std::string(what);
}

}  // namespace

struct TlsChannel::State {
    SSL_CTX* context = nullptr;
    SSL* tls = nullptr;
    /// Owned by `tls`: what the peer sent, and what is to be sent to it.
    BIO* in = nullptr;
    BIO* out = nullptr;

    // Also runs when the constructor throws partway, since `state_` is complete by then; both
    // calls accept null.
    ~State() {
        SSL_free(tls);
        SSL_CTX_free(context);
    }

    Bytes Drain() const {
        // Reading removes the bytes from the buffer, so each is handed out for sending once.
        Bytes bytes(BIO_ctrl_pending(out));
        if (!bytes.empty()) BIO_read(out, bytes.data(), static_cast<int>(bytes.size()));
        return bytes;
    }

    /// Drives the handshake; true once it is over.
    bool Shake() {
        if (SSL_is_init_finished(tls)) return true;
        const int result = SSL_do_handshake(tls);
        if (result == 1) return true;
        const int error = SSL_get_error(tls, result);
        // Not a failure: the handshake needs more bytes from the peer, and the next `Open` resumes
        // it.
        if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) return false;
        // A rejected certificate is looked for first, as its own reason says more than the general
        // handshake error.
        const long verified = SSL_get_verify_result(tls);
        if (verified != X509_V_OK) {
            ERR_clear_error();
            throw std::runtime_error(std::string("the certificate is not trusted: ") +
                                     X509_verify_cert_error_string(verified));
        }
        throw std::runtime_error(LastError("the TLS handshake failed"));
    }
};

TlsChannel::TlsChannel(const std::string& host, const std::filesystem::path& authorities)
    : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.context = SSL_CTX_new(TLS_client_method());
    if (!s.context) throw std::runtime_error(LastError("no TLS context"));
    SSL_CTX_set_min_proto_version(s.context, TLS1_2_VERSION);
    // Makes a client handshake fail on a certificate that does not verify; with no callback,
    // OpenSSL's own verdict stands.
    SSL_CTX_set_verify(s.context, SSL_VERIFY_PEER, nullptr);
    const bool loaded = authorities.empty()
                            ? SSL_CTX_set_default_verify_paths(s.context) == 1
                            : SSL_CTX_load_verify_locations(s.context, authorities.c_str(), nullptr) == 1;
    if (!loaded) throw std::runtime_error(LastError("cannot read the authorities " + authorities.string()));
    s.tls = SSL_new(s.context);
    s.in = BIO_new(BIO_s_mem());
    s.out = BIO_new(BIO_s_mem());
    if (!s.tls || !s.in || !s.out) throw std::runtime_error(LastError("no TLS connection"));
    // Hands both buffers over to `tls`, which frees them from here on.
    SSL_set_bio(s.tls, s.in, s.out);
    SSL_set_connect_state(s.tls);
    // The certificate names the host, by its name or by its numeric address.
    SSL_set_tlsext_host_name(s.tls, host.c_str());
    X509_VERIFY_PARAM* check = SSL_get0_param(s.tls);
    // Setting the address succeeds only when `host` parses as a numeric one; otherwise it is
    // checked as a name. The length 0 means that the string ends at its null.
    if (X509_VERIFY_PARAM_set1_ip_asc(check, host.c_str()) != 1) X509_VERIFY_PARAM_set1_host(check, host.c_str(), 0);
}

TlsChannel::~TlsChannel() = default;

Bytes TlsChannel::Start() {
    const std::scoped_lock lock(mutex_);
    state_->Shake();
    return state_->Drain();
}

Bytes TlsChannel::Open(ByteView fromPeer, Bytes& reply) {
    const std::scoped_lock lock(mutex_);
    State& s = *state_;
    BIO_write(s.in, fromPeer.data(), static_cast<int>(fromPeer.size()));
    Bytes plain;
    // The bytes that complete the handshake may be followed by application data, so reading goes
    // on in the same call.
    if (s.Shake()) {
        uint8_t chunk[16384];
        for (;;) {
            const int got = SSL_read(s.tls, chunk, sizeof chunk);
            if (got > 0) {
                plain.insert(plain.end(), chunk, chunk + got);
                continue;
            }
            const int error = SSL_get_error(s.tls, got);
            // The input is used up; a partial record stays inside OpenSSL until more bytes arrive.
            if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) break;
            // The peer has closed its TLS side in order, so what was read before is still
            // returned.
            if (error == SSL_ERROR_ZERO_RETURN) break;
            throw std::runtime_error(LastError("the TLS stream failed"));
        }
    }
    // Drained last, because both the handshake and the reads can produce bytes for the peer.
    const Bytes out = s.Drain();
    reply.insert(reply.end(), out.begin(), out.end());
    return plain;
}

Bytes TlsChannel::Seal(ByteView plain) {
    const std::scoped_lock lock(mutex_);
    State& s = *state_;
    // Empty input skips the write, since the test for failure could not tell a result of 0 from an
    // error.
    if (!plain.empty() && SSL_write(s.tls, plain.data(), static_cast<int>(plain.size())) <= 0) {
        throw std::runtime_error(LastError("the TLS stream failed"));
    }
    return s.Drain();
}

bool TlsChannel::IsReady() const {
    const std::scoped_lock lock(mutex_);
    return SSL_is_init_finished(state_->tls);
}

}  // namespace qv
