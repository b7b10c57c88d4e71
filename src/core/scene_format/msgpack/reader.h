#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/scene_format/msgpack/format.h"
#include "engine/base/bytes.h"

namespace qv::msgpack {

/// Reads MessagePack values one after another from bytes that it does not own.
///
/// Numbers are width-strict: a value is accepted only in a form no wider than the type asked for, whatever it holds.
/// Every failure throws DecodeError, and no read passes the end of the input.
class Reader {
public:
    /// Reads `bytes`, which must outlive the reader.
    explicit Reader(ByteView bytes) : bytes_(bytes) {}

    /// How many bytes have been read.
    size_t Position() const { return position_; }
    bool AtEnd() const { return position_ == bytes_.size(); }
    /// The bytes not read yet.
    ByteView Remaining() const { return bytes_.subspan(position_); }

    // The forms that stored records are mostly made of (small integers, short arrays, nil) are read inline; each
    // function's other forms, and every failure, take the general path.

    /// The first byte of the next value, without consuming it.
    uint8_t PeekCode() const {
        if (AtEnd()) FailAtEnd();
        return bytes_[position_];
    }
    /// Consumes the next value if it is nil.
    bool TryReadNil() {
        if (PeekCode() != kNil) return false;
        ++position_;
        return true;
    }

    /// Takes true or false, and nothing else.
    bool ReadBool();
    /// Takes the forms of up to `width` bytes (1, 2, 4 or 8) and refuses a value above that width's signed range.
    int64_t ReadSigned(size_t width) {
        // A fixed integer fits every width.
        if (!AtEnd()) {
            const uint8_t code = bytes_[position_];
            if (code <= kMaxPositiveFixInt || code >= kMinNegativeFixInt) {
                ++position_;
                return static_cast<int8_t>(code);
            }
        }
        return ReadWideSigned(width);
    }
    /// Takes the non-negative forms of up to `width` bytes (1, 2, 4 or 8).
    uint64_t ReadUnsigned(size_t width) {
        if (!AtEnd() && bytes_[position_] <= kMaxPositiveFixInt) return bytes_[position_++];
        return ReadWideUnsigned(width);
    }
    int32_t ReadInt32() { return static_cast<int32_t>(ReadSigned(sizeof(int32_t))); }
    /// Takes float 32 or any integer, but not float 64.
    float ReadFloat() {
        if (bytes_.size() - position_ > sizeof(float) && bytes_[position_] == kFloat32) {
            const uint8_t* bytes = &bytes_[position_ + 1];
            position_ += 1 + sizeof(float);
            return std::bit_cast<float>(uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 |
                                        uint32_t{bytes[3]});
        }
        return ReadFloatOfAnyForm();
    }
    /// Takes any number.
    double ReadDouble();

    /// A view into the input.
    std::string_view ReadString();
    /// A view into the input.
    ByteView ReadBinary();

    /// The number of elements, which is never more than the bytes that are left.
    uint32_t ReadArrayHeader() {
        if (!AtEnd()) {
            const uint8_t code = bytes_[position_];
            const uint32_t count = code - uint32_t{kFixArray};
            if (count <= kMaxFixCount && count < bytes_.size() - position_) {
                ++position_;
                return count;
            }
        }
        return ReadCount(kFixArray, kArray16, 1);
    }
    /// The number of pairs, which is never more than half the bytes that are left.
    uint32_t ReadMapHeader();

    struct ExtensionHeader {
        int8_t type;
        /// As announced; not checked against the input.
        uint32_t length;
    };
    /// Whether the next value is an extension.
    bool NextIsExtension() const;
    /// Takes an extension's type and length, leaving its bytes to be read.
    ExtensionHeader ReadExtensionHeader();

    /// Passes over one value with everything nested in it, in constant stack space.
    void Skip();

private:
    [[noreturn]] static void FailAtEnd();
    int64_t ReadWideSigned(size_t width);
    float ReadFloatOfAnyForm();
    uint64_t ReadWideUnsigned(size_t width);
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
