/*
 * Saves workbooks to a temporary folder and loads them back, through ExcelHelper at both ends or
 * with the lower-level xlsx writer at one. Cells are addressed by row and then column, both
 * counted from 1.
 */
#include <gtest/gtest.h>

#include "app/i18n/excel.h"
#include "app/i18n/xlsx_file.h"
#include "support/temp_folder.h"

namespace qv::test {
namespace {

using namespace TOVK::ExcelAbout;

TEST(WorkbookTest, TablesGoThroughAnXlsxFileInOrderWithTheirTexts) {
    TempFolder folder;
    Excel xls = ExcelHelper::CreateExcel();
    xls.Tables.front().SetValue(1, 1, "原文");
    // Holds characters that XML must escape. As the furthest cell it also sets the size to 2 by 3,
    // which leaves cell (1, 3) inside the table but blank.
    xls.Tables.front().SetValue(2, 3, "a < b & \"c\"");
    xls.AddTable("second").SetValue(1, 1, "2024");
    ExcelHelper::SaveExcel(xls, folder / "book.xlsx");

    Excel loaded = ExcelHelper::LoadExcel(folder / "book.xlsx");
    ASSERT_EQ(loaded.Tables.size(), 2u);
    ExcelTable& first = loaded.Tables[0];
    EXPECT_EQ(first.TableName, "sheet");
    EXPECT_EQ(first.NumberOfRows, 2);
    EXPECT_EQ(first.NumberOfColumns, 3);
    EXPECT_EQ(first.GetValue(1, 1), "原文");
    EXPECT_EQ(first.GetValue(2, 3), "a < b & \"c\"");
    EXPECT_EQ(first.GetValue(1, 3), "");
    EXPECT_EQ(loaded.Tables[1].TableName, "second");
    EXPECT_EQ(loaded.Tables[1].GetValue(1, 1), "2024");
}

TEST(WorkbookTest, AUsedRangeAwayFromTheCornerFillsTheTableFromTheCorner) {
    TempFolder folder;
    xlsx::Worksheet sheet{.name = "sheet"};
    // The filled cells span rows 2 to 4 and columns 2 to 3, hence 3 rows and 2 columns. They keep
    // their own addresses and are not shifted to the corner, so B2 is still read at (2, 2).
    sheet.Set(2, 2, "B2");
    sheet.Set(4, 3, "C4");
    xlsx::WriteWorkbook(folder / "book.xlsx", {sheet});

    Excel loaded = ExcelHelper::LoadExcel(folder / "book.xlsx");
    ExcelTable& table = loaded.Tables.front();
    EXPECT_EQ(table.NumberOfRows, 3);
    EXPECT_EQ(table.NumberOfColumns, 2);
    EXPECT_EQ(table.GetValue(2, 2), "B2");
    EXPECT_EQ(table.GetCell(3, 3), nullptr);
}

TEST(WorkbookTest, GettingACellOutsideTheTableGrowsItAndMissingFilesThrow) {
    ExcelTable table;
    // Even a read makes the cell it asks for, so the table grows to 4 by 7.
    EXPECT_EQ(table.GetValue(4, 7), "");
    EXPECT_EQ(table.NumberOfRows, 4);
    EXPECT_EQ(table.NumberOfColumns, 7);
    TempFolder folder;
    EXPECT_THROW(ExcelHelper::LoadExcel(folder / "none.xlsx"), std::runtime_error);
}

}  // namespace
}  // namespace qv::test
