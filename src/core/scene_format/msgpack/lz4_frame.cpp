#include "core/scene_format/msgpack/lz4_frame.h"

#include <lz4.h>

#include <stdexcept>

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
/// No byte of an LZ4 block stands for more bytes than this.
constexpr int64_t kMaxExpansion = 255;

[[noreturn]] void FailOnBlock() {
    throw DecodeError("LZ4 block is corrupted, or invalid length has been given.");
}

Bytes Compress(ByteView body) {
    if (body.size() > LZ4_MAX_INPUT_SIZE) {
        throw std::length_error("the body is too large for one LZ4 block");
    }
    const int bodySize = static_cast<int>(body.size());
    const int capacity = LZ4_compressBound(bodySize);
    Bytes block(static_cast<size_t>(capacity));
    const int blockSize = LZ4_compress_default(reinterpret_cast<const char*>(body.data()),
                                               reinterpret_cast<char*>(block.data()), bodySize, capacity);
    block.resize(static_cast<size_t>(blockSize));
    return block;
}

Bytes Expand(ByteView block, int32_t bodySize) {
    if (bodySize < 0 || block.size() > LZ4_MAX_INPUT_SIZE ||
        bodySize > static_cast<int64_t>(block.size()) * kMaxExpansion) {
        FailOnBlock();
    }
    Bytes body(static_cast<size_t>(bodySize));
    if (LZ4_decompress_safe(reinterpret_cast<const char*>(block.data()), reinterpret_cast<char*>(body.data()),
                            static_cast<int>(block.size()), bodySize) != bodySize) {
        FailOnBlock();
    }
    return body;
}

}  // namespace

Bytes WrapLz4(ByteView body) {
    if (body.size() < kShortestCompressedBody) {
        return {body.begin(), body.end()};
    }
    const Bytes block = Compress(body);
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
    return Expand(reader.Remaining(), bodySize);
}

}  // namespace qv::msgpack
