#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/base/bytes.h"

namespace qv {

/// Carries a binary message between the program and its scripts. It is for writing or for reading, never both. Numbers
/// are big-endian. Reading past the end throws DecodeError; using it the wrong way round, or after Close, throws
/// std::logic_error.
class ByteBuffer {
public:
    /// For writing.
    ByteBuffer() = default;
    /// For reading.
    explicit ByteBuffer(Bytes data) : data_(std::move(data)), mode_(Mode::Reading) {}

    template <class Number>
    void Write(Number value) {
        auto bytes = std::bit_cast<std::array<uint8_t, sizeof(Number)>>(value);
        if constexpr (std::endian::native == std::endian::little) std::ranges::reverse(bytes);
        Append(bytes);
    }
    /// A 16-bit count and the bytes. A longer text throws std::length_error.
    void WriteString(std::string_view text);
    /// A 32-bit count and the bytes.
    void WriteBytes(const Bytes& bytes);
    /// The bytes alone.
    void WriteProtoBuffer(const Bytes& bytes) { Append(bytes); }

    template <class Number>
    Number Read() {
        std::array<uint8_t, sizeof(Number)> bytes;
        std::ranges::copy(Take(sizeof(Number)), bytes.begin());
        if constexpr (std::endian::native == std::endian::little) std::ranges::reverse(bytes);
        return std::bit_cast<Number>(bytes);
    }
    std::string ReadString();
    Bytes ReadBytes();
    /// All that is left.
    Bytes ReadProtoBuffer();

    /// A copy of what has been written.
    Bytes ToBytes() const;
    /// Nothing is held back, so this only checks that the buffer can be written.
    void Flush() const { Require(Mode::Writing); }
    void Close();

private:
    enum class Mode { Writing, Reading, Closed };

    void Require(Mode mode) const;
    void Append(ByteView bytes);
    ByteView Take(size_t count);

    Bytes data_;
    size_t position_ = 0;
    Mode mode_ = Mode::Writing;
};

}  // namespace qv
