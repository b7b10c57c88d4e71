#pragma once

#include <span>

#include "engine/base/bytes.h"

// Whole-buffer compression, safe on any thread. Damaged input throws DecodeError. An announced length never makes a
// decompressor reserve more than its input could expand to.
namespace qv {

/// The zlib stream format.
namespace ZlibHelper {

Bytes Compress(ByteView data);

/// `expectedLength` only sizes the first buffer: whether the result has that length is for the caller to check.
/// A stream that inflates to more than `maxLength` is refused.
Bytes Decompress(ByteView stream, size_t expectedLength = 0, size_t maxLength = SIZE_MAX);

}  // namespace ZlibHelper

/// Raw LZ4 blocks, which hold no length: it travels beside them.
namespace LZ4Helper {

/// The calling thread's output buffer, made on first use to fit the block of any 64 KiB message.
std::span<uint8_t> GetBuffer();
/// The result lies in a buffer of the calling thread, and is valid until that thread's next call. A block longer
/// than `GetBuffer` is written to a buffer of its own, which leaves that one as it is.
ByteView Compress(ByteView data);

/// The result is shorter than `length` if the block is.
Bytes Decompress(ByteView block, size_t length);

/// Decompresses into `out` and returns the length written, which is shorter than `out` if the block is.
size_t Decompress(ByteView block, std::span<uint8_t> out);

}  // namespace LZ4Helper

}  // namespace qv
