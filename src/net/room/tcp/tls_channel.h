#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "engine/base/bytes.h"

namespace qv {

/// The client's side of TLS over a stream that others move: bytes from the peer go in, what they held comes out, and
/// what is to be sent to the peer comes out too. One lock guards it, so that a reading and a writing thread may share
/// it. The peer's certificate must name the host and be vouched for by the authorities given, or the system's.
class TlsChannel {
public:
    /// Throws std::runtime_error when the authorities cannot be read.
    TlsChannel(const std::string& host, const std::filesystem::path& authorities);
    ~TlsChannel();
    TlsChannel(const TlsChannel&) = delete;
    TlsChannel& operator=(const TlsChannel&) = delete;

    /// The first bytes of the handshake, for the peer.
    Bytes Start();
    /// Takes bytes from the peer. Returns the plain bytes that they completed, and adds to `reply` what is to be sent
    /// back. Throws std::runtime_error when the handshake or the stream fails, as for a certificate not trusted.
    Bytes Open(ByteView fromPeer, Bytes& reply);
    /// The bytes that carry `plain` to the peer.
    Bytes Seal(ByteView plain);
    /// Whether the handshake has ended well.
    bool IsReady() const;

private:
    struct State;
    std::unique_ptr<State> state_;
    mutable std::mutex mutex_;
};

}  // namespace qv
