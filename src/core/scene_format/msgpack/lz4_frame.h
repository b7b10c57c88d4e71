#pragma once

#include <filesystem>
#include <functional>
#include <span>

#include "engine/base/bytes.h"

namespace qv::msgpack {

/// The stored form of a MessagePack body: the body itself under 64 bytes, else one LZ4 block in extension type 99.
Bytes WrapLz4(ByteView body);

/// The body of either stored form. Throws DecodeError unless the block fills the input and has its announced length.
Bytes UnwrapLz4(ByteView stored);

/// The length of the body of either stored form. Throws DecodeError where no block of that input could have it.
size_t UnwrappedSize(ByteView stored);
/// UnwrapLz4 into `body`, which has the length that UnwrappedSize gives, for a caller that holds the body in a buffer
/// of its own. Throws DecodeError as UnwrapLz4 does.
void UnwrapLz4(ByteView stored, std::span<uint8_t> body);

/// Reads the stored form in `file` and gives the length of its body, which lies at the start of the buffer that
/// `buffer` makes for the length asked. A block is read into the end of that buffer and unpacked in place where it is
/// the shorter, so that the file is not held beside its body. Throws DecodeError as UnwrapLz4 does, and before
/// reading anything for a file or a body longer than `largest`; std::runtime_error if the file cannot be read.
size_t ReadUnwrapped(const std::filesystem::path& file, size_t largest,
                     const std::function<std::span<uint8_t>(size_t)>& buffer);

}  // namespace qv::msgpack
