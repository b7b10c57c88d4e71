/*
 * Keeps a message as one run of bytes, which writes extend at the end and reads consume from
 * position_. Writes go through Append and reads through Take, where the mode and the remaining
 * length are checked.
 */
#include "engine/base/byte_buffer.h"

#include <limits>
#include <stdexcept>

#include "engine/base/decode_error.h"
#include "engine/base/text.h"

namespace qv {

void ByteBuffer::WriteString(std::string_view text) {
    // Checked before the count is written, so a refused text leaves the buffer unchanged.
    if (text.size() > std::numeric_limits<uint16_t>::max()) throw std::length_error("the text is too long to write");
    Write(static_cast<uint16_t>(text.size()));
    Append(AsBytes(text));
}

void ByteBuffer::WriteBytes(const Bytes& bytes) {
    Write(static_cast<int32_t>(bytes.size()));
    Append(bytes);
}

std::string ByteBuffer::ReadString() {
    // If the text is cut short, the count has already been consumed.
    return std::string(AsText(Take(Read<uint16_t>())));
}

Bytes ByteBuffer::ReadBytes() {
    const ByteView bytes = Take(Read<uint32_t>());  // A negative count is thus one that is too large.
    return {bytes.begin(), bytes.end()};
}

Bytes ByteBuffer::ReadProtoBuffer() {
    const ByteView bytes = Take(data_.size() - position_);
    return {bytes.begin(), bytes.end()};
}

Bytes ByteBuffer::ToBytes() const {
    Require(Mode::Writing);
    return data_;
}

void ByteBuffer::Close() {
    *this = {};
    // The assignment above resets the mode to Writing, so this must follow it.
    mode_ = Mode::Closed;
}

void ByteBuffer::Require(Mode mode) const {
    if (mode_ == Mode::Closed) throw std::logic_error("the buffer is closed");
    if (mode_ != mode)
        throw std::logic_error(mode == Mode::Writing ? "the buffer is read-only" : "the buffer is write-only");
}

void ByteBuffer::Append(ByteView bytes) {
    Require(Mode::Writing);
    data_.insert(data_.end(), bytes.begin(), bytes.end());
}

ByteView ByteBuffer::Take(size_t count) {
    Require(Mode::Reading);
    // Compared with what is left, because position_ + count could wrap round.
    if (count > data_.size() - position_) throw DecodeError("reading past the end of the buffer");
    position_ += count;
    // The view points into data_, so callers copy from it at once.
    return ByteView(data_).subspan(position_ - count, count);
}

}  // namespace qv
