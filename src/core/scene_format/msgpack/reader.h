#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/base/bytes.h"

namespace qv::msgpack {

/// Reads MessagePack values one after another from bytes that it does not own.
///
/// Numbers are width-strict: a value is accepted only in a form no wider than the type asked for, whatever it holds.
/// Every failure throws DecodeError, and no read passes the end of the input.
class Reader {
public:
    explicit Reader(ByteView bytes) : bytes_(bytes) {}

    size_t Position() const { return position_; }
    bool AtEnd() const { return position_ == bytes_.size(); }
    /// The bytes not read yet.
    ByteView Remaining() const { return bytes_.subspan(position_); }

    /// The first byte of the next value, without consuming it.
    uint8_t PeekCode() const;
    /// Consumes the next value if it is nil.
    bool TryReadNil();

    bool ReadBool();
    /// Takes the forms of up to `width` bytes (1, 2, 4 or 8) and refuses a value above that width's signed range.
    int64_t ReadSigned(size_t width);
    /// Takes the non-negative forms of up to `width` bytes (1, 2, 4 or 8).
    uint64_t ReadUnsigned(size_t width);
    int32_t ReadInt32() { return static_cast<int32_t>(ReadSigned(sizeof(int32_t))); }
    /// Takes float 32 or any integer, but not float 64.
    float ReadFloat();
    /// Takes any number.
    double ReadDouble();

    /// A view into the input.
    std::string_view ReadString();
    /// A view into the input.
    ByteView ReadBinary();

    /// The number of elements, which is never more than the bytes that are left.
    uint32_t ReadArrayHeader();
    /// The number of pairs, which is never more than half the bytes that are left.
    uint32_t ReadMapHeader();

    struct ExtensionHeader {
        int8_t type;
        /// As announced; not checked against the input.
        uint32_t length;
    };
    bool NextIsExtension() const;
    ExtensionHeader ReadExtensionHeader();

    /// Passes over one value with everything nested in it, in constant stack space.
    void Skip();

private:
    ByteView Take(size_t count);
    uint8_t TakeCode() { return Take(1)[0]; }
    uint64_t TakeBigEndian(size_t width);
    uint32_t ReadCount(uint8_t fixCode, uint8_t code16, size_t valuesPerItem);
    /// Passes over a scalar, or the header of a container; returns the number of values nested directly in it.
    uint64_t SkipHead();

    ByteView bytes_;
    size_t position_ = 0;
};

}  // namespace qv::msgpack
