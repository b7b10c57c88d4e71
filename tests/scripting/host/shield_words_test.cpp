/*
 * Checks how StudioPbc reads a word list, finds its words in a text and masks them.
 */
#include "scripting/host/shield_words.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(ShieldWords, FindAndMaskTheLongestFirst) {
    const StudioPbc list("--note\nab 、 abc、代充\n\n  x");
    // "ab" lies in "zabc" too, but the longer word wins.
    EXPECT_EQ(list.IsShieldCharacter("zabc"), "abc");
    EXPECT_EQ(list.IsShieldCharacter("AB,x--note"), std::nullopt);
    // The mask counts characters, not bytes: 代充 takes six bytes in UTF-8 and becomes two
    // asterisks.
    EXPECT_EQ(list.Mask("abc-ab-代充- x"), "***-**-**-**");
    EXPECT_EQ(list.IsShieldCharacter(""), std::nullopt);
    EXPECT_EQ(StudioPbc("").Mask("abc"), "abc");
}

TEST(ShieldWords, ReplaceSymbolRepeatsTheSymbol) {
    EXPECT_EQ(StudioPbc::ReplaceSymbol(3, "*"), "***");
    EXPECT_EQ(StudioPbc::ReplaceSymbol(2, "ab"), "abab");
    EXPECT_EQ(StudioPbc::ReplaceSymbol(0, "*"), "");
    EXPECT_EQ(StudioPbc::ReplaceSymbol(-1, "*"), "");
}

}  // namespace
}  // namespace qv
