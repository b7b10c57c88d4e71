#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/base/bytes.h"
#include "engine/math/color.h"
#include "engine/math/vector3.h"
#include "net/room/byte_convert.h"

namespace qv {

enum class SeekOrigin { Begin, Current, End };

/// A growable buffer of big-endian values, in which frames and packed script values are built and read. Reads and
/// writes share one position. An owner keeps its buffer and rewinds it for each message.
/// Reading a fixed-width value past the end throws `DecodeError`.
class RecyclableByteBuffer {
public:
    RecyclableByteBuffer();
    /// A copy of `bytes`, ready to be read.
    explicit RecyclableByteBuffer(ByteView bytes) : bytes_(bytes.begin(), bytes.end()) {}

    template <ByteConvert::Number T>
    void Write(T value) {
        Write(ByteView(ByteConvert::GetBytes(value)));
    }
    /// The bytes as they are, without a count.
    void Write(ByteView bytes);
    /// A 16-bit byte count, then the text. The text "null" is written as empty, as peers expect.
    /// Throws `std::length_error` for a text that the count cannot hold.
    void Write(std::string_view text);
    void Write(Color color);
    void Write(Vector3 vector);
    void Write(Vector2 vector);
    /// The same as `Write(int32_t)`.
    void WriteRAWInt32(int32_t value) { Write(value); }
    /// In the host's byte order.
    void WriteUintNoReverse(uint32_t value);
    /// These two throw `DecodeError`, and write nothing, unless the text is a decimal number of that type.
    void WriteInt64FromString(std::string_view text);
    void WriteUInt64FromString(std::string_view text);

    /// The signs of these two are swapped, and scripts rely on it.
    uint8_t ReadInt8() { return Read<uint8_t>(); }
    int8_t ReadUInt8() { return Read<int8_t>(); }
    int16_t ReadInt16() { return Read<int16_t>(); }
    uint16_t ReadUInt16() { return Read<uint16_t>(); }
    int32_t ReadInt32() { return Read<int32_t>(); }
    uint32_t ReadUInt32() { return Read<uint32_t>(); }
    int64_t ReadInt64() { return Read<int64_t>(); }
    uint64_t ReadUInt64() { return Read<uint64_t>(); }
    std::string ReadInt64ToString() { return std::to_string(ReadInt64()); }
    std::string ReadUInt64ToString() { return std::to_string(ReadUInt64()); }
    float ReadFloat() { return Read<float>(); }
    float ReadSingle() { return ReadFloat(); }
    double ReadDouble() { return Read<double>(); }
    /// These three return what is left when the data ends first.
    std::string ReadString();
    Bytes ReadBytes(size_t length);
    /// A signed 32-bit count, then the bytes.
    Bytes ReadBytes();
    Color ReadColor();
    Vector3 ReadVector3();
    /// Two floats; z is 0.
    Vector3 ReadVector2();

    /// Rewinds; the contents stay.
    void Reset() {
        ThrowIfClosed();
        position_ = 0;
    }
    /// Writing beyond the end fills the gap with zeros. A position before the start throws `std::out_of_range`.
    void Seek(int64_t offset, SeekOrigin origin);
    int64_t GetPosition() const {
        ThrowIfClosed();
        return static_cast<int64_t>(position_);
    }
    void SetPosition(int64_t position) { Seek(position, SeekOrigin::Begin); }
    size_t Length() const { return bytes_.size(); }

    /// What lies between the position and the end, for another decoder to read. Good until the next write.
    ByteView Remaining() const;
    /// Finishes a message: cuts the contents at the position and returns a copy.
    Bytes ToBytes();
    /// Writes at the position and rewinds. Longer earlier contents stay readable behind the new bytes.
    void SetBytes(ByteView bytes);
    /// Gives the storage back. Any later use throws `std::logic_error`.
    void Close();

private:
    template <class T>
    T Read() {
        return ByteConvert::Load<T>(TakeExactly(sizeof(T)).data());
    }
    ByteView TakeAtMost(size_t count);
    ByteView TakeExactly(size_t count);
    void ThrowIfClosed() const;

    Bytes bytes_;
    size_t position_ = 0;
    bool closed_ = false;
};

}  // namespace qv
