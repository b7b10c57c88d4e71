/*
 * Packs and unpacks whole buffers with zlib and LZ4. The zlib side inflates in chunks and checks
 * the total as it goes, because a stream does not say how long its content is. The LZ4 side works
 * in one call, into an output sized beforehand, and reuses buffers that belong to the calling
 * thread.
 */
#include "core/helpers/compression.h"

#define ZLIB_CONST
#include <lz4.h>
#include <zlib.h>

#include <algorithm>
#include <memory>

#include "engine/base/decode_error.h"

namespace qv {

Bytes ZlibHelper::Compress(ByteView data) {
    uLongf size = compressBound(data.size());
    Bytes stream(size);
    // The buffer has zlib's worst-case size, so lack of memory is the failure left to report.
    if (compress(stream.data(), &size, data.data(), data.size()) != Z_OK) {
        throw std::bad_alloc();
    }
    stream.resize(size);
    return stream;
}

Bytes ZlibHelper::Decompress(ByteView stream, size_t expectedLength, size_t maxLength) {
    // Deflate expands at most about 1032 to 1. A 100-byte stream announced as 1 GB therefore
    // reserves no more than 103,200 bytes.
    constexpr size_t kBestRatio = 1032;
    constexpr size_t kChunkSize = 16 * 1024;
    z_stream inflater{};
    if (stream.size() > UINT_MAX || inflateInit(&inflater) != Z_OK) {
        throw DecodeError("cannot inflate the zlib stream");
    }
    // Frees zlib's state on every way out, including the throws below.
    const std::unique_ptr<z_stream, int (*)(z_stream*)> closer(&inflater, inflateEnd);
    inflater.next_in = stream.data();
    inflater.avail_in = static_cast<uInt>(stream.size());

    Bytes data;
    data.reserve(std::min({expectedLength, maxLength, stream.size() * kBestRatio}));
    uint8_t chunk[kChunkSize];
    for (int status = Z_OK; status != Z_STREAM_END;) {
        inflater.next_out = chunk;
        inflater.avail_out = kChunkSize;
        status = inflate(&inflater, Z_NO_FLUSH);
        // A stream that ends early lands here as well: with no input left, inflate reports
        // Z_BUF_ERROR instead of Z_OK, so the loop cannot spin.
        if (status != Z_OK && status != Z_STREAM_END) {
            throw DecodeError("the zlib stream is damaged or cut short");
        }
        // Checked before the chunk is appended, so data itself never grows past maxLength.
        if (inflater.total_out > maxLength) {
            throw DecodeError("the zlib stream inflates to more than is allowed");
        }
        data.insert(data.end(), chunk, inflater.next_out);
    }
    return data;
}

std::span<uint8_t> LZ4Helper::GetBuffer() {
    thread_local Bytes buffer(LZ4_COMPRESSBOUND(64 * 1024));
    return buffer;
}

ByteView LZ4Helper::Compress(ByteView data) {
    if (data.size() > LZ4_MAX_INPUT_SIZE) {
        throw std::length_error("too long for an LZ4 block");
    }
    const int size = static_cast<int>(data.size());
    const auto needed = static_cast<size_t>(LZ4_compressBound(size));
    std::span<uint8_t> out = GetBuffer();
    if (out.size() < needed) {
        thread_local Bytes large;
        large = Bytes(needed);  // Gives back what the previous large message took.
        out = large;
    }
    // The output holds at least LZ4_compressBound bytes, with which LZ4 does not run out of room.
    const int written = LZ4_compress_default(AsText(data).data(), reinterpret_cast<char*>(out.data()), size,
                                             static_cast<int>(out.size()));
    return {out.data(), static_cast<size_t>(written)};
}

Bytes LZ4Helper::Decompress(ByteView block, size_t length) {
    constexpr size_t kBestRatio = 255;
    if (block.size() > LZ4_MAX_INPUT_SIZE || length > LZ4_MAX_INPUT_SIZE) {
        throw DecodeError("the LZ4 block is too long");
    }
    // A 10-byte block announced as 1,000,000 bytes gets 2,550. The resize below then cuts the
    // buffer to what was really written.
    Bytes data(std::min(length, block.size() * kBestRatio));
    data.resize(Decompress(block, data));
    return data;
}

size_t LZ4Helper::Decompress(ByteView block, std::span<uint8_t> out) {
    if (block.size() > LZ4_MAX_INPUT_SIZE || out.size() > LZ4_MAX_INPUT_SIZE) {
        throw DecodeError("the LZ4 block is too long");
    }
    // LZ4 counts in int, which the length checks above make room for. It also answers with a
    // negative number when the content does not fit into out, so that throws too.
    const int decoded = LZ4_decompress_safe(AsText(block).data(), reinterpret_cast<char*>(out.data()),
                                            static_cast<int>(block.size()), static_cast<int>(out.size()));
    if (decoded < 0) {
        throw DecodeError("the LZ4 block is damaged");
    }
    return static_cast<size_t>(decoded);
}

}  // namespace qv
