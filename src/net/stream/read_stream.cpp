/*
 * Decodes a packet's bits and turns bad input into an exception. Reads of bits check the remaining
 * length before they touch the reader. Fail stores the error before it throws, so GetError still
 * answers once the exception has been caught.
 */
#include "net/stream/read_stream.h"

#include <algorithm>
#include <bit>

#include "engine/base/unicode.h"
#include "net/stream/util.h"

namespace qv::NetworkUtil {
namespace {

const char* Describe(StreamError error) {
    // Indexed by the value of StreamError, so the order must follow the enum.
    constexpr const char* kTexts[] = {"no error", "packet ends early", "packet has padding that is not zero",
                                      "packet has a count or an index out of range"};
    return kTexts[static_cast<size_t>(error)];
}

}  // namespace

SerializeException::SerializeException(StreamError error) : DecodeError(Describe(error)), error_(error) {}

void ReadStream::Fail(StreamError error) {
    error_ = error;
    throw SerializeException(error);
}

void ReadStream::Require(int64_t bits) {
    if (reader_.WouldOverflow(bits)) {
        Fail(StreamError::STREAM_ERROR_OVERFLOW);
    }
}

uint64_t ReadStream::ReadWide(int bits) {
    Require(bits);
    const uint64_t low = reader_.ReadBits(std::min(bits, 32));
    // The low 32 bits come first: a 40-bit read takes 32, then 8 that are shifted above them.
    return bits > 32 ? low | uint64_t{reader_.ReadBits(bits - 32)} << 32 : low;
}

int32_t ReadStream::ReadSignedInteger(int32_t min, int32_t max) {
    // Unsigned wrapping carries negative ranges: with min -5, a raw 3 gives -2.
    return static_cast<int32_t>(ReadUnsignedInteger(static_cast<uint32_t>(min), static_cast<uint32_t>(max)));
}

uint32_t ReadStream::ReadUnsignedInteger(uint32_t min, uint32_t max) {
    return min + ReadBits<uint32_t>(Util::BitsRequired(min, max));
}

int32_t ReadStream::ReadBounded(int32_t max) {
    const int32_t value = ReadSignedInteger(0, max);
    // A max of 5 needs three bits, which can also carry 6 and 7.
    if (value > max) {
        Fail(StreamError::STREAM_ERROR_VALUE_OUT_OF_RANGE);
    }
    return value;
}

float ReadStream::ReadFloat() {
    return std::bit_cast<float>(ReadBits<uint32_t>());
}

void ReadStream::ReadAlign() {
    if (!reader_.ReadAlign()) {
        Fail(StreamError::STREAM_ERROR_ALIGNMENT);
    }
}

void ReadStream::ReadBytes(std::span<uint8_t> bytes) {
    ReadAlign();
    Require(std::ssize(bytes) * 8);
    reader_.ReadBytes(bytes);
}

std::string ReadStream::ReadString() {
    ReadAlign();
    // The length byte counts UTF-16 units, not bytes, so a string has at most 255 of them.
    std::u16string units(ReadBits<uint8_t>(), u'\0');
    for (char16_t& unit : units) {
        unit = ReadBits<uint16_t>();
    }
    return ToUtf8(units);
}

}  // namespace qv::NetworkUtil
