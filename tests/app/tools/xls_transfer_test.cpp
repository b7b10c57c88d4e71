/*
 * Checks the export of worksheets as Lua tables, from the text generated for one sheet to whole
 * workbooks written into a folder. Some tests compare the text itself, while others run it in a
 * real Lua state and compare what a lookup returns, so that Lua judges the quoting. Sheets are
 * built in memory, and for the folder export they are saved as a workbook first or taken from
 * fixture files. The last test covers the small file that names a language.
 */
#include "app/tools/export/xls_transfer.h"

#include <gmock/gmock.h>
#include <lua.hpp>

#include "app/i18n/xlsx_file.h"
#include "engine/io/files.h"
#include "support/engine_test.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

// Expected at the head of the generated text, even for a sheet with no rows. The literal is split
// after the last hex escape because such an escape takes all hex digits that follow, and the d of
// "don't" is one.
constexpr std::string_view kNotice =
    "--[[Notice:This lua config file is auto generate by Xls2Lua Tools\xEF\xBC\x8C"
    "don't modify it manually! --]]\n";

// Builds a sheet from rows of texts. Cells count from 1, so rows[0][0] goes to cell (1, 1).
// usedColumns grows to the widest row, and a shorter row simply leaves its last cells unset.
xlsx::Worksheet Sheet(const std::string& name, const std::vector<std::vector<std::string>>& rows) {
    xlsx::Worksheet sheet{.name = name};
    sheet.usedRows = static_cast<int32_t>(rows.size());
    for (size_t row = 0; row < rows.size(); ++row) {
        sheet.usedColumns = std::max(sheet.usedColumns, static_cast<int32_t>(rows[row].size()));
        for (size_t column = 0; column < rows[row].size(); ++column) {
            sheet.Set(static_cast<int32_t>(row + 1), static_cast<int32_t>(column + 1), rows[row][column]);
        }
    }
    return sheet;
}

/// What Lua reads in the table's field: `data[key][field]`, or the error.
std::string LuaReads(const std::string& chunk, const std::string& lookup) {
    // A new state has no standard libraries open, so a cell that escaped its quotes and ran
    // os.exit() would fail on a nil os and give an error text instead of ending the test program.
    lua_State* lua = luaL_newstate();
    std::string result;
    // The chunk becomes the body of a function, so its own "return data" hands over the table. The
    // space before "end" keeps that word apart from the chunk's last one.
    const std::string program = "local data = (function() " + chunk + " end)() return " + lookup;
    if (luaL_loadstring(lua, program.c_str()) != 0 || lua_pcall(lua, 0, 1, 0) != 0) {
        result = std::string("error: ") + lua_tostring(lua, -1);
    } else if (const char* text = lua_tostring(lua, -1)) {
        // A nil result leaves the text empty, so a missing field and an empty one read alike here;
        // indexing a missing record gives an "error: " text instead.
        result = text;
    }
    // Lua owns the text behind lua_tostring, so the state is closed only after the result has been
    // copied.
    lua_close(lua);
    return result;
}

class XlsTransferTest : public test::EngineTest {};

TEST_F(XlsTransferTest, ARowOfTextsBecomesARecordAndARowWithAnEmptyCellIsLeftOut) {
    // The headers zh, en and tw become the fields zh_CN, en_US and zh_TW. Row 102 lacks only its
    // English text, yet the whole record is left out.
    const xlsx::Worksheet sheet =
        Sheet("#Lang", {{"Key", "zh", "en", "tw"}, {"101", "Start", "Start", "Start"}, {"102", "Quit", "", "Quit"}});
    EXPECT_EQ(XlsTransfer::GenLuaFile(sheet),
              std::string(kNotice) +
                  "local data = {}\ndata[101] = {zh_CN = \"Start\",en_US = \"Start\",zh_TW = \"Start\"}return data");
    EXPECT_EQ(XlsTransfer::GenLuaFile(Sheet("#Only", {{"Key", "zh"}})),
              std::string(kNotice) + "local data = {}return data");
    // With no rows at all only the notice remains, without even the empty table that a sheet with
    // just a header gives.
    EXPECT_EQ(XlsTransfer::GenLuaFile(Sheet("#Empty", {})), kNotice);
}

TEST_F(XlsTransferTest, CellsStayTextsWhateverTheyHold) {
    // Holds what could end a quoted text, a record, a comment or a long bracket early, and a
    // backslash and line break that need escaping.
    const std::string hostile = "x\"} os.exit() --\\ ]]\nline";
    const std::string lua =
        XlsTransfer::GenLuaFile(Sheet("#Lang", {{"Key", "zh", "en", "tw"}, {"door]] = 1 --", hostile, "  ", "\x01"}}));
    EXPECT_EQ(LuaReads(lua, "data[\"door]] = 1 --\"].zh_CN"), hostile);
    // A cell of two spaces reads back as empty but, unlike an empty cell, does not leave its row
    // out: the other two fields are there.
    EXPECT_EQ(LuaReads(lua, "data[\"door]] = 1 --\"].en_US"), "");
    EXPECT_EQ(LuaReads(lua, "data[\"door]] = 1 --\"].zh_TW"), "\x01");
}

TEST_F(XlsTransferTest, OnlyFiniteNumbersStayNumberKeys) {
    // The key is the cell's text and the lookup is how Lua must reach the record. Common number
    // parsers accept nan and inf, and 1e999 overflows to infinity, so these have to stay quoted; a
    // bare nan in Lua would be an unset global, and nil cannot be a table key.
    struct Case {
        std::string key;
        std::string lookup;
    };
    for (const Case& c : std::vector<Case>{{"2.5", "data[2.5]"},
                                           {"-7", "data[-7]"},
                                           {"nan", "data[\"nan\"]"},
                                           {"inf", "data[\"inf\"]"},
                                           {"-Infinity", "data[\"-Infinity\"]"},
                                           {"1e999", "data[\"1e999\"]"}}) {
        const std::string lua = XlsTransfer::GenLuaFile(Sheet("#Lang", {{"Key", "zh"}, {c.key, "v"}}));
        // A key of the wrong kind makes the lookup index nil, which LuaReads returns as an error
        // text, so the comparison fails.
        EXPECT_EQ(LuaReads(lua, c.lookup + ".zh_CN"), "v") << c.key;
    }
}

TEST_F(XlsTransferTest, ListColumnsSplitAtTheBarAndDropEmptyPieces) {
    // The second row gives types here, so records start at the third. "a||b" splits into a, an
    // empty piece and b, which leaves two items; "|" has only empty pieces and leaves an empty
    // list. The outer braces are the record, the inner ones the list.
    const xlsx::Worksheet sheet = Sheet("#Lists", {{"Key", "Names"}, {"int", "string[]"}, {"1", "a||b"}, {"2", "|"}});
    const std::vector<ColoumnDesc> columns = XlsTransfer::GetColoumnDesc(sheet);
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_TRUE(columns[1].isArray);
    EXPECT_EQ(columns[1].typeStr, "string");
    const std::string lua = XlsTransfer::GenLuaFile(sheet);
    EXPECT_THAT(lua, HasSubstr("data[1] = {{\"a\",\"b\"}}"));
    EXPECT_THAT(lua, HasSubstr("data[2] = {{}}"));
}

TEST_F(XlsTransferTest, OnlyMarkedSheetsWithPlainNamesBecomeFilesAndTheFolderIsEmptiedOnlyForAWorkbook) {
    const fs::path out = dataFolder / "out";
    // This old file shows whether the folder was emptied: it must outlast the three refusals and
    // be gone after the first export that succeeds.
    ASSERT_TRUE(WriteFileAtomically(out / "old.lua", "old"));
    const std::vector<std::vector<std::string>> rows{{"Key", "zh"}, {"1", "one"}};
    // Only ".xls" and ".bytes" name a workbook to export, whatever the file holds.
    for (const char* name : {"sheets.xlsx", "sheets.csv"}) {
        xlsx::WriteWorkbook(dataFolder / name, {Sheet("#Lang", rows)});
        EXPECT_FALSE(FileExporter::ExportAllLuaFile(dataFolder / name, out)) << name;
    }
    EXPECT_FALSE(FileExporter::ExportAllLuaFile(dataFolder / "missing.xls", out));
    EXPECT_TRUE(fs::exists(out / "old.lua"));

    const fs::path workbook = dataFolder / "sheets.xls";
    // The spaces around the name are trimmed, the # is dropped and "Info.lua" is added, giving
    // LangInfo.lua. The sheet without a # gets no file.
    xlsx::WriteWorkbook(workbook, {Sheet(" #Lang ", rows), Sheet("Plain", rows)});
    EXPECT_TRUE(FileExporter::ExportAllLuaFile(workbook, out));
    EXPECT_FALSE(fs::exists(out / "old.lua"));
    EXPECT_TRUE(fs::exists(out / "LangInfo.lua"));
    EXPECT_FALSE(fs::exists(out / "PlainInfo.lua"));
    EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 1);
    EXPECT_EQ(LuaReads(*ReadTextFile(out / "LangInfo.lua"), "data[1].zh_CN"), "one");
}

TEST_F(XlsTransferTest, ABinaryWorkbookExportsAsTheSameWorkbookSavedZipBased) {
    const fs::path workbooks = QV_WORKBOOKS;
    // The zip-based form goes under a name that the export takes.
    const std::pair<fs::path, fs::path> forms[] = {{"lang.xlsx", "zip.bytes"}, {"lang.xls", "binary.xls"}};
    for (const auto& [fixture, name] : forms) {
        fs::copy_file(workbooks / fixture, dataFolder / name);
        // The output folder is the stem of the copy's name, so zip.bytes goes to "zip" and
        // binary.xls to "binary", the two folders compared below.
        EXPECT_TRUE(FileExporter::ExportAllLuaFile(dataFolder / name, dataFolder / name.stem())) << fixture;
    }
    for (const char* file : {"LangInfo.lua", "MenuInfo.lua"}) {
        const std::optional<std::string> zip = ReadTextFile(dataFolder / "zip" / file);
        ASSERT_TRUE(zip) << file;
        // Both sides are optionals and zip is known to hold a text, so a missing binary output
        // fails here as well.
        EXPECT_EQ(ReadTextFile(dataFolder / "binary" / file), zip) << file;
    }
    EXPECT_FALSE(fs::exists(dataFolder / "binary" / "NotesInfo.lua"));
    const std::string lang = *ReadTextFile(dataFolder / "binary" / "LangInfo.lua");
    EXPECT_EQ(LuaReads(lang, "data[101].zh_CN .. data[101].en_US .. data[101].zh_TW"), "开始Start開始");
    // The list column sits at position 1 of the record, beside the named language fields. Its
    // items are menu and main, and the 2 is its length.
    EXPECT_EQ(LuaReads(lang, "data[101][1][1] .. ',' .. data[101][1][2] .. #data[101][1]"), "menu,main2");
    EXPECT_EQ(LuaReads(lang, "data[102] == nil and 'none' or 'one'"), "none") << "its English cell is empty";
    // Joining nil would be an error in Lua, so en_US must be an empty string here, and the closing
    // 0 is the length of an empty list.
    EXPECT_EQ(LuaReads(lang, "data[103.5].zh_CN .. data[103.5].en_US .. #data[103.5][1]"), "Say \"hi\"0");
    EXPECT_EQ(LuaReads(*ReadTextFile(dataFolder / "binary" / "MenuInfo.lua"), "data.open.zh_CN"), "打开");

    // A binary workbook cut short is refused, and the folder keeps what it had.
    const std::string whole = *ReadTextFile(workbooks / "lang.xls");
    ASSERT_TRUE(WriteFileAtomically(dataFolder / "cut.xls", whole.substr(0, 1024)));
    EXPECT_FALSE(FileExporter::ExportAllLuaFile(dataFolder / "cut.xls", dataFolder / "binary"));
    EXPECT_TRUE(fs::exists(dataFolder / "binary" / "LangInfo.lua"));
}

TEST_F(XlsTransferTest, TheLanguageFileNamesOneOfThreeOrTheFirst) {
    // Only the first line counts and its line ending is dropped, as "zh_TW\r\nmore" shows. An
    // unknown code, an empty file and a missing one all give zh_CN.
    for (const auto& [text, code] : std::vector<std::pair<std::string, std::string>>{
             {"en_US\n", "en_US"}, {"zh_TW\r\nmore", "zh_TW"}, {"fr_FR", "zh_CN"}, {"", "zh_CN"}}) {
        ASSERT_TRUE(WriteFileAtomically(dataFolder / "language.txt", text));
        EXPECT_EQ(FileExporter::ReadFile(dataFolder / "language.txt"), code) << text;
    }
    EXPECT_EQ(FileExporter::ReadFile(dataFolder / "none.txt"), "zh_CN");
}

}  // namespace
}  // namespace qv
