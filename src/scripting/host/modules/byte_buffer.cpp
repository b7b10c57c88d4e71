/*
 * Gives scripts the engine's ByteBuffer as a class, with a pair of read and write methods for each
 * number type. The names of those pairs are put together from a suffix, while strings, bytes and
 * messages are bound by hand. The 64-bit integers get a second pair that goes through decimal
 * text.
 */
#include "scripting/host/modules/byte_buffer.h"

#include <stdexcept>

#include "engine/base/text.h"
#include "scripting/host/lua/binder.h"

namespace qv {
namespace {

// Number is named explicitly because a script's number does not tell the width to store; the
// suffix does, so "Int8" yields WriteInt8 and ReadInt8.
template <class Number>
void BindNumber(lua::ClassBinder<ByteBuffer>& buffer, const std::string& name) {
    buffer.Method(("Write" + name).c_str(), &ByteBuffer::Write<Number>);
    buffer.Method(("Read" + name).c_str(), &ByteBuffer::Read<Number>);
}

/// A 64-bit integer can also cross as its decimal text.
template <class Integer>
void BindLongInteger(lua::ClassBinder<ByteBuffer>& buffer, const std::string& name) {
    BindNumber<Integer>(buffer, name);
    // Text carries all 64 bits, where a double is exact only up to 2^53. Text that does not parse
    // throws before anything is written.
    buffer.Method(("Write" + name + "FromString").c_str(), [](ByteBuffer& self, std::string_view text) {
        const auto value = ParseNumber<Integer>(text);
        if (!value) throw std::invalid_argument("the text is no 64-bit integer");
        self.Write(*value);
    });
    buffer.Method(("Read" + name + "ToString").c_str(),
                  [](ByteBuffer& self) { return std::to_string(self.Read<Integer>()); });
}

}  // namespace

void BindByteBuffer(lua::Binder& binder) {
    auto buffer = binder.Class<ByteBuffer>("ByteBuffer", lua::Audience::All);
    // New accepts nil as well as no argument, and both give an empty buffer. WriteBuffer and
    // WriteMessage are second names for the handlers of WriteBytes and WriteProtoBuffer.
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
    // Nothing ties the template argument to the suffix, so the two must be changed together.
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
