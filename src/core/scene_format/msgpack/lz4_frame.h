#pragma once

#include "engine/base/bytes.h"

namespace qv::msgpack {

/// The stored form of a MessagePack body: the body itself under 64 bytes, else one LZ4 block in extension type 99.
Bytes WrapLz4(ByteView body);

/// The body of either stored form. Throws DecodeError unless the block fills the input and has its announced length.
Bytes UnwrapLz4(ByteView stored);

}  // namespace qv::msgpack
