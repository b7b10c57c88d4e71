#pragma once

#include <optional>
#include <string_view>

#include "net/room/network_interface.h"
#include "net/room/tcp/compressed_frame.h"

namespace qv {

/// Cuts compressed frames out of a stream of bytes, however it was divided on its way.
class PackageReader {
public:
    /// `logName` starts the line that reports a wrong checksum.
    PackageReader(FrameCodec codec, uint32_t maxPayload, std::string_view logName, OnRecAllDelegate deliver);

    /// Delivers each message that `bytes` completes, one with an empty payload at once rather than with the next
    /// bytes, which might never come. A wrong checksum is only logged; a payload that cannot be decompressed is
    /// logged and delivered without a body, so that the owner still learns that the message came. Throws
    /// `DecodeError` at a length beyond the bounds, after which the stream is lost.
    void Process(ByteView bytes);

private:
    /// Moves bytes from `run` until `size` are gathered; false when it ends first.
    bool Gather(size_t size, ByteView& run);
    void ReadHead();
    void Finish();

    FrameCodec codec_;
    uint32_t maxPayload_;
    std::string_view logName_;
    OnRecAllDelegate deliver_;
    /// Set while its payload is being gathered.
    std::optional<CompressedFrameHead> head_;
    Bytes gathered_;
};

}  // namespace qv
