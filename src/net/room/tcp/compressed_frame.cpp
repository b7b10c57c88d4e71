/*
 * Builds and decodes the frames that travel over TCP: a 16-byte head, then a body that is
 * compressed only where that saves bytes. No flag tells whether it was: the receiver compares the
 * two lengths in the head, so compression must never yield a payload as long as the body. A
 * compressor that fails is logged and the body travels plain.
 */
#include "net/room/tcp/compressed_frame.h"

#include "core/helpers/compression.h"
#include "core/helpers/digest.h"
#include "core/runtime/log_service.h"
#include "net/room/byte_convert.h"
#include "net/room/network_interface.h"

namespace qv {
namespace {

// Copies the block, so that the result owns its bytes.
Bytes CompressLz4(ByteView body) {
    const ByteView block = LZ4Helper::Compress(body);
    return {block.begin(), block.end()};
}

}  // namespace

std::optional<Bytes> CompressPayload(FrameCodec codec, int32_t msgID, ByteView body) {
    // A body of 2048 bytes stays as it is; one of 2049 is the first to be tried.
    if (body.size() <= kCompressionThreshold) {
        return std::nullopt;
    }
    try {
        Bytes payload = codec == FrameCodec::Zlib ? ZlibHelper::Compress(body) : CompressLz4(body);
        // Must stay strictly less: with equal lengths the receiver would take the compressed bytes
        // for the body itself.
        if (payload.size() < body.size()) {
            return payload;
        }
    } catch (const std::exception& error) {
        LogService::LogError("NetworkSession.Compress msgID:{} exception:{}!", msgID, error.what());
    }
    return std::nullopt;
}

namespace {

void LogDecompressError(const CompressedFrameHead& head, const std::string& detail) {
    LogService::LogError("NetworkSession.OnReceive Decompress  msgID:{}  msgCrc:{}  msgLen:{} msgCompressLen:{} {}",
                         head.msgID, head.msgCrc, head.msgLen, head.msgCompressLen, detail);
}

}  // namespace

CompressedFrameHead CompressedFrameHead::Read(std::span<const uint8_t, kSize> bytes) {
    using ByteConvert::Load;
    return {Load<int32_t>(&bytes[0]), Load<uint32_t>(&bytes[4]), Load<uint32_t>(&bytes[8]), Load<uint32_t>(&bytes[12])};
}

Bytes MakeCompressedFrame(FrameCodec codec, int32_t msgID, ByteView body) {
    const std::optional<Bytes> compressed = CompressPayload(codec, msgID, body);
    // A view into `compressed` or `body`, both of which must outlive its use.
    const ByteView payload = compressed ? *compressed : body;
    Bytes frame;
    frame.reserve(CompressedFrameHead::kSize + payload.size());
    ByteConvert::Append(frame, msgID);
    // The checksum covers the bytes as sent, so it can be checked before decompressing. A body of
    // 5000 bytes compressed to 1200 gives the lengths 5000 and 1200 and a frame of 1216 bytes.
    ByteConvert::Append(frame, Crc32(payload));
    ByteConvert::Append(frame, static_cast<uint32_t>(body.size()));
    ByteConvert::Append(frame, static_cast<uint32_t>(payload.size()));
    frame.insert(frame.end(), payload.begin(), payload.end());
    return frame;
}

std::optional<Bytes> Decompress(FrameCodec codec, const CompressedFrameHead& head, ByteView payload) {
    try {
        Bytes body = codec == FrameCodec::Zlib ? ZlibHelper::Decompress(payload, head.msgLen, kMaxMessageLength)
                                               : LZ4Helper::Decompress(payload, head.msgLen);
        if (body.size() != head.msgLen) {
            LogDecompressError(head, fmt::format("uncompressedLen:{}", body.size()));
        }
        return body;
    } catch (const std::exception& error) {
        LogDecompressError(head, fmt::format("exception:{}!", error.what()));
        return std::nullopt;
    }
}

}  // namespace qv
