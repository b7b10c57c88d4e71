#include "scripting/host/modules/byte_buffer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/base/decode_error.h"

namespace qv {
namespace {

TEST(ScriptByteBuffer, AStringKeepsItsLengthUpToWhatTheCountHoldsAndNoFurther) {
    // The longest that a 16-bit count holds comes back whole.
    ByteBuffer writer;
    writer.WriteString(std::string(65'535, 'a'));
    writer.WriteString("after");
    ByteBuffer reader(writer.ToBytes());
    EXPECT_EQ(reader.ReadString(), std::string(65'535, 'a'));
    EXPECT_EQ(reader.ReadString(), "after");

    // One more would write a count of 0 and leave the text to be read as what follows: refused, and nothing written.
    ByteBuffer refused;
    EXPECT_THROW(refused.WriteString(std::string(65'536, 'b')), std::length_error);
    EXPECT_TRUE(refused.ToBytes().empty());
}

TEST(ScriptByteBuffer, ACountPastTheEndOfTheBytesIsRefused) {
    // A text of five bytes with two of them there, and bytes whose count is read as over 4 GiB.
    ByteBuffer text(Bytes{0, 5, 'a', 'b'});
    EXPECT_THROW(text.ReadString(), DecodeError);
    ByteBuffer bytes(Bytes{0xFF, 0xFF, 0xFF, 0xFF, 1});
    EXPECT_THROW(bytes.ReadBytes(), DecodeError);

    // Counts that the whole buffer would hold, but not what is left of it once some has been read.
    ByteBuffer second(Bytes{0, 1, 'a', 0, 2, 'b'});
    EXPECT_EQ(second.ReadString(), "a");
    EXPECT_THROW(second.ReadString(), DecodeError);
    ByteBuffer numbers(Bytes{0, 0, 0, 7, 0, 0});
    EXPECT_EQ(numbers.Read<int32_t>(), 7);
    EXPECT_THROW(numbers.Read<int32_t>(), DecodeError);
}

}  // namespace
}  // namespace qv
