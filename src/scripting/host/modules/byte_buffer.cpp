#include "scripting/host/modules/byte_buffer.h"

#include <limits>
#include <stdexcept>

#include "engine/base/decode_error.h"
#include "engine/base/text.h"
#include "scripting/host/lua/binder.h"

namespace qv {
namespace {

template <class Number>
void BindNumber(lua::ClassBinder<ByteBuffer>& buffer, const std::string& name) {
    buffer.Method(("Write" + name).c_str(), &ByteBuffer::Write<Number>);
    buffer.Method(("Read" + name).c_str(), &ByteBuffer::Read<Number>);
}

/// A 64-bit integer can also cross as its decimal text.
template <class Integer>
void BindLongInteger(lua::ClassBinder<ByteBuffer>& buffer, const std::string& name) {
    BindNumber<Integer>(buffer, name);
    buffer.Method(("Write" + name + "FromString").c_str(), [](ByteBuffer& self, std::string_view text) {
        const auto value = ParseNumber<Integer>(text);
        if (!value) throw std::invalid_argument("the text is no 64-bit integer");
        self.Write(*value);
    });
    buffer.Method(("Read" + name + "ToString").c_str(),
                  [](ByteBuffer& self) { return std::to_string(self.Read<Integer>()); });
}

}  // namespace

void ByteBuffer::WriteString(std::string_view text) {
    if (text.size() > std::numeric_limits<uint16_t>::max()) throw std::length_error("the text is too long to write");
    Write(static_cast<uint16_t>(text.size()));
    Append(AsBytes(text));
}

void ByteBuffer::WriteBytes(const Bytes& bytes) {
    Write(static_cast<int32_t>(bytes.size()));
    Append(bytes);
}

std::string ByteBuffer::ReadString() {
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
    if (count > data_.size() - position_) throw DecodeError("reading past the end of the buffer");
    position_ += count;
    return ByteView(data_).subspan(position_ - count, count);
}

void BindByteBuffer(lua::Binder& binder) {
    auto buffer = binder.Class<ByteBuffer>("ByteBuffer", lua::Audience::All);
    buffer.Function("New", [] { return ByteBuffer(); })
        .Function("New", [](std::optional<Bytes> data) { return data ? ByteBuffer(*data) : ByteBuffer(); })
        .Method("WriteString", &ByteBuffer::WriteString)
        .Method("WriteBytes", &ByteBuffer::WriteBytes)
        .Method("WriteBuffer", &ByteBuffer::WriteBytes)
        .Method("WriteProtoBuffer", &ByteBuffer::WriteProtoBuffer)
        .Method("WriteMessage", &ByteBuffer::WriteProtoBuffer)
        .Method("ReadString", &ByteBuffer::ReadString)
        .Method("ReadBytes", &ByteBuffer::ReadBytes)
        .Method("ReadBuffer", [](ByteBuffer& self) { return std::string(AsText(self.ReadBytes())); })
        .Method("ReadProtoBuffer", [](ByteBuffer& self) { return std::string(AsText(self.ReadProtoBuffer())); })
        .Method("ToBytes", &ByteBuffer::ToBytes)
        .Method("Flush", &ByteBuffer::Flush)
        .Method("Close", &ByteBuffer::Close);
    BindNumber<int8_t>(buffer, "Int8");
    BindNumber<uint8_t>(buffer, "UInt8");
    BindNumber<int16_t>(buffer, "Int16");
    BindNumber<uint16_t>(buffer, "UInt16");
    BindNumber<int32_t>(buffer, "Int32");
    BindNumber<uint32_t>(buffer, "UInt32");
    BindLongInteger<int64_t>(buffer, "Int64");
    BindLongInteger<uint64_t>(buffer, "UInt64");
    BindNumber<float>(buffer, "Float");
    BindNumber<double>(buffer, "Double");
}

}  // namespace qv
