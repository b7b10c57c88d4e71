#include "app/i18n/excel_tool.h"
#include "app/i18n/translation_state.h"
#include "app/i18n/translation_utils.h"
#include "core/helpers/language_utils.h"
#include "core/runtime/app_const.h"
#include "core/runtime/app_service.h"
#include "i18n_test.h"

namespace qv::test {
namespace {

using Cells = std::vector<std::string>;

class LanguageTableTest : public I18nTest {
protected:
    LanguageTableTest() { LanguageUtils::SetLanguageType(SystemLanguage::English); }
    ~LanguageTableTest() override { LanguageUtils::SetLanguageType(SystemLanguage::Unknown); }

    static const Cells kHeader;
};

const Cells LanguageTableTest::kHeader{"Key",
                                       "Context",
                                       "Script",
                                       "Source text",
                                       "English",
                                       "English(custom)",
                                       "Traditional Chinese",
                                       "Traditional Chinese(custom)"};

TEST_F(LanguageTableTest, RowsAreKeptOncePerPlaceAndFoundByKey) {
    QVLanguageTableComponent& table = Table().LanguageTableComponent;
    EXPECT_TRUE(table.Add({"", "GameUI.Label", "", "Hello", {}}));
    EXPECT_FALSE(table.Add({"other", "GameUI.Label", "", "Hello", {}}));
    EXPECT_TRUE(table.Add({"", "GameUI.Title", "", "Hello", {}}));
    table.Add({"door", "a", "", "Open", {}});
    table.Add({"door", "b", "", "Shut", {}});

    EXPECT_EQ(table.GetItemByText("Hello"), nullptr);
    ASSERT_TRUE(table.GetItemByText("door"));
    EXPECT_EQ(table.GetItemByText("door")->SourceText, "Open");
    table.Delete("door");
    EXPECT_EQ(table.GetItemByKey("door")->SourceText, "Shut");
    EXPECT_EQ(table.LanguageDatas()->size(), 3u);
}

TEST_F(LanguageTableTest, TheHeaderAndTheDataCellsNameTheSameLanguages) {
    // The process's selection disagrees with the service's: the data must still sit under their own header.
    TranslationState::Get().RecordSelectLanguageDic = {{"zh_TW", true}, {"en_US", true}};
    Service().Translate.SetTheSelectLanguageDic({{"en_US", true}, {"zh_CN", false}, {"zh_TW", true}});
    QVLanguageTableComponent& table = Table().LanguageTableComponent;
    table.Add({"", "GameUI.Label", "", "你好", {{"Hello", "Hi!", "en"}, {"你好", "", "zh_TW"}}});

    const TextRows rows = table.SerializeToCSV(true);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], kHeader);
    EXPECT_EQ(rows[1], (Cells{"", "GameUI.Label", "", "你好", "Hello", "Hi!", "你好", ""}));

    Service().Translate.SetTheSelectLanguageDic({});
    TranslationState::Get().RecordSelectLanguageDic = {};
    EXPECT_EQ(table.SerializeToCSV(true)[0].size(), 4u);
}

TEST_F(LanguageTableTest, RowsAreReadUnderTheirHeadersLanguages) {
    QVLanguageTableComponent& table = Table().LanguageTableComponent;
    Cells header = kHeader;
    header.push_back("Klingon");
    header.push_back("Klingon(custom)");
    table.DeserializeFromCSV({header,
                              {"k", "ctx", "main.lua:3"},
                              {"", "a", "", "Hi", "Hello", "", "嗨", "", "nuqneH", ""},
                              {"", "b", "", "Bye", "", "", "", "", "", "", "extra", ""}});
    const LanguageRows& rows = *table.LanguageDatas();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].LuaPath, "main.lua:3");
    EXPECT_EQ(rows[0].SourceText, "");
    EXPECT_TRUE(rows[0].Targets.empty());
    ASSERT_EQ(rows[1].Targets.size(), 3u);
    EXPECT_EQ(rows[1].Targets[0].key, "en_US");
    EXPECT_EQ(rows[1].Targets[1].key, "zh_TW");
    // A language that no row of LanguageKinds names reads under the empty code.
    EXPECT_EQ(rows[1].Targets[2].key, "");
    EXPECT_EQ(rows[2].Targets.size(), 3u);
    EXPECT_TRUE(Logged("翻译目标语言存在"));

    // In the editor only the languages chosen there are read.
    RunAs(ApplicationType::Studio);
    TranslationState::Get().RecordSelectLanguageDic = {{"en_US", true}, {"zh_TW", false}};
    table.DeserializeFromCSV({kHeader, {"", "a", "", "Hi", "Hello", "", "嗨", ""}});
    ASSERT_EQ(table.LanguageDatas()->front().Targets.size(), 1u);
    EXPECT_EQ(table.LanguageDatas()->front().Targets[0].key, "en_US");
}

TEST_F(LanguageTableTest, TheCurrentTextFollowsTheProcessLanguageOrTheEditorsSimulatedOne) {
    LanguageTableData row{"", "a", "", "你好", {{"Hello", "Hi!", "en_US"}}};
    EXPECT_EQ(row.GetCurTargetText(), "-1");
    AppConst().currentLanguage = "en_US";
    EXPECT_EQ(row.GetCurTargetText(), "Hello");
    EXPECT_EQ(row.GetCurCustomText(), "Hi!");
    RunAs(ApplicationType::Studio);
    Service().Translate.SetSimLocalId(LanguageType::cht);
    EXPECT_EQ(row.GetCurTargetText(), "-1");
}

TEST_F(LanguageTableTest, AWorkbookReadBeforeAnyRunTakesItsWidthFromItsHeader) {
    const auto path = dataFolder / "table.xlsx";
    ExcelTool::Write(path, {{"", "a", "", "Hi", "Hello", "Hey"}, {"", "", "", "", "", ""}}, {"en_US"}, true);
    ASSERT_EQ(ExcelTool::ColNum(), 0);
    const TextRows rows = ExcelTool::Read(path);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (Cells{"Key", "Context", "Script", "Source text", "English", "English(custom)"}));
    EXPECT_EQ(rows[1], (Cells{"", "a", "", "Hi", "Hello", "Hey"}));
    EXPECT_TRUE(ExcelTool::Read(dataFolder / "none.xlsx").empty());
    EXPECT_TRUE(Logged("Read xlsx Failed!!"));
}

}  // namespace
}  // namespace qv::test
