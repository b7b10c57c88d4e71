/*
 * Turns typed values into bit fields for the writer underneath, which holds the buffer and the
 * position. Fields carry no type or tag, so a reader must take them in the same order with the
 * same ranges.
 */
#include "net/stream/write_stream.h"

#include <algorithm>
#include <bit>

#include "engine/base/unicode.h"
#include "net/room/recyclable_byte_buffer.h"
#include "net/stream/util.h"

namespace qv::NetworkUtil {

void WriteStream::SerializeBits(uint64_t value, int bits) {
    // The low 32 bits go first: a 40-bit value is written as 32 bits and then 8.
    writer_.WriteBits(static_cast<uint32_t>(value), std::min(bits, 32));
    if (bits > 32) {
        writer_.WriteBits(static_cast<uint32_t>(value >> 32), bits - 32);
    }
}

void WriteStream::SerializeSignedInteger(int32_t value, int32_t min, int32_t max) {
    // Unsigned subtraction gives the right offset for negative bounds too: -3 in -5..5 is written
    // as 2, in 4 bits.
    SerializeUnsignedInteger(static_cast<uint32_t>(value), static_cast<uint32_t>(min), static_cast<uint32_t>(max));
}

void WriteStream::SerializeUnsignedInteger(uint32_t value, uint32_t min, uint32_t max) {
    writer_.WriteBits(value - min, Util::BitsRequired(min, max));
}

void WriteStream::SerializeFloat(float value) {
    writer_.WriteBits(std::bit_cast<uint32_t>(value), 32);
}

void WriteStream::SerializeBytes(ByteView bytes) {
    writer_.WriteAlign();
    writer_.WriteBytes(bytes);
}

void WriteStream::SerializeString(std::string_view text) {
    // Cut before the length is written, so that the count fits its 8 bits. An empty text is just a
    // zero length.
    const std::u16string units = ToUtf16(text).substr(0, MaxStringLength);
    writer_.WriteAlign();
    writer_.WriteBits(static_cast<uint32_t>(units.size()), 8);
    for (const char16_t unit : units) {
        writer_.WriteBits(unit, 16);
    }
}

void WriteStream::WriteToStream(RecyclableByteBuffer& frame) const {
    // Call Finish first, as GetData gives the finished packet.
    frame.Write(GetData());
}

}  // namespace qv::NetworkUtil
