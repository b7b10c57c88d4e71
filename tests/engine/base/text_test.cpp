/*
 * Checks splitting, replacing, number parsing and conversion between UTF-8 and UTF-16 with short
 * literals chosen at the edges of each rule.
 */
#include "engine/base/text.h"

#include <gmock/gmock.h>

#include "engine/base/unicode.h"

namespace qv {
namespace {

using namespace std::string_view_literals;
using testing::ElementsAre;

TEST(Text, SplitsAtSeparatorsAndAtAnyLineEnd) {
    EXPECT_THAT(SplitText("::a::::b", "::"), ElementsAre("", "a", "", "b"));
    EXPECT_THAT(SplitText("ab", ""), ElementsAre("ab"));
    // A \r\n pair ends one line, two \r in a row leave an empty line between them, and the final
    // \n opens no further line.
    EXPECT_THAT(SplitLines("a\r\nb\r\rc\n"), ElementsAre("a", "b", "", "c"));
    // Replaced text is not searched again, or this would never end.
    EXPECT_EQ(ReplaceAll("aXa", "a", "aa"), "aaXaa");
}

TEST(Text, NumbersMustBeWholeTextsThatFitTheirType) {
    EXPECT_EQ(ParseNumber<int>(" +42\t"), 42);
    EXPECT_EQ(ParseNumber<uint64_t>("18446744073709551615"), UINT64_MAX);
    EXPECT_EQ(ParseNumber<float>("-.5e1"), -5);
    for (const char* bad : {"", " ", "+-1", "1 2", "1.0", "0x10", "2147483648"}) {
        EXPECT_FALSE(ParseNumber<int32_t>(bad)) << bad;
    }
    EXPECT_FALSE(ParseNumber<uint8_t>("-1"));
    EXPECT_EQ(ParseBool(" FALSE "), false);
    EXPECT_FALSE(ParseBool("1").has_value());
}

TEST(Unicode, ConvertsBetweenEncodingsAndReplacesWhatIsInvalid) {
    EXPECT_EQ(ToUtf16("aé中😀"), u"aé中😀");
    EXPECT_EQ(ToUtf8(u"aé中😀"), "aé中😀");
    EXPECT_EQ(Utf16Length("aé中😀"), 5u);
    EXPECT_EQ(ToUtf8(u"\xD83Dx"), "\uFFFDx");
    // Stray bytes are replaced one by one, but a sequence cut short at the end becomes a single
    // mark.
    EXPECT_EQ(SanitizeUtf8("\xC0\xAF|\xED\xA0\x80|\xE4\xB8"), "\uFFFD\uFFFD|\uFFFD\uFFFD\uFFFD|\uFFFD");
    // The sv suffix keeps the zero bytes, at which a plain C string would end.
    for (const std::string_view file : {"\xEF\xBB\xBFx中"sv, "\xFF\xFEx\0\x2D\x4E"sv, "\xFE\xFF\0x\x4E\x2D"sv}) {
        EXPECT_EQ(DecodeTextFile(file), "x中");
    }
}

}  // namespace
}  // namespace qv
