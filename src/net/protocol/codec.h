#pragma once

#include <stdexcept>

#include "engine/base/bytes.h"

namespace qv::proto {

struct RecordType;

/// Thrown for a record with an enumeration field that holds no member.
class EncodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// How deep records may nest in what is decoded.
inline constexpr int kMaxDepth = 64;

/// The wire form of `record`, which is of `type`. Throws EncodeError.
Bytes Encode(const RecordType& type, const void* record);

/// Reads `bytes` into `record`, which is of `type`, on top of what it holds. Throws DecodeError.
void Decode(const RecordType& type, void* record, ByteView bytes);

/// As `Decode`, but bad input is reported on the console and gives false; `record` may then be partly filled.
bool TryDecode(const RecordType& type, void* record, ByteView bytes);

}  // namespace qv::proto
