#pragma once

#include <concepts>
#include <string>

#include "engine/base/decode_error.h"
#include "net/stream/bit_packer.h"

namespace qv::NetworkUtil {

enum class StreamError {
    STREAM_ERROR_NONE = 0,
    /// A read would pass the end of the data.
    STREAM_ERROR_OVERFLOW = 1,
    /// The padding before an aligned field was not zero.
    STREAM_ERROR_ALIGNMENT = 2,
    /// A count or an index lies beyond its table.
    STREAM_ERROR_VALUE_OUT_OF_RANGE = 3,
};

/// Abandons the reading of one packet.
class SerializeException : public DecodeError {
public:
    explicit SerializeException(StreamError error);

    StreamError GetError() const { return error_; }

private:
    StreamError error_;
};

/// Reads what `WriteStream` wrote. Every read that fails throws `SerializeException`.
class ReadStream {
public:
    ReadStream() = default;
    explicit ReadStream(ByteView bytes, size_t offset = 0) { Start(bytes, offset); }

    /// The bytes must outlive the reading.
    void Start(ByteView bytes, size_t offset = 0) { reader_.Start(bytes, offset); }
    void Finish() { reader_.Finish(); }

    template <std::unsigned_integral T>
    T ReadBits(int bits = 8 * sizeof(T)) {
        return static_cast<T>(ReadWide(bits));
    }
    bool ReadBool() { return ReadWide(1) == 1; }
    /// These two can exceed `max` when the range does not fill its bits.
    int32_t ReadSignedInteger(int32_t min, int32_t max);
    uint32_t ReadUnsignedInteger(uint32_t min, uint32_t max);
    /// A count or an index of 0 to `max`; more is refused.
    int32_t ReadBounded(int32_t max);
    float ReadFloat();
    void ReadAlign();
    void ReadBytes(std::span<uint8_t> bytes);
    /// As UTF-8.
    std::string ReadString();

    int GetAlignBits() const { return reader_.GetAlignBits(); }
    int GetBitsProcessed() const { return reader_.GetBitsRead(); }
    int GetBytesProcessed() const { return (GetBitsProcessed() + 7) / 8; }
    /// The last read that failed, kept across `Start` so that a caller may look after the packet is dropped.
    StreamError GetError() const { return error_; }

private:
    uint64_t ReadWide(int bits);
    void Require(int64_t bits);
    [[noreturn]] void Fail(StreamError error);

    BitReader reader_;
    StreamError error_ = StreamError::STREAM_ERROR_NONE;
};

}  // namespace qv::NetworkUtil
