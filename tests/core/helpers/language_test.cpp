#include <gmock/gmock.h>

#include "core/helpers/language_utils.h"
#include "fixtures/runtime/runtime_test.h"

namespace qv {
namespace {

using testing::EndsWith;
using testing::HasSubstr;

class Languages : public test::RuntimeTest {
protected:
    Languages() {
        LanguageUtils::SetLanguageType(SystemLanguage::Unknown);
        WriteTable("Languages",
                   "1\t你好\tHello\t妳好\n"
                   "2\t{0}分\t{0} points\t{0}分\n"
                   "3\t共{2}个\t{2} of them\t共{2}個\n"
                   "4\t同\tSame\t同\n");
    }
    ~Languages() override { LanguageUtils::SetLanguageType(SystemLanguage::Unknown); }

    /// The language that a choice table with this `Kind` selects, and the text of row 1 in it.
    std::pair<int32_t, std::string> ChooseBy(std::string_view kind) {
        WriteTable("LanguageSelect", fmt::format("1\t{}\n", kind));
        LanguageUtils::SetLanguageType(SystemLanguage::Unknown);
        std::string text = LanguageUtils::GetLanguage(1);
        return {static_cast<int32_t>(LanguageUtils::GetLanguageType()), text};
    }
};

TEST_F(Languages, TheChoiceTableNamesTheLanguageByNameInAnyCaseOrByNumber) {
    struct Case {
        std::string_view kind;
        int32_t number;
        std::string_view text;
    };
    for (const Case& c : {
             Case{"english", 10, "Hello"},
             Case{"ChineseTraditional", 41, "妳好"},
             Case{"10", 10, "Hello"},
             Case{"41", 41, "妳好"},
             Case{"Chinese", 6, "你好"},
             // The other languages of the list keep their own number and show the simplified texts.
             Case{"Spanish", 34, "你好"},
             Case{"JAPANESE", 22, "你好"},
             Case{"xyz", 0, "你好"},
         }) {
        EXPECT_EQ(ChooseBy(c.kind), std::pair(c.number, std::string(c.text))) << c.kind;
    }
}

TEST_F(Languages, TheChoiceIsLoggedByNameAndWithoutRowsItIsChinese) {
    ChooseBy("spanish");
    EXPECT_THAT(log.Text(), HasSubstr("Selected language 34 Spanish\n"));

    WriteTable("LanguageSelect", "");
    LanguageUtils::SetLanguageType(SystemLanguage::Unknown);
    EXPECT_EQ(LanguageUtils::GetLanguage(1), "你好");
    EXPECT_EQ(LanguageUtils::GetLanguageType(), SystemLanguage::Chinese);
    EXPECT_THAT(log.Text(), EndsWith("Selected language 6 Chinese\n"));
}

TEST_F(Languages, ALanguageSetFromOutsideIsNotReplacedByTheChoiceTable) {
    WriteTable("LanguageSelect", "1\tChinese\n");
    LanguageUtils::SetLanguageTypeByCode("en_US");
    EXPECT_EQ(LanguageUtils::GetLanguage(1), "Hello");
    EXPECT_EQ(LanguageUtils::GetLanguageType(), SystemLanguage::English);
    EXPECT_THAT(log.Text(), Not(HasSubstr("select language")));
}

TEST_F(Languages, AnUnknownIdIsEmptyInEveryLanguageAndFormTheFixedOnesAnswerWhateverTheProcessLanguage) {
    for (const SystemLanguage language :
         {SystemLanguage::English, SystemLanguage::ChineseTraditional, SystemLanguage::Chinese}) {
        LanguageUtils::SetLanguageType(language);
        EXPECT_EQ(LanguageUtils::GetLanguage(99), "");
        EXPECT_EQ(LanguageUtils::GetLanguage(99, 5), "");
        EXPECT_EQ(LanguageUtils::GetEnglishLanguage(1), "Hello");
        EXPECT_EQ(LanguageUtils::GetChineseLanguage(1), "你好");
        EXPECT_EQ(LanguageUtils::GetTraditionalLanguage(1), "妳好");
    }
    EXPECT_EQ(LanguageUtils::GetEnglishLanguage(99), "");
}

TEST_F(Languages, PlaceholdersAreFilledAndATextThatDoesNotFitItsArgumentsComesBackUnfilled) {
    LanguageUtils::SetLanguageType(SystemLanguage::English);
    EXPECT_EQ(LanguageUtils::GetLanguage(2, 7), "7 points");
    EXPECT_EQ(LanguageUtils::GetLanguage(3, 1, 2, 3), "3 of them");
    EXPECT_EQ(LanguageUtils::GetLanguage(3, 1), "{2} of them");
    EXPECT_THAT(log.Text(), HasSubstr("GetLanguage 3: the text does not take its arguments"));
}

TEST_F(Languages, AnIdIsFoundByAnyOfItsTextsAndTheFirstRowWins) {
    EXPECT_EQ(LanguageUtils::GetLanuageID("Hello"), 1);
    EXPECT_EQ(LanguageUtils::GetLanuageID("你好"), 1);
    EXPECT_EQ(LanguageUtils::GetLanuageID("妳好"), 1);
    EXPECT_EQ(LanguageUtils::GetLanuageID("同"), 4);
    EXPECT_EQ(LanguageUtils::GetLanuageID("hello"), -1);

    WriteTable("Languages", "");
    EXPECT_EQ(LanguageUtils::GetLanuageID("Hello"), -1);
}

}  // namespace
}  // namespace qv
