#include "scripting/host/modules/byte_buffer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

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

}  // namespace
}  // namespace qv
