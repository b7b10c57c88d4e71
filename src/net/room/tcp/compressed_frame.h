#pragma once

#include <cstdint>
#include <optional>

#include "engine/base/bytes.h"

namespace qv {

enum class FrameCodec { Zlib, Lz4 };

/// What travels over TCP: four big-endian u32, then the payload, which is compressed when the two lengths differ.
struct CompressedFrameHead {
    static constexpr size_t kSize = 16;

    int32_t msgID = 0;
    /// CRC-32 of the payload.
    uint32_t msgCrc = 0;
    /// Length of the body.
    uint32_t msgLen = 0;
    /// Length of the payload.
    uint32_t msgCompressLen = 0;

    static CompressedFrameHead Read(std::span<const uint8_t, kSize> bytes);
};

/// Bodies up to this long are never compressed.
inline constexpr size_t kCompressionThreshold = 2048;

/// The body compressed, when it is long enough and that makes it shorter; nothing when it travels as it is.
std::optional<Bytes> CompressPayload(FrameCodec codec, int32_t msgID, ByteView body);

/// Compresses the body when it is long enough and that makes it shorter.
Bytes MakeCompressedFrame(FrameCodec codec, int32_t msgID, ByteView body);

/// The body of a compressed payload. One that cannot be decoded is logged and gives nothing.
std::optional<Bytes> Decompress(FrameCodec codec, const CompressedFrameHead& head, ByteView payload);

}  // namespace qv
