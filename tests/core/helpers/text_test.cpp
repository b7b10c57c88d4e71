#include <fmt/format.h>
#include <gmock/gmock.h>

#include "core/helpers/calendar.h"
#include "core/helpers/clamp.h"
#include "core/helpers/language_utils.h"
#include "core/helpers/text/conversions.h"
#include "core/helpers/text/script_text.h"
#include "core/helpers/text/search.h"
#include "core/runtime/tables/config_mgr.h"
#include "core/runtime/tables/text_rows.h"
#include "fixtures/runtime/runtime_test.h"

namespace qv {
namespace {

using namespace plexo_ExtensionsString;
using testing::ElementsAre;
using testing::IsEmpty;

class TextHelpers : public test::RuntimeTest {
protected:
    ~TextHelpers() override { LanguageUtils::SetLanguageType(SystemLanguage::Unknown); }
};

TEST_F(TextHelpers, AFailedConversionGivesTheDefaultAndWarnsIfAsked) {
    using namespace std::chrono;
    EXPECT_EQ(ToLong("2147483648"), 2147483648);
    EXPECT_EQ(ToDouble("1,234.5e1"), 12345);
    EXPECT_TRUE(ToDecimal(" -1,000.250 ") == (Decimal{-1000250, 3}));
    EXPECT_TRUE(ToDecimal("79228162514264337593543950336", {}, false) == Decimal{});
    EXPECT_EQ(ToChar("中"), u'中');
    EXPECT_EQ(ToDateTime("2/29/2024 13:05"), local_days{2024y / 2 / 29} + 13h + 5min);
    EXPECT_EQ(ToDateTime("2023-02-29", {}, false), local_seconds{});
    const EnumMember flags[] = {{"Read", 1}, {"Write", 2}};
    EXPECT_EQ(ToEnum("write, READ", flags), 3);
    EXPECT_EQ(log.Text(), "");

    EXPECT_EQ(ToInt("2147483648", 5), 5);
    EXPECT_THAT(log.Text(), testing::HasSubstr("ToBase: parse error! str=2147483648 type=int"));
}

TEST_F(TextHelpers, BytesAndTextsConvertAsUtf8) {
    EXPECT_THAT(ToByteArray("é"), ElementsAre(0xC3, 0xA9));
    const uint8_t broken[] = {'a', 0xC3, 'b'};
    EXPECT_EQ(ToStringArray(broken), "a\uFFFDb");
    EXPECT_EQ(ToStringArrayUTF8("x\xED\xA0\x80y"), "x\uFFFD\uFFFD\uFFFDy") << "an encoded lone surrogate";
    EXPECT_EQ(ToStringArrayUTF8("中文"), "中文");

    const auto parseHex = [](std::string_view text) -> std::optional<int> {
        return text == "ff" ? std::optional{255} : std::nullopt;
    };
    EXPECT_EQ(ToBase<int>("ff", 0, true, parseHex), 255);
    EXPECT_EQ(ToBase<int>("zz", 7, false, parseHex), 7);
    EXPECT_EQ(log.Text(), "");
    EXPECT_EQ(ToBase<int>("zz", 7, true, parseHex), 7);
    EXPECT_THAT(log.Text(), testing::HasSubstr("ToBase: parse error! str=zz"));
}

TEST(Round, WorksOnTheNumberAsItIsWritten) {
    using plexo_ExtensionsNumber::Round;
    const std::tuple<double, int, double> cases[] = {{2.675, 2, 2.68}, {1.005, 2, 1.01}, {-0.125, 2, -0.13},
                                                     {0.5, 0, 1},      {0.449, 1, 0.4},  {9.995, 2, 10},
                                                     {1e-300, 28, 0},  {1e20, 5, 1e20},  {0, 3, 0}};
    for (const auto& [value, decimals, expected] : cases) EXPECT_EQ(Round(value, decimals), expected);
    EXPECT_THROW(Round(1.0, 29), std::out_of_range);
    EXPECT_THROW(Round(double{NAN}, 0), std::out_of_range);
}

TEST(Search, SplitsByPatternLengthAndUnescapedTokens) {
    EXPECT_THAT(Split("a|b||", "|"), ElementsAre("a", "b", "", ""));
    EXPECT_THAT(Split("", "|"), IsEmpty());
    EXPECT_THAT(Split("一二三四五", 2), ElementsAre("一二", "三四", "五"));
    EXPECT_THAT(Split("abc", 0), ElementsAre("abc"));
    EXPECT_THAT(SplitWithoutTransfer(R"(x "a\"b" y "c" "open)", "\"", "\""), ElementsAre(R"(a\"b)", "c"));
    EXPECT_THAT(SplitWithoutTransfer("a;b;", "", ";"), ElementsAre("a"));
    EXPECT_THAT(SplitLineStringRecursive("a,b; ;c", {",", ";"}), ElementsAre("a", "b", "c", "a", "b", "c"));
}

TEST(Search, IndicesCountUtf16UnitsAndSkipEscapedTokens) {
    EXPECT_EQ(IndexOfWithoutTransfer(R"(😀\"\\")", "\""), 6);
    int after = 0;
    EXPECT_EQ(ParseUntilSymbols("类<T>:Base", 0, {":", "<"}, &after), "类<T>");
    EXPECT_EQ(after, 5);

    const auto choose = [](std::string_view text, AnnoationFlagSortMode mode) {
        return IndexOfAnnotationPriority(text, {"//"}, {"\""}, 0, mode);
    };
    using enum AnnoationFlagSortMode;
    EXPECT_EQ(choose("a\"b//", MoreFront), (AnnotationPriorityResult{AnnoationFlag::Ignore, 1}));
    EXPECT_EQ(choose("a\"b//", MoreBehind), (AnnotationPriorityResult{AnnoationFlag::Collect, 3}));
    EXPECT_EQ(choose("a\"", MoreBehind), (AnnotationPriorityResult{AnnoationFlag::Ignore, 1}));
    EXPECT_EQ(choose("a", MoreFront), AnnotationPriorityResult{});
}

TEST_F(TextHelpers, AnUnknownOrderOfMarkersChoosesNothing) {
    const auto unknown = static_cast<AnnoationFlagSortMode>(5);
    EXPECT_EQ(IndexOfAnnotationPriority("a\"b//", {"//"}, {"\""}, 0, unknown), AnnotationPriorityResult{});
    EXPECT_EQ(log.Text(),
              "ExtensionsString IndexOfAnnotationPriority error: unsupport type=5\n"
              "ExtensionsString IndexOfAnnotationPriority error: unknown codition... indexIgnore=1 indexCollect=3 "
              "offsetIndex=0\nsource=a\"b//\n");
    EXPECT_EQ(IndexOfAnnotationPriority("a//", {"//"}, {"\""}, 0, unknown), AnnotationPriorityResult{});
    EXPECT_THAT(log.Text(), testing::HasSubstr("indexIgnore=2147483647 indexCollect=1"));
}

TEST(Search, RemovesAndReplaces) {
    const std::pair<std::string, std::string_view> cases[] = {
        {Substring("C:/game/Scripts/Base", "", "/Scripts"), "C:/game"},
        {Substring("[a][b]", "[", "]", 1), "b"},
        {Remove("abab", "ab"), "ab"},
        {RemoveAll("xaabby", "ab"), "xy"},
        {RemoveAll("ab", ""), "ab"},
        {RemoveSubstring("a(b)c)d", "(", ")"), "ad"},
        {RemoveSubstring("a(b", "(", ""), "a"},
        {RemoveRangeIfHave("-a-b-c-", 1, 3, "-"), "-abc-"},
        {RemoveFront("a.b.c", ".", 2), "c"},
        {RemoveBehind("a..b..c", "..", 4), "a"},
        {RemoveBehind("abc", "x"), "abc"},
        {Replace("一二三", "x", 1, 1), "一x三"},
        {ReplaceFromBegin("///x", "//", "\\\\", 0), "\\\\/x"},
        {ReplaceFromBegin("a", "a", "ab", 3), "abbb"},
        {ReplaceFromEnd("a-a-a", "a", "b", 2), "a-b-b"},
        {AddBehindNotContains("a/", "/"), "a/"},
    };
    for (const auto& [actual, expected] : cases) EXPECT_EQ(actual, expected);
}

TEST(ScriptText, ReadsClassNamesUpToTheFirstWithAnotherBase) {
    const std::string script =
        "namespace A {\n// class Hidden {\nnamespace B {\nclass One : Kit.Tool {}\n"
        "class /* odd */ Two<T> {}\nclass Three : Kit.Tool {}}}";
    EXPECT_THAT(Utility::GetFullClassNames(script), ElementsAre("A.B.One", "A.B.Two", "A.B.Three"));
    EXPECT_THAT(Utility::GetClassNames(script, {"Kit.Tool"}), ElementsAre("One"));
    EXPECT_THAT(Utility::GetClassNames("using Kit;\nclass Pen : Tool {}", {"Kit.Tool"}), ElementsAre("Pen"));
    EXPECT_THAT(Utility::GetClassNames("class Pen : Tool {}", {"Kit.Tool"}), IsEmpty());
    EXPECT_EQ(Utility::ConvertToValidClassName("my-class.é"), "my_class_é");
}

TEST(ScriptText, NamespacesAreReadOneDeclarationAtATime) {
    std::string script = "namespace A {\nnamespace B {\nclass C {}}}";
    EXPECT_EQ(Utility::GetNamespaceBase(script), "A.B.");
    EXPECT_EQ(script, "{\n{\nclass C {}}}") << "the declarations read are gone";
    std::string plain = "class C {}";
    EXPECT_EQ(Utility::GetNamespace(plain), "");
    EXPECT_THAT(Utility::GetClassNames("class Pen : Tool {}", {"", "Tool"}), ElementsAre("Pen"))
        << "a base without a namespace needs no import";
    EXPECT_THAT(Utility::GetClassNames("class Pen : Tool {}", {""}), IsEmpty()) << "an empty base names nothing";
}

TEST(Calendar, WeekdaysCountFromMondayAndNumbersAreClampedMaximumLast) {
    EXPECT_EQ(Utility::GetWeekOfIndex(0), 6) << "Sunday";
    EXPECT_EQ(Utility::GetWeekOfIndex(1), 0) << "Monday";
    EXPECT_EQ(Utility::GetWeekOfIndex(6), 5) << "Saturday";
    EXPECT_EQ(Utility::GetWeekOfIndex(7), 0);
    EXPECT_EQ(Utility::GetWeekOfIndex(-1), 0);
    const auto first = Utility::GetCurrentTime();
    while (Utility::GetCurrentTime() == first) {
    }
    EXPECT_GT(Utility::GetEplaseTime(), std::chrono::milliseconds{0}) << "the first call measures from the first use";
    const int days = Utility::GetDaysOfCurrentMonth();
    EXPECT_TRUE(days >= 28 && days <= 31) << days;

    EXPECT_EQ(Utility::Clamp(5, 10, 0), 0) << "a minimum above the maximum";
    EXPECT_EQ(Utility::Clamp(-3, 0, 10), 0);
    EXPECT_EQ(Utility::Clamp(4, 0, 10), 4);
    EXPECT_EQ(Utility::Clamp(2.5f, 0.0f, 1.0f), 1.0f);
}

TEST_F(TextHelpers, TheEditionChoosesTheLanguageUntilTheUserDoes) {
    using namespace LanguageUtils;
    WriteTable("Languages", "7\t门{0}\tdoor {0}\t門{0}");
    const std::pair<std::string_view, std::string_view> editions[] = {{"", "门1"},
                                                                      {"1\txyz", "门1"},
                                                                      {"1\tChineseTraditional", "門1"},
                                                                      {"1\t10", "door 1"},
                                                                      {"1\tenglish", "door 1"}};
    for (const auto& [choice, text] : editions) {
        WriteTable("LanguageSelect", choice);
        SetLanguageType(SystemLanguage::Unknown);
        EXPECT_EQ(GetLanguage(7, 1), text);
    }
    SetLanguageType(SystemLanguage::ChineseTraditional);
    EXPECT_EQ(GetLanguage(7), "門{0}");
    EXPECT_EQ(GetLanguage(8, 1), "");
    EXPECT_EQ(GetLanuageID("door {0}"), 7);
    EXPECT_EQ(GetLanuageID("window"), -1);
}

TEST_F(TextHelpers, AnyLanguageOfTheListKeepsItsNumberAndShowsTheSimplifiedTexts) {
    using namespace LanguageUtils;
    WriteTable("Languages", "7\t门\tdoor\t門");
    const std::pair<std::string_view, int32_t> choices[] = {{"Spanish", 34}, {"JAPANESE", 22}, {"xyz", 0}, {"35", 35}};
    for (const auto& [kind, number] : choices) {
        WriteTable("LanguageSelect", fmt::format("1\t{}", kind));
        SetLanguageType(SystemLanguage::Unknown);
        EXPECT_EQ(GetLanguage(7), "门") << kind;
        EXPECT_EQ(static_cast<int32_t>(GetLanguageType()), number) << kind;
    }
    EXPECT_THAT(log.Text(), testing::HasSubstr("Selected language 34 Spanish\n"));
    EXPECT_THAT(log.Text(), testing::EndsWith("Selected language 35 Swedish\n"));

    WriteTable("LanguageSelect", "1\tChinese");
    SetLanguageTypeByCode("en_US");
    EXPECT_EQ(GetLanguage(7), "door") << "a language set from outside is kept";
}

TEST_F(TextHelpers, ATextWhosePlaceholdersDoNotFitItsArgumentsComesBackUnfilled) {
    using namespace LanguageUtils;
    WriteTable("Languages", "3\t共{2}个\t{2} of them\t共{2}個\n4\t{\t{\t{");
    SetLanguageType(SystemLanguage::English);
    EXPECT_EQ(GetLanguage(3, 1, 2, 3), "3 of them");
    EXPECT_EQ(GetLanguage(3, 1), "{2} of them");
    EXPECT_THAT(log.Text(), testing::HasSubstr("GetLanguage 3: the text does not take its arguments"));
    EXPECT_EQ(GetLanguage(4, 1), "{");
}

TEST_F(TextHelpers, TheFixedLanguagesIgnoreTheProcessLanguageAndAnIdIsFoundByAnyOfItsTexts) {
    using namespace LanguageUtils;
    WriteTable("Languages", "1\t你好\tHello\t妳好\n4\t同\tSame\t同\n5\t同\tAlike\t同");
    SetLanguageType(SystemLanguage::English);
    EXPECT_EQ(GetChineseLanguage(1), "你好");
    EXPECT_EQ(GetTraditionalLanguage(1), "妳好");
    SetLanguageType(SystemLanguage::ChineseTraditional);
    EXPECT_EQ(GetEnglishLanguage(1), "Hello");
    EXPECT_EQ(GetEnglishLanguage(2), "");
    EXPECT_EQ(GetLanuageID("你好"), 1);
    EXPECT_EQ(GetLanuageID("妳好"), 1);
    EXPECT_EQ(GetLanuageID("同"), 4) << "the first row wins";
    EXPECT_EQ(GetLanuageID("hello"), -1);
}

TEST_F(TextHelpers, EveryShippedTextExistsOnceAndInAllLanguages) {
    const auto& rows = ConfigMgr::GetList<config::Languages>();
    EXPECT_EQ(rows.size(), ConfigMgr::GetTabLines("Languages").size());
    for (const config::Languages& row : rows) {
        EXPECT_FALSE(row.ChineseText.empty() || row.EngLishText.empty() || row.TraditionalText.empty()) << row.ID;
    }
    EXPECT_EQ(LanguageUtils::GetLanguage(148), "Team");
}

}  // namespace
}  // namespace qv
