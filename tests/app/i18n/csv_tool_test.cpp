#include <gtest/gtest.h>

#include "app/i18n/csv_tool.h"
#include "engine/io/files.h"
#include "support/temp_folder.h"

namespace qv::test {
namespace {

using Cells = std::vector<std::string>;

TEST(CsvToolTest, CellsThatCouldNotBeReadBackAreQuotedAndAllReadBackAsWritten) {
    struct Case {
        std::string cell, written;
    };
    const Case cases[] = {
        {"plain", "plain"},
        {"say \"hi\"", "say \"hi\""},
        {"a, \"b\"", "\"a, \"\"b\"\"\""},
        {"\"quoted\" first", "\"\"\"quoted\"\" first\""},
        {"two\r\nlines", "\"two\r\nlines\""},
        {"lone\nfeed", "\"lone\nfeed\""},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.cell);
        EXPECT_EQ(CSVTool::GetCSVFormat(each.cell), each.written);
        const TextRows rows{{each.cell, "next"}, {"second row", each.cell}};
        EXPECT_EQ(CSVTool::ReadText(CSVTool::GetCSVString(rows)), rows);
    }
}

TEST(CsvToolTest, AFileBeginsWithItsByteOrderMarkAndReadsBackWithoutIt) {
    TempFolder folder;
    const auto path = folder / "table.csv";
    const TextRows rows{{"键", "位置"}, {"", "GameUI.Label", "", "你好"}};
    ASSERT_TRUE(CSVTool::Write(path, rows));
    const auto bytes = ReadTextFile(path);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, "\xEF\xBB\xBF键,位置\r\n,GameUI.Label,,你好\r\n");
    EXPECT_EQ(CSVTool::Read(path), rows);
    EXPECT_THROW(CSVTool::Read(folder / "missing.csv"), std::runtime_error);
}

TEST(CsvToolTest, LinesAreReadAsTheDialectSays) {
    EXPECT_EQ(CSVTool::ParseLine("a,b,"), (Cells{"a", "b", ""}));
    EXPECT_EQ(CSVTool::ParseLine("\"open,cell"), (Cells{"open,cell\r\n"}));
    EXPECT_EQ(CSVTool::ParseLine("\"x\",y"), (Cells{"x", "y"}));
    EXPECT_EQ(CSVTool::ParseLine(""), (Cells{"", ""}));
    EXPECT_THROW(CSVTool::ParseLine("\"bad\"quote"), CsvFormatError);

    // Only CR LF ends a row, empty lines vanish, and a row whose first six cells are blank is dropped.
    EXPECT_EQ(CSVTool::ReadText("a,b\nc,d\n"), (TextRows{{"a", "b\nc", "d\n"}}));
    EXPECT_EQ(CSVTool::ReadText("a\r\n\r\n ,\u3000,,,,,late\r\nb\r\n"), (TextRows{{"a"}, {"b"}}));
    // A quote that is never closed leaves its cell open to the end of its own line, and the rows after it stand.
    EXPECT_EQ(CSVTool::ReadText("a\r\n\"open,cell\r\nb,c\r\n"), (TextRows{{"a"}, {"open,cell\r\n"}, {"b", "c"}}));
}

}  // namespace
}  // namespace qv::test
