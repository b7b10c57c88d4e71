#pragma once

#include <string_view>

#include "net/stream/bit_packer.h"

namespace qv {
class RecyclableByteBuffer;
}

namespace qv::NetworkUtil {

/// Typed fields over a `BitWriter`. Values are not tested against their ranges: one outside wraps in its field.
class WriteStream {
public:
    /// In UTF-16 code units; a longer text is cut.
    static constexpr size_t MaxStringLength = 255;

    void Start(std::span<uint8_t> buffer) { writer_.Start(buffer); }
    void Finish() { writer_.Finish(); }

    /// 1 to 64 bits.
    void SerializeBits(uint64_t value, int bits);
    void SerializeBool(bool value) { writer_.WriteBits(value, 1); }
    /// `value - min`, in as many bits as the range needs.
    void SerializeSignedInteger(int32_t value, int32_t min, int32_t max);
    void SerializeUnsignedInteger(uint32_t value, uint32_t min, uint32_t max);
    void SerializeFloat(float value);
    void SerializeAlign() { writer_.WriteAlign(); }
    /// Aligned, without a count.
    void SerializeBytes(ByteView bytes);
    /// Takes UTF-8; writes, aligned, an 8-bit length and UTF-16 code units.
    void SerializeString(std::string_view text);

    int GetAlignBits() const { return writer_.GetAlignBits(); }
    int GetBitsProcessed() const { return writer_.GetBitsWritten(); }
    int GetBytesProcessed() const { return writer_.GetBytesWritten(); }
    /// The finished packet.
    ByteView GetData() const { return writer_.GetData(); }
    /// Appends the finished packet to a frame.
    void WriteToStream(RecyclableByteBuffer& frame) const;

private:
    BitWriter writer_;
};

}  // namespace qv::NetworkUtil
