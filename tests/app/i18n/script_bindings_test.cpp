/*
 * Runs Lua snippets through the script fixture and compares what they print with one expected
 * string, to fix what scripts see of language tables, the device's language and the editor's text
 * capture. In that string a tab separates the values of one print and a bar separates one print
 * from the next. Much of the state involved belongs to the process, such as the record kind, the
 * current language and the LANG variable. The fixture resets the translation state before and
 * after a test, and the tests that change LANG or the language type put them back themselves.
 */
#include "app/i18n/i18n_module.h"
#include "app/i18n/language_relation.h"
#include "app/i18n/language_table.h"
#include "app/i18n/translation_utils.h"
#include "core/helpers/language_utils.h"
#include "core/runtime/app_const.h"
#include "fixtures/scripting/script_test.h"
#include "scripting/host/states/lua_stack_util.h"
#include "ui/containers/containers_module.h"
#include "ui/containers/game_ui.h"
#include "ui/widgets/text.h"
#include "ui/widgets/widgets_module.h"

#include <cstdlib>

namespace qv::test {
namespace {

class I18nScriptsTest : public ScriptTest {
protected:
    // The reset here repeats the one in TearDown, so a test starts from the same translation state
    // whatever ran before the fixture was made.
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
    // The fields are key, context, Lua path, source text and targets. The first row has a key and
    // one target; the second has neither, so only its source text tells it apart.
    table.LanguageTableComponent.Add({"door", "a", "", "Open", {{"Öffnen", "", "en"}}});
    table.LanguageTableComponent.Add({"", "b", "", "Close", {}});
    const std::string guid = std::to_string(table.GetGuid());
    // The script addresses the table by its guid, spliced in as a number. ToString ends in a
    // newline, hence the one before the third bar. The target stored as "en" reads back as
    // "en_US". GetItemByText gives nil for "Open" although the keyed row has that text. Deleting
    // "door" takes the count from 2 to 1, and the unknown guid -5 gives nil instead of an error.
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
    // The script's assignment reached the C++ value itself, not a copy held by Lua.
    EXPECT_EQ(G11NUtils::RecordKind(), 41);
}

TEST_F(I18nScriptsTest, AScriptsRowTakesNilAsEmptyAndItsFileRowNumberChangesNothing) {
    // A nil list of targets reads back as a list of count 0, so scripts can go on indexing the
    // field. The first four CSV cells fill the row's own fields, which makes the source text "d";
    // the one language then takes two cells, the second being its custom text "Moin". The
    // parentheses around pcall keep only its first result, so the message of the failed call is
    // not printed.
    EXPECT_EQ(RunOnServer(R"(
        local row = LanguageTableData.New("k", "ctx", "main.lua:1", "hello", nil)
        row.Key = nil
        row.SourceText = nil
        row.Targets = nil
        print(row:ToString(), row.Targets.Count)
        row:DeserializeFromCSV({"a", "b", "c", "d", "Hallo", "Moin"}, {"en"}, 7)
        print(row.SourceText, row.Targets[0].key, row.Targets[0].CustomText)
        print((pcall(LanguageTableData.New, "only a key")))
    )"),
              "Key=;Context=ctx;LuaPath=main.lua:1;SourceText=\n\t0|d\ten_US\tMoin|false");
}

TEST_F(I18nScriptsTest, LanguageIdIsTheDevicesLanguageNotTheChosenOne) {
    // Differs on purpose from the fi_FI set below, so the answer shows which of the two was read.
    AppConst().currentLanguage = "zh_TW";
    const std::string guid = std::to_string(Root(FrameWorkType::Translate).GetGuid());
    // By the usual locale rules these variables win over LANG, so they must be gone for LANG to
    // decide.
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) unsetenv(name);
    const char* before = std::getenv("LANG");
    // Copied at once, because a later setenv may invalidate the pointer that getenv returned.
    const std::string saved = before ? before : "";
    setenv("LANG", "fi_FI.UTF-8", 1);
    const std::string seen =
        RunOnServer("print(ScriptApiHelper.GetLanguageId(" + guid + ", 1), ScriptApiHelper.GetLanguageId(-5, 1))");
    // Restored before the expectations. A variable that was not set is removed again, not left
    // behind as an empty one.
    before ? setenv("LANG", saved.c_str(), 1) : unsetenv("LANG");
    // The codeset ".UTF-8" is cut off, and an unknown guid gives nil.
    EXPECT_EQ(seen, "fi_FI\tnil");
    EXPECT_EQ(AppConst().currentLanguage, "zh_TW");
}

TEST_F(I18nScriptsTest, TheLanguageSubScriptIsTheKeptOneOrTheProcesssLanguageWhichItThenKeeps) {
    const SystemLanguage before = LanguageUtils::GetLanguageType();
    std::string seen;
    // With the kept language cleared, the first call falls back to the process's language and
    // stores the result. The process then changes to English, yet the second call still gives the
    // stored value: ChineseTraditional yields zh_TW twice.
    for (const SystemLanguage language :
         {SystemLanguage::ChineseTraditional, SystemLanguage::English, SystemLanguage::ChineseSimplified}) {
        AppConst().currentLanguage.clear();
        LanguageUtils::SetLanguageType(language);
        seen += RunOnServer("print(ScriptApiHelper.GetLanguageSubScript())") + " ";
        LanguageUtils::SetLanguageType(SystemLanguage::English);
        seen += RunOnServer("print(ScriptApiHelper.GetLanguageSubScript())") + " ";
    }
    LanguageUtils::SetLanguageType(before);
    EXPECT_EQ(seen, "zh_TW zh_TW en_US en_US zh_CN zh_CN ");
}

TEST_F(I18nScriptsTest, ATextThatAScriptSetsWhileTheEditorCapturesRecordsTheScriptsLine) {
    RegisterUiClasses();
    RegisterWidgetClasses();
    ConnectI18n();
    RunAs(ApplicationType::Studio);
    auto& service = static_cast<QVTranslateService&>(Root(FrameWorkType::Translate));
    service.Translate.SetEnable(true);
    const auto& rows = *Spawn<QVLanguageTable>(service).LanguageTableComponent.LanguageDatas();
    Spawn<QVUiText>(Spawn<QVGameUI>(Root(FrameWorkType::GameUI), "Menu"), "Title");
    // Taken after the text has been spawned, so only rows that the script causes are counted.
    const size_t before = rows.size();
    EXPECT_TRUE(LuaStackUtil::GetTranslateCaptureState(SERVER_OWNER));
    // The assignment stands on the third line so that the recorded position,
    // "WorkSpace.Test.lua:3", proves that the line is really looked up.
    RunOnServer(
        "local title = World.StarterUI.Menu.Title\n"
        "\n"
        "title.Text = 'Welcome'");
    ASSERT_EQ(rows.size(), before + 1);
    EXPECT_EQ(rows.back().SourceText, "Welcome");
    EXPECT_EQ(rows.back().LuaPath, "WorkSpace.Test.lua:3");
    // The position noted for the assignment is gone once the script has run.
    EXPECT_TRUE(LuaStackUtil::LuaStackList().empty());

    // Not capturing, a script's texts leave no position behind.
    service.Translate.SetCapture(false);
    EXPECT_FALSE(LuaStackUtil::GetTranslateCaptureState(SERVER_OWNER));
    RunOnServer("World.StarterUI.Menu.Title.Text = 'Later'");
    EXPECT_TRUE(LuaStackUtil::LuaStackList().empty());
    // The capture flag alone is not enough: with it on, a process that runs as a client still
    // reports no capture.
    RunAs(ApplicationType::Client);
    service.Translate.SetCapture(true);
    EXPECT_FALSE(LuaStackUtil::GetTranslateCaptureState(SERVER_OWNER));
}

}  // namespace
}  // namespace qv::test
