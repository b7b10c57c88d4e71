/*
 * Checks how language codes convert, how the edition and the language kinds are looked up, and how
 * a label gets its text. Tests that need particular rows write their own table first. The
 * interface language is shared state, so tests that set it put it back to Unknown at their end.
 */
#include "app/i18n/language_relation.h"
#include "app/i18n/language_behaviour.h"
#include "core/helpers/language_utils.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/ui/text.h"
#include "i18n_test.h"
#include "support/frames.h"

namespace qv::test {
namespace {

class LanguageRelationTest : public I18nTest {};

TEST_F(LanguageRelationTest, EitherCodeConvertsToTheOtherFamilyAndCaseMatters) {
    struct Case {
        std::string_view code, kinds, baidu;
    };
    // A code of either family is accepted for both conversions, even when it is already in the
    // wanted form. An unknown spelling gives an empty string, not the input.
    const Case cases[] = {
        {"zh", "zh_CN", "zh"},   {"zh_CN", "zh_CN", "zh"},  {"en", "en_US", "en"}, {"en_US", "en_US", "en"},
        {"cht", "zh_TW", "cht"}, {"zh_TW", "zh_TW", "cht"}, {"ZH_CN", "", ""},     {"", "", ""},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.code);
        EXPECT_EQ(LanguageRelation::ToKindsLang(each.code), each.kinds);
        EXPECT_EQ(LanguageRelation::ToBaiduLang(each.code), each.baidu);
    }
}

TEST_F(LanguageRelationTest, TheEditionIsReadOnceAndAScriptMayOverwriteIt) {
    WriteTable("LanguageSelect", "1\t10\n");
    EXPECT_EQ(G11NUtils::IsChineseEditionNew(), 10);
    EXPECT_FALSE(G11NUtils::IsChineseEdition());
    // The first call kept 10, so the rewritten table goes unnoticed.
    WriteTable("LanguageSelect", "1\t6\n");
    EXPECT_EQ(G11NUtils::IsChineseEditionNew(), 10);
    // RecordKind gives access to the kept value itself, so an assignment replaces what later calls
    // return.
    G11NUtils::RecordKind() = 41;
    EXPECT_EQ(G11NUtils::IsChineseEditionNew(), 41);
    EXPECT_FALSE(G11NUtils::IsChineseEdition());

    // Reset drops the kept value, and the next call reads the table again. A cell with the word
    // English instead of a number yields 6.
    G11NUtils::Reset();
    WriteTable("LanguageSelect", "1\tEnglish\n");
    EXPECT_EQ(G11NUtils::IsChineseEditionNew(), 6);
}

TEST_F(LanguageRelationTest, TheShippedLanguageKindsAreFoundByIdCodeAndKind) {
    EXPECT_EQ(TranslationUtils::GetTheLanguageIdByCode("en"), TranslationUtils::GetTheLanguageIdByCode("en_US"));
    // An unknown code gives id 0, and an unknown id gives an empty kind further down.
    EXPECT_EQ(TranslationUtils::GetTheLanguageIdByCode("fr"), 0);
    // The id is looked up, not written out, then followed from id to code and from id to kind to
    // code. Both ways must end at zh_TW.
    const int32_t traditional = TranslationUtils::GetTheLanguageIdByCode("cht");
    EXPECT_EQ(TranslationUtils::GetTheLanguageCodeById(traditional), "zh_TW");
    const std::string kind = TranslationUtils::GetTheLanguageKindById(traditional);
    EXPECT_EQ(TranslationUtils::GetTheLanguageCodeByKind(kind), "zh_TW");
    EXPECT_EQ(TranslationUtils::GetTheLanguageKindById(99), "");
    LanguageUtils::SetLanguageType(SystemLanguage::English);
    EXPECT_EQ(TranslationUtils::LanguageDisplayName("zh_CN"), "Simplified Chinese");
    LanguageUtils::SetLanguageType(SystemLanguage::Unknown);
}

TEST_F(LanguageRelationTest, ALabelTurnsEscapesIntoBreaksOnlyWhenItStarts) {
    // The doubled backslashes store the escapes as plain characters, so the cell holds a backslash
    // and an n, not a real line break.
    WriteTable("Languages", "7\t第一行\\n第二行\\u3000完\tx\ty\n");
    LanguageUtils::SetLanguageType(SystemLanguage::Chinese);
    EXPECT_EQ(LabelText(7, true), "第一行\n第二行\u3000完");
    EXPECT_EQ(LabelText(7, false), "第一行\\n第二行\\u3000完");

    Node& node = Node::Create("Label", Scene::Active());
    auto& text = node.AddComponent<ui::Text>();
    auto& label = node.AddComponent<LanguageBehaviour>();
    // The id is set before the first frame, so the label already has it when it starts during the
    // step.
    label.DataID = 7;
    StepFrames(1);
    EXPECT_EQ(text.GetText(), "第一行\n第二行\u3000完");
    // SetID changes the text at once, without a frame, and takes the path that leaves escapes as
    // they are. The same id therefore shows differently than it did after the start.
    label.SetID(7);
    EXPECT_EQ(text.GetText(), "第一行\\n第二行\\u3000完");
    LanguageUtils::SetLanguageType(SystemLanguage::Unknown);
}

}  // namespace
}  // namespace qv::test
