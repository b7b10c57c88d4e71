#pragma once

#include <cstdint>
#include <initializer_list>

#include "net/room/network_interface.h"

namespace qv {

/// What travels inside KCP: u32 message id, u32 body length, body; big-endian.
struct SessionFrameHead {
    static constexpr size_t kSize = 8;

    int32_t msgId = 0;
    uint32_t length = 0;

    /// Throws `DecodeError` when `bytes` is shorter than a head.
    static SessionFrameHead Read(ByteView bytes);
};

Bytes MakeSessionFrame(int32_t msgId, ByteView body);
/// Adds to `frame` the session frame whose body is `parts` in turn.
void AppendSessionFrame(Bytes& frame, int32_t msgId, std::initializer_list<ByteView> parts);

/// Cuts frames out of a stream of bytes, however it was divided on its way.
class SessionFrameReader {
public:
    /// Delivers each frame that `bytes` completes. Throws `DecodeError` at one longer than `kMaxMessageLength`.
    void Process(ByteView bytes, const OnRecAllDelegate& deliver);

private:
    Bytes pending_;
};

}  // namespace qv
