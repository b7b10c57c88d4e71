/*
 * Follows a map's translation table from its CSV file into the editor's workbook or a played
 * world's language table, and back into the file on a save. The role set with RunAs decides what
 * SetLoadedMap does, so each test that loads a map sets the role first. The second fixture fills
 * the table the other way round, from the texts that UI labels show. Services and tables live in
 * either the client's or the server's world, and several tests turn on which of the two is asked.
 */
#include <fstream>

#include "app/i18n/excel.h"
#include "app/i18n/i18n_module.h"
#include "app/i18n/translation_state.h"
#include "app/i18n/translation_utils.h"
#include "core/object_model/entity_manager.h"
#include "core/runtime/app_const.h"
#include "core/runtime/app_service.h"
#include "engine/base/text.h"
#include "engine/io/files.h"
#include "i18n_test.h"
#include "scripting/host/states/lua_stack_util.h"
#include "support/frames.h"
#include "ui/containers/containers_module.h"
#include "ui/containers/game_ui.h"
#include "ui/containers/world_gui_hooks.h"
#include "ui/widgets/text.h"
#include "ui/widgets/widgets_module.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

/// The process ids of this process's children that have not been reaped, ended ones included.
std::string Children() {
    // The kernel lists children under the thread that started them, so the lists of all threads
    // are joined. An empty result means that nothing is left to reap.
    std::string children;
    for (const auto& task : fs::directory_iterator("/proc/self/task")) {
        // The kernel's files tell no size, so they are read to their end.
        std::ifstream file(task.path() / "children");
        children.append(std::istreambuf_iterator<char>(file), {});
    }
    return children;
}

constexpr std::string_view kGuid = "4242";
// Two rows share the source text 你好 and only the last row has a custom English text, which lets
// the tests tell which row and which column wins. The Traditional Chinese columns are blank
// throughout.
constexpr std::string_view kTable =
    "\xEF\xBB\xBFKey,Context,Script,Source text,English,English(custom),Traditional Chinese,Traditional "
    "Chinese(custom)\r\n"
    ",GameUI.Title,,你好,Hello,,,\r\n"
    ",GameUI.Other,,你好,Hi there,,,\r\n"
    ",GameUI.Exit,,离开,Leave,Bye!,,\r\n";

class TranslationFilesTest : public I18nTest {
protected:
    TranslationFilesTest() { mapFolder = dataFolder / "map"; }

    // A failed ASSERT here leaves only this helper: the failure is recorded, but the calling test
    // goes on.
    void WriteMapTable(std::string_view text) const {
        ASSERT_TRUE(WriteFileAtomically(mapFolder / fmt::format("{}.csv", kGuid), text));
    }

    // Gives the path whether or not a workbook lies there, since the tests also use it to show
    // that none was made.
    fs::path Workbook() const { return *TranslationUtils::GetLangTableTempPath(kGuid); }

    fs::path mapFolder;
};

TEST_F(TranslationFilesTest, LoadingAMapCopiesItsTableIntoAWorkbookOnceAndNeverOnTheRoomServer) {
    WriteMapTable(kTable);
    // The server's turn comes first because a workbook stays on disk once made, and the check for
    // its absence would then fail.
    RunAs(ApplicationType::Server);
    TranslationUtils::SetLoadedMap(mapFolder, std::string(kGuid));
    EXPECT_FALSE(fs::exists(Workbook()));

    RunAs(ApplicationType::Studio);
    TranslationUtils::SetLoadedMap(mapFolder, std::string(kGuid));
    auto workbook = TOVK::ExcelAbout::ExcelHelper::LoadExcel(Workbook());
    // Rows and columns count from 1 and the header is row 1, so row 4, column 6 is the
    // "English(custom)" cell of GameUI.Exit.
    EXPECT_EQ(workbook.Tables.front().GetValue(4, 6), "Bye!");
    EXPECT_EQ(workbook.Tables.front().NumberOfRows, 4);

    // This table has two rows, so a second copy would turn the count of 4 into 2. The workbook
    // holds the editor's work and must outlive a reload.
    WriteMapTable("\xEF\xBB\xBFKey\r\nchanged\r\n");
    TranslationUtils::SetLoadedMap(mapFolder, std::string(kGuid));
    EXPECT_EQ(TOVK::ExcelAbout::ExcelHelper::LoadExcel(Workbook()).Tables.front().NumberOfRows, 4);
}

TEST_F(TranslationFilesTest, AMalformedTableIsLoggedAndTheMapLoadsWithoutIt) {
    // Text follows the closing quote of the second field, which breaks CSV quoting.
    WriteMapTable("Key,\"broken\"quote\r\n");
    RunAs(ApplicationType::Client);
    EXPECT_NO_THROW(TranslationUtils::SetLoadedMap(mapFolder, std::string(kGuid)));
    EXPECT_TRUE(Logged("cannot be read"));
    // The failed read leaves no rows behind, and asking for them logs a message of its own instead
    // of throwing.
    EXPECT_TRUE(TranslationUtils::LoadLangTableRealDatas().empty());
    EXPECT_TRUE(Logged("LoadLangTableRealDatas"));
}

TEST_F(TranslationFilesTest, APlayedMapShowsTheLastNonBlankTranslationOfTheCurrentLanguage) {
    WriteMapTable(kTable);
    RunAs(ApplicationType::Client);
    TranslationUtils::SetLoadedMap(mapFolder, std::string(kGuid));
    Service(CLIENT_OWNER);
    // Without a table of its own the world reads the map's file into a new one.
    AppConst().currentLanguage = "en_US";
    // Both rows for 你好 lack a custom text, so the later "Hi there" wins over "Hello". For 离开 the
    // custom "Bye!" wins over "Leave" in the same row, and a text without a row comes back as it
    // was given.
    EXPECT_EQ(TranslationUtils::GetLangTableTextOnAppPlay("你好", CLIENT_OWNER), "Hi there");
    EXPECT_EQ(TranslationUtils::GetLangTableTextOnAppPlay("离开", CLIENT_OWNER), "Bye!");
    EXPECT_EQ(TranslationUtils::GetLangTableTextOnAppPlay("未知", CLIENT_OWNER), "未知");
    AppConst().currentLanguage = "zh_TW";
    // No row has a Traditional Chinese text, so the source text itself is shown rather than a
    // blank.
    EXPECT_EQ(TranslationUtils::GetLangTableTextOnAppPlay("你好", CLIENT_OWNER), "你好");
}

TEST_F(TranslationFilesTest, AWorldWithoutAServiceReadsTheTableMadeOnceForTheOthers) {
    WriteMapTable(kTable);
    RunAs(ApplicationType::Client);
    TranslationUtils::SetLoadedMap(mapFolder, std::string(kGuid));
    Service(SERVER_OWNER);
    AppConst().currentLanguage = "en_US";
    // Asked three times because a table made on each call would leave three in the server's world,
    // where the count below wants one.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(TranslationUtils::GetLangTableTextOnAppPlay("离开", CLIENT_OWNER), "Bye!");
    EXPECT_EQ(std::ranges::count_if(QVEntityManager::GetAllQVEntity(SERVER_OWNER),
                                    [](const auto& each) { return each.entity->template As<QVLanguageTable>(); }),
              1);
}

TEST_F(TranslationFilesTest, AWorldsTableIsTheFirstTableBelowItsEnabledServiceAndTheServerWorldsServiceComesFirst) {
    EXPECT_EQ(TranslationUtils::GetTranslateService(), nullptr);
    EXPECT_FALSE(TranslationUtils::GetTranslateServiceState());
    QVTranslateService& client = Service(CLIENT_OWNER);
    EXPECT_EQ(TranslationUtils::GetTranslateService(), &client);
    EXPECT_TRUE(TranslationUtils::GetTranslateServiceState());

    // Made switched off, yet it is still the one found, so the overall state turns false although
    // the client world's service is on.
    QVTranslateService& server = Service(SERVER_OWNER, false);
    EXPECT_EQ(TranslationUtils::GetTranslateService(), &server) << "the server world's hides the client world's";
    EXPECT_FALSE(TranslationUtils::GetTranslateServiceState());
    // With a table in place, the null below can come only from the service being off.
    Table(SERVER_OWNER);
    EXPECT_EQ(TranslationUtils::GetQVLanguageTable(SERVER_OWNER), nullptr) << "translation is off there";

    // The service is on here but has no table yet, which gives null and a logged message.
    EXPECT_EQ(TranslationUtils::GetQVLanguageTable(CLIENT_OWNER), nullptr);
    EXPECT_TRUE(Logged("translateService 已开启，但无QVLanguageTable"));
    // A child of another class stands ahead of the table, so the search has to go by class and not
    // take the first child.
    Spawn<QVEntity>(client, "Notes");
    QVLanguageTable& table = Table(CLIENT_OWNER);
    Table(CLIENT_OWNER);
    EXPECT_EQ(TranslationUtils::GetQVLanguageTable(CLIENT_OWNER), &table);
}

TEST_F(TranslationFilesTest, TheEditorsSaveKeepsTheLanguagesThatItDidNotRead) {
    // The editor translates into English only, so it reads only the English columns of the map's table.
    WriteMapTable(kTable);
    RunAs(ApplicationType::Studio);
    Service().Translate.SetTheSelectLanguageDic({{"en_US", true}});
    TranslationUtils::SetLoadedMap(mapFolder, std::string(kGuid));
    // The file gains 離開 after the map was loaded, in a language the editor has not selected. The
    // save can keep it only by merging into the file as it now stands.
    ASSERT_TRUE(WriteFileAtomically(mapFolder / fmt::format("{}.csv", kGuid),
                                    ReplaceAll(kTable, ",Leave,Bye!,,", ",Leave,Bye!,離開,")));
    QVLanguageTableComponent& table = Table().LanguageTableComponent;
    table.DeserializeFromCSV(TranslationUtils::LoadLangTableRealDatas());
    // The header is not a row here, so index 2 is GameUI.Exit, and its single target is English.
    ASSERT_EQ(table.LanguageDatas()->at(2).Targets.size(), 1u);
    table.LanguageDatas()->at(0).Targets[0].TargetText = "Hello!";
    // A row without targets is still saved, with its four language cells left blank.
    table.Add({"", "GameUI.New", "", "新", {}});

    // The path is given without an extension, and the result lands in the map's .csv file.
    TranslationUtils::SaveLangTableRealDatas(mapFolder / kGuid);
    EXPECT_EQ(*ReadTextFile(mapFolder / fmt::format("{}.csv", kGuid)),
              "\xEF\xBB\xBFKey,Context,Script,Source text,English,English(custom),Traditional Chinese,Traditional "
              "Chinese(custom)\r\n"
              ",GameUI.Title,,你好,Hello!,,,\r\n"
              ",GameUI.Other,,你好,Hi there,,,\r\n"
              ",GameUI.Exit,,离开,Leave,Bye!,離開,\r\n"
              ",GameUI.New,,新,,,,\r\n");
    // Without a table file to replace, the editor's languages alone.
    EXPECT_EQ(CSVTool::ReadBytes(*TranslationUtils::RealTableText("")).front().size(), 6u);
}

TEST_F(TranslationFilesTest, AFileOpensWithTheDesktopsProgramAsOneArgumentAndItsOpenerIsReaped) {
    const fs::path bin = dataFolder / "bin";
    fs::create_directories(bin);
    const fs::path record = dataFolder / "arguments";
    ASSERT_TRUE(WriteFileAtomically(bin / "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" + record.string() +
                                                          ".part'\nmv '" + record.string() + ".part' '" +
                                                          record.string() + "'\n"));
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    const std::string saved = path ? path : "";
    setenv("PATH", (bin.string() + ":" + saved).c_str(), 1);
    // A shell would split this name at its spaces and semicolon. The expected count of 1 shows
    // that it arrived whole.
    const fs::path file = dataFolder / "LanguageTable" / "a map; rm -rf x.xlsx";
    TranslationUtils::ShellExecuteOpenFile(file);
    setenv("PATH", saved.c_str(), 1);
    // The record proves that the opener ran, the empty list that it was also waited for, as an
    // ended child stays listed until then.
    ASSERT_TRUE(StepUntil([&] { return fs::exists(record) && Children().empty(); }));
    EXPECT_EQ(ReadTextFile(record).value_or(""), "1\n" + file.string() + "\n");
}

class CaptureTest : public I18nTest {
protected:
    CaptureTest() {
        RegisterUiClasses();
        RegisterWidgetClasses();
        ConnectI18n();
        RunAs(ApplicationType::Studio);
        Service();
        table = &Table().LanguageTableComponent;
    }

    // Each call builds a new GameUI and Panel, so labels made by separate calls share the path
    // "Players.GameUI.Panel" and differ only in their own name.
    QVUiText& TextUnder(int32_t owner, const std::string& name) {
        auto& gameUi = Spawn<QVGameUI>(Root(FrameWorkType::Players, owner), "GameUI");
        return Spawn<QVUiText>(Spawn(gameUi, "Panel"), name);
    }

    // Points into the table entity spawned by the constructor, so it is valid only while that
    // entity lives.
    QVLanguageTableComponent* table;
};

TEST_F(CaptureTest, TheEditorCapturesEachShownTextOncePerPlaceIntoTheServerWorldsTable) {
    QVUiText& label = TextUnder(CLIENT_OWNER, "Label");
    label.UiText.Text.Set("Start");
    // The blank text adds no row. It also makes the second "Start" a real change of value, so it
    // is the repeated place and text that keeps it out.
    label.UiText.Text.Set("  ");
    label.UiText.Text.Set("Start");
    TextUnder(CLIENT_OWNER, "Other").UiText.Text.Set("Start");
    const LanguageRows& rows = *table->LanguageDatas();
    // Each text captured its default string when it woke, then "Start".
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].SourceText, "showText");
    EXPECT_EQ(rows[1].Context, "Players.GameUI.Panel.Label");
    EXPECT_EQ(rows[1].SourceText, "Start");
    EXPECT_EQ(rows[3].Context, "Players.GameUI.Panel.Other");
    EXPECT_EQ(rows[3].SourceText, "Start");

    Service().Translate.SetCapture(false);
    label.UiText.Text.Set("Later");
    EXPECT_EQ(rows.size(), 4u);
}

TEST_F(CaptureTest, AWorldGuiHandsInItsBlankTextsTooAndNoScriptPosition) {
    QVUiText& title = TextUnder(CLIENT_OWNER, "Title");
    QVUiText& gap = Spawn<QVUiText>(*title.GetParent(), "Gap");
    // Drops the default strings that both texts captured on waking, so only the hand-in's rows are
    // counted.
    table->ClearLangDatas();
    gap.UiText.Text.Store("  ");
    title.UiText.Text.Store("Board");
    // Gives the title a script position, without which the empty LuaPath below would prove
    // nothing.
    LuaStackUtil::AddLuaStackInfoInList(title.GetGuid(), 7, "WorkSpace.Sign.lua");
    WorldGuiHooks::Get().editPlayStarted(*title.GetParent());
    const LanguageRows& rows = *table->LanguageDatas();
    // The rows follow the order of the panel's children, Title before Gap, though Gap's text was
    // stored first.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Context, "Players.GameUI.Panel.Title");
    EXPECT_EQ(rows[0].SourceText, "Board");
    EXPECT_EQ(rows[0].LuaPath, "");
    EXPECT_EQ(rows[1].SourceText, "  ");
    // Once per place, as every capture.
    WorldGuiHooks::Get().editPlayStarted(*title.GetParent());
    EXPECT_EQ(rows.size(), 2u);
    // The recorded script positions are static state and would otherwise reach later tests.
    LuaStackUtil::Reset();
}

}  // namespace
}  // namespace qv::test
