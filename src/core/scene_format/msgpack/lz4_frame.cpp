#include "core/scene_format/msgpack/lz4_frame.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <fstream>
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
/// The longest head of a wrapped body: an ext 32 and the length as an int 32.
constexpr size_t kLongestHead = 1 + sizeof(uint32_t) + 1 + kLengthFieldSize;
/// Beyond the body, what the decoder may write past its output while it unpacks in place.
constexpr size_t kInPlaceSlack = 64;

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

size_t ReadUnwrapped(const std::filesystem::path& file, size_t largest,
                     const std::function<std::span<uint8_t>(size_t)>& buffer) {
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(file, error);
    std::ifstream in(file, std::ios::binary);
    if (error || !in) throw std::runtime_error(fmt::format("{} cannot be read", file.string()));
    const auto tooLong = [&](uintmax_t length) {
        return DecodeError(fmt::format("{} unpacks to {} bytes, more than the {} that a map may hold", file.string(),
                                       length, largest));
    };
    if (size > largest) throw tooLong(size);
    const auto read = [&](std::span<uint8_t> into) {
        if (!in.read(reinterpret_cast<char*>(into.data()), static_cast<std::streamsize>(into.size()))) {
            throw std::runtime_error(fmt::format("{} cannot be read", file.string()));
        }
    };
    std::array<uint8_t, kLongestHead> head{};
    const ByteView start(head.data(), std::min<size_t>(size, head.size()));
    read({head.data(), start.size()});
    const Stored parts = Parse(start);
    if (!parts.wrapped) {
        const std::span<uint8_t> body = buffer(size);
        std::ranges::copy(start, body.begin());
        read(body.subspan(start.size()));
        return size;
    }
    const size_t blockSize = size - (start.size() - parts.bytes.size());
    if (parts.bodySize > largest) throw tooLong(parts.bodySize);
    if (parts.bodySize > blockSize * kBestRatio) throw DecodeError(kBadBlock);
    // The block lies at the end of the body's buffer, which has room beyond the body for what a block of literals
    // lags behind its output and for the decoder's copies past the end, so that the body never overtakes what is still
    // to be read: a block that takes more room than its body is unpacked in place as well.
    const size_t room = std::max(parts.bodySize + (blockSize >> 7), blockSize) + kInPlaceSlack;
    const std::span<uint8_t> whole = buffer(room);
    const std::span<uint8_t> block = whole.last(blockSize);
    std::ranges::copy(parts.bytes, block.begin());
    read(block.subspan(parts.bytes.size()));
    size_t decoded = 0;
    try {
        decoded = LZ4Helper::Decompress(block, whole.first(parts.bodySize));
    } catch (const DecodeError&) {
        throw DecodeError(kBadBlock);
    }
    if (decoded != parts.bodySize) throw DecodeError(kBadBlock);
    return parts.bodySize;
}

}  // namespace qv::msgpack
