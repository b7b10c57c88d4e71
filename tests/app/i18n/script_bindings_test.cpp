#include "app/i18n/i18n_module.h"
#include "app/i18n/language_relation.h"
#include "app/i18n/language_table.h"
#include "app/i18n/translation_utils.h"
#include "core/runtime/app_const.h"
#include "fixtures/scripting/script_test.h"

#include <cstdlib>

namespace qv::test {
namespace {

class I18nScriptsTest : public ScriptTest {
protected:
    I18nScriptsTest() {
        RegisterI18nClasses();
        TranslationUtils::Reset();
    }

    void TearDown() override {
        TranslationUtils::Reset();
        ScriptTest::TearDown();
    }
};

TEST_F(I18nScriptsTest, ScriptsReadTheEditionAndTheRowsOfALanguageTable) {
    auto& table = Spawn<QVLanguageTable>(Root(FrameWorkType::Translate));
    table.LanguageTableComponent.Add({"door", "a", "", "Open", {{"Öffnen", "", "en"}}});
    table.LanguageTableComponent.Add({"", "b", "", "Close", {}});
    const std::string guid = std::to_string(table.GetGuid());
    EXPECT_EQ(RunOnServer(R"(
        print(G11NUtils.IsChineseEditionNew(), G11NUtils.IsChineseEdition())
        G11NUtils.RecordKind = 41
        print(G11NUtils.IsChineseEditionNew())
        local row = LanguageTableData.New("k", "ctx", "main.lua:1", "hello", nil)
        print(row:ToString())
        local rows = ScriptApiHelper.GetItems()" +
                          guid + R"(, 1)
        print(rows.Count, rows[0].SourceText, rows[0].Targets[0].key)
        print(ScriptApiHelper.GetItemByKey()" +
                          guid + R"(, "door", 1).SourceText)
        print(ScriptApiHelper.GetItemByText()" +
                          guid + R"(, "Open", 1))
        ScriptApiHelper.DeleteLanguageTableData()" +
                          guid + R"(, "door", 1)
        print(ScriptApiHelper.GetItems()" +
                          guid + R"(, 1).Count, ScriptApiHelper.GetItems(-5, 1))
    )"),
              "10\tfalse|41|Key=k;Context=ctx;LuaPath=main.lua:1;SourceText=hello\n|2\tOpen\ten_US|Open|nil|1\tnil");
    EXPECT_EQ(G11NUtils::RecordKind(), 41);
}

TEST_F(I18nScriptsTest, LanguageIdIsTheDevicesLanguageNotTheChosenOne) {
    AppConst().currentLanguage = "zh_TW";
    const std::string guid = std::to_string(Root(FrameWorkType::Translate).GetGuid());
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) unsetenv(name);
    const char* before = std::getenv("LANG");
    const std::string saved = before ? before : "";
    setenv("LANG", "fi_FI.UTF-8", 1);
    const std::string seen =
        RunOnServer("print(ScriptApiHelper.GetLanguageId(" + guid + ", 1), ScriptApiHelper.GetLanguageId(-5, 1))");
    before ? setenv("LANG", saved.c_str(), 1) : unsetenv("LANG");
    EXPECT_EQ(seen, "fi_FI\tnil");
    EXPECT_EQ(AppConst().currentLanguage, "zh_TW");
}

}  // namespace
}  // namespace qv::test
