/*
 * Packs values into one growing byte vector and reads them back through a position that both
 * directions share. Composite writes break down into smaller ones until the raw-byte Write copies
 * and advances; reads take views through TakeAtMost, which shortens, or TakeExactly, which throws.
 * What was just written can be read only after a rewind, whereas ToBytes must run before one,
 * since it cuts at the position.
 */
#include "net/room/recyclable_byte_buffer.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include <fmt/format.h>

#include "core/helpers/text/conversions.h"
#include "engine/base/decode_error.h"

namespace qv {
namespace {

constexpr size_t kInitialCapacity = 65'535;

template <class Int>
Int ParseDecimal(std::string_view text) {
    Int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // Parsing stops without an error at the first character that is no digit, so "12a" would pass
    // as 12 but for the comparison with the end.
    if (error != std::errc() || stop != end) {
        throw DecodeError(fmt::format("\"{}\" is not a 64-bit number", text));
    }
    return value;
}

}  // namespace

RecyclableByteBuffer::RecyclableByteBuffer() {
    bytes_.reserve(kInitialCapacity);
}

void RecyclableByteBuffer::Write(ByteView bytes) {
    ThrowIfClosed();
    // Grows only past the end: with 10 bytes held and the position at 8, writing 4 makes 12, while
    // writing 1 leaves 10.
    bytes_.resize(std::max(bytes_.size(), position_ + bytes.size()));
    std::ranges::copy(bytes, bytes_.begin() + GetPosition());
    position_ += bytes.size();
}

void RecyclableByteBuffer::Write(std::string_view text) {
    if (plexo_ExtensionsUtility::IsNull(text)) {
        text = {};
    }
    // Checked before the count goes out, so a refused text leaves the buffer as it was.
    if (text.size() > UINT16_MAX) {
        throw std::length_error(fmt::format("a text of {} bytes does not fit a 16-bit count", text.size()));
    }
    Write(static_cast<uint16_t>(text.size()));
    Write(AsBytes(text));
}

void RecyclableByteBuffer::Write(Color color) {
    Write(Vector3(color.r, color.g, color.b));
    Write(color.a);
}

void RecyclableByteBuffer::Write(Vector3 vector) {
    Write(Vector2(vector.x, vector.y));
    Write(vector.z);
}

void RecyclableByteBuffer::Write(Vector2 vector) {
    Write(vector.x);
    Write(vector.y);
}

void RecyclableByteBuffer::WriteUintNoReverse(uint32_t value) {
    Write(ByteView(ByteConvert::GetBytes<std::endian::native>(value)));
}

void RecyclableByteBuffer::WriteInt64FromString(std::string_view text) {
    Write(ParseDecimal<int64_t>(text));
}

void RecyclableByteBuffer::WriteUInt64FromString(std::string_view text) {
    Write(ParseDecimal<uint64_t>(text));
}

std::string RecyclableByteBuffer::ReadString() {
    return std::string(AsText(TakeAtMost(ReadUInt16())));
}

Bytes RecyclableByteBuffer::ReadBytes(size_t length) {
    const ByteView taken = TakeAtMost(length);
    return {taken.begin(), taken.end()};
}

Bytes RecyclableByteBuffer::ReadBytes() {
    const int32_t length = ReadInt32();
    // Cast to size_t, a negative count would turn huge and quietly take all that is left.
    if (length < 0) {
        throw DecodeError(fmt::format("negative byte count {} before offset {}", length, position_));
    }
    return ReadBytes(static_cast<size_t>(length));
}

// Braces evaluate their elements in order.
Color RecyclableByteBuffer::ReadColor() {
    return {ReadFloat(), ReadFloat(), ReadFloat(), ReadFloat()};
}

Vector3 RecyclableByteBuffer::ReadVector3() {
    return {ReadFloat(), ReadFloat(), ReadFloat()};
}

Vector3 RecyclableByteBuffer::ReadVector2() {
    return {ReadFloat(), ReadFloat(), 0};
}

void RecyclableByteBuffer::Seek(int64_t offset, SeekOrigin origin) {
    ThrowIfClosed();
    const size_t base = origin == SeekOrigin::Begin ? 0 : (origin == SeekOrigin::Current ? position_ : Length());
    // From End, offset -4 in 10 bytes gives 6. A target past the end is accepted.
    const int64_t target = static_cast<int64_t>(base) + offset;
    if (target < 0) {
        throw std::out_of_range("seek before the start of the buffer");
    }
    position_ = static_cast<size_t>(target);
}

ByteView RecyclableByteBuffer::Remaining() const {
    ThrowIfClosed();
    // Seek can leave the position past the end, where subspan is undefined; clamped, the view is
    // empty.
    return ByteView(bytes_).subspan(std::min(position_, Length()));
}

Bytes RecyclableByteBuffer::ToBytes() {
    ThrowIfClosed();
    bytes_.resize(position_);
    return bytes_;
}

void RecyclableByteBuffer::SetBytes(ByteView bytes) {
    Write(bytes);
    Reset();
}

void RecyclableByteBuffer::Close() {
    bytes_ = {};
    position_ = 0;
    closed_ = true;
}

void RecyclableByteBuffer::ThrowIfClosed() const {
    if (closed_) throw std::logic_error("the byte buffer has been closed");
}

ByteView RecyclableByteBuffer::TakeAtMost(size_t count) {
    // The view points into the buffer's own storage, so callers copy or decode it before anything
    // is written.
    const ByteView taken = Remaining().first(std::min(count, Remaining().size()));
    position_ += taken.size();
    return taken;
}

ByteView RecyclableByteBuffer::TakeExactly(size_t count) {
    // Tested before taking, so a failed read does not move the position.
    if (Remaining().size() < count) {
        throw DecodeError(fmt::format("end of data: {} bytes wanted at offset {} of {}", count, position_, Length()));
    }
    return TakeAtMost(count);
}

}  // namespace qv
