#include "core/scene_format/msgpack/lz4_frame.h"

#include <algorithm>
#include <stdexcept>

#include "core/helpers/compression.h"
#include "core/scene_format/msgpack/format.h"
#include "core/scene_format/msgpack/reader.h"
#include "core/scene_format/msgpack/writer.h"
#include "engine/base/decode_error.h"

namespace qv::msgpack {
namespace {

constexpr uint8_t kLz4ExtensionType = 99;
constexpr size_t kShortestCompressedBody = 64;
/// The body's length stands before the block as an int 32, and counts as part of the extension.
constexpr size_t kLengthFieldSize = 1 + sizeof(int32_t);
constexpr const char* kBadBlock = "LZ4 block is corrupted, or invalid length has been given.";
/// No LZ4 block expands to more than this many times its length.
constexpr size_t kBestRatio = 255;

/// A stored body as it lies in the input: the body itself, or a block and the body's announced length.
struct Stored {
    bool wrapped = false;
    ByteView bytes;
    size_t bodySize = 0;
};

Stored Parse(ByteView stored) {
    Reader reader(stored);
    if (!reader.NextIsExtension() || reader.ReadExtensionHeader().type != kLz4ExtensionType) {
        return {false, stored, stored.size()};
    }
    const int32_t bodySize = reader.ReadInt32();
    if (bodySize < 0) throw DecodeError(kBadBlock);
    return {true, reader.Remaining(), static_cast<size_t>(bodySize)};
}

}  // namespace

Bytes WrapLz4(ByteView body) {
    if (body.size() < kShortestCompressedBody) {
        return {body.begin(), body.end()};
    }
    const ByteView block = LZ4Helper::Compress(body);
    Writer writer;
    writer.WriteFixed(kExt32, kLengthFieldSize + block.size(), sizeof(uint32_t));
    writer.WriteRaw({&kLz4ExtensionType, 1});
    writer.WriteFixed(kInt32, body.size(), sizeof(int32_t));
    writer.WriteRaw(block);
    return writer.Take();
}

Bytes UnwrapLz4(ByteView stored) {
    Bytes body(UnwrappedSize(stored));
    UnwrapLz4(stored, body);
    return body;
}

size_t UnwrappedSize(ByteView stored) {
    const Stored parts = Parse(stored);
    // A length that the block cannot reach is refused before anything is made for it.
    if (parts.wrapped && parts.bodySize > parts.bytes.size() * kBestRatio) throw DecodeError(kBadBlock);
    return parts.bodySize;
}

void UnwrapLz4(ByteView stored, std::span<uint8_t> body) {
    const Stored parts = Parse(stored);
    if (body.size() != parts.bodySize) throw std::logic_error("The body's buffer does not have the body's length");
    if (!parts.wrapped) {
        std::ranges::copy(parts.bytes, body.begin());
        return;
    }
    size_t decoded = 0;
    try {
        decoded = LZ4Helper::Decompress(parts.bytes, body);
    } catch (const DecodeError&) {
        throw DecodeError(kBadBlock);
    }
    if (decoded != parts.bodySize) throw DecodeError(kBadBlock);
}

}  // namespace qv::msgpack
