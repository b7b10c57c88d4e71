#include "core/scene_format/msgpack/lz4_frame.h"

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

Bytes Expand(ByteView block, size_t bodySize) {
    Bytes body;
    try {
        body = LZ4Helper::Decompress(block, bodySize);
    } catch (const DecodeError&) {
        throw DecodeError(kBadBlock);
    }
    if (body.size() != bodySize) throw DecodeError(kBadBlock);
    return body;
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
    Reader reader(stored);
    if (!reader.NextIsExtension() || reader.ReadExtensionHeader().type != kLz4ExtensionType) {
        return {stored.begin(), stored.end()};
    }
    const int32_t bodySize = reader.ReadInt32();
    if (bodySize < 0) throw DecodeError(kBadBlock);
    return Expand(reader.Remaining(), static_cast<size_t>(bodySize));
}

}  // namespace qv::msgpack
