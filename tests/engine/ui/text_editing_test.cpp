/*
 * Checks the text buffer behind an input field without any scene or input: which characters it
 * accepts, how its caret and selection move, and what a length limit counts. Text goes in and
 * comes out as UTF-8, while the caret, the limits and the units are counted in UTF-16. Insert
 * filters by the validation, the limit and the multi-line flag it is given on each call, so the
 * buffer itself is not tied to one set of rules.
 */
#include "engine/ui/text_editing.h"

#include <gmock/gmock.h>

namespace qv::ui {
namespace {

/// Types each character of `typed` into an empty buffer.
std::string Typed(CharacterValidation validation, std::string_view typed, size_t limit = 0) {
    EditBuffer buffer;
    // A limit of 0 means no limit, and the last argument refuses line breaks.
    buffer.Insert(typed, validation, limit, false);
    return buffer.Text();
}

TEST(TextEditing, ValidationKeepsOnlyWhatTheContentAllows) {
    using enum CharacterValidation;
    // Characters that break a rule are dropped and the rest still goes in. Decimal keeps the first
    // point, so "-1.2.3,4" becomes "-1.234"; Name also changes case, folds double spaces into one
    // and keeps a single apostrophe.
    const struct {
        CharacterValidation validation;
        std::string_view typed, kept;
    } kCases[] = {
        {None, "a-1 .b", "a-1 .b"},
        {Digit, "-12a3.", "123"},
        {Integer, "-1-2.3", "-123"},
        {Decimal, "-1.2.3,4", "-1.234"},
        {Alphanumeric, "ab_1 Ω", "ab1"},
        {Name, "jOHN  o'neil''x", "John O'neilx"},
        {EmailAddress, "a@b@c..d!x", "a@bc.d!x"},
    };
    for (const auto& test : kCases) {
        EXPECT_EQ(Typed(test.validation, test.typed), test.kept) << test.typed;
    }
    // Nothing goes before a leading minus.
    EditBuffer number;
    number.Insert("-5", Integer, 0, false);
    number.MoveHome(false);
    number.Insert("7", Integer, 0, false);
    EXPECT_EQ(number.Text(), "-5");
}

TEST(TextEditing, ContentTypesSetTheRulesAndMakeNumbersSingleLine) {
    // Custom yields no rules, so a caller must test the result before reading through it.
    EXPECT_FALSE(RulesFor(ContentType::Custom, LineType::MultiLineNewline));
    EXPECT_EQ(RulesFor(ContentType::Standard, LineType::MultiLineNewline)->lineType, LineType::MultiLineNewline);
    for (ContentType type : {ContentType::IntegerNumber, ContentType::DecimalNumber, ContentType::Alphanumeric,
                             ContentType::Name, ContentType::EmailAddress, ContentType::Password, ContentType::Pin}) {
        // Multi-line is asked for each time, so the single line can come only from the content
        // type.
        EXPECT_EQ(RulesFor(type, LineType::MultiLineNewline)->lineType, LineType::SingleLine);
    }
    EXPECT_EQ(RulesFor(ContentType::Password, LineType::SingleLine)->inputType, InputType::Password);
    EXPECT_EQ(RulesFor(ContentType::Pin, LineType::SingleLine)->validation, CharacterValidation::Digit);
}

TEST(TextEditing, LimitsAndCutsCountUtf16UnitsAndKeepPairsWhole) {
    // "😀" is one code point of two UTF-16 units.
    EXPECT_EQ(CutToUtf16Units("ab😀c", 3), "ab");
    EXPECT_EQ(CutToUtf16Units("ab😀c", 4), "ab😀");
    EXPECT_EQ(CutToUtf16Units("你好", 1), "你");
    // Here too 0 stands for no limit, not for an empty result.
    EXPECT_EQ(CutToUtf16Units("abc", 0), "abc");
    // 1 + 2 + 1 units fill the limit of 4, so the last pair is left out whole.
    EXPECT_EQ(Typed(CharacterValidation::None, "a😀b😀", 4), "a😀b");

    EditBuffer buffer;
    buffer.SetText("x😀y");
    EXPECT_EQ(buffer.Units().size(), 4u);
    buffer.MoveCaretTo(2, false);  // inside the pair: it snaps to the pair's start
    EXPECT_EQ(buffer.Caret(), 1u);
    buffer.MoveRight(false);
    EXPECT_EQ(buffer.Caret(), 3u);
    // Passing true keeps the other end of the selection in place, so the caret goes from 3 back to
    // 1 and the pair is selected.
    buffer.MoveLeft(true);
    EXPECT_EQ(buffer.SelectedText(), "😀");
    EXPECT_TRUE(buffer.Backspace());
    EXPECT_EQ(buffer.Text(), "xy");
    buffer.MoveEnd(false);
    buffer.Insert("😀", CharacterValidation::None, 0, false);
    EXPECT_TRUE(buffer.Backspace());
    EXPECT_EQ(buffer.Text(), "xy") << "a pair goes at once, never half of it";
}

TEST(TextEditing, TypingReplacesTheSelectionAndLineBreaksNeedMultiLine) {
    EditBuffer buffer;
    buffer.SetText("hello world");
    buffer.MoveCaretTo(0, false);
    // The first move drops any selection and sets its start, the second extends it over "hello".
    buffer.MoveCaretTo(5, true);
    buffer.Insert("bye", CharacterValidation::None, 0, false);
    EXPECT_EQ(buffer.Text(), "bye world");
    EXPECT_EQ(buffer.Caret(), 3u);
    buffer.Insert("\n", CharacterValidation::None, 0, false);
    EXPECT_EQ(buffer.Text(), "bye world");
    // A carriage return is stored as a line feed, at the caret behind "bye".
    buffer.Insert("\r", CharacterValidation::None, 0, true);
    EXPECT_EQ(buffer.Text(), "bye\n world");
    buffer.SelectAll();
    EXPECT_TRUE(buffer.Delete());
    EXPECT_EQ(buffer.Text(), "");
    // With nothing left to remove, the result tells the caller that the text did not change.
    EXPECT_FALSE(buffer.Delete());
}

}  // namespace
}  // namespace qv::ui
