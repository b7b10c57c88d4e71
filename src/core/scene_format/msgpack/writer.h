#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

#include "engine/base/bytes.h"

namespace qv::msgpack {

/// Appends MessagePack values, each in its shortest form, to a buffer of its own.
class Writer {
public:
    void WriteNil();
    void WriteBool(bool value);
    /// In the narrowest form that holds the value, as files expect.
    void WriteSigned(int64_t value);
    /// In the narrowest unsigned form that holds the value.
    void WriteUnsigned(uint64_t value);
    /// Always float 32.
    void WriteFloat(float value);
    /// Always float 64.
    void WriteDouble(double value);
    void WriteString(std::string_view text);
    void WriteBinary(ByteView bytes);
    /// Announces `count` values, which the next writes give.
    void WriteArrayHeader(size_t count);
    /// Announces `pairCount` keys, each followed by its value.
    void WriteMapHeader(size_t pairCount);

    /// Appends `code` and the low `width` bytes of `bits`, big-endian: a form of fixed width.
    void WriteFixed(uint8_t code, uint64_t bits, size_t width);
    /// Appends bytes as they are, such as values encoded earlier.
    void WriteRaw(ByteView bytes);

    /// What has been written, until the next write.
    ByteView View() const { return bytes_; }
    size_t Size() const { return bytes_.size(); }
    /// Hands over what was written and leaves the writer empty.
    Bytes Take() { return std::exchange(bytes_, {}); }
    /// Forgets what was written and keeps the storage.
    void Clear() { bytes_.clear(); }

private:
    /// Writes `value` in the narrowest of the consecutive forms that begin with the one-byte form `code8`.
    void WriteNarrowest(uint8_t code8, uint64_t value);
    void WriteCount(uint8_t fixCode, uint8_t code16, size_t count);

    Bytes bytes_;
};

}  // namespace qv::msgpack
