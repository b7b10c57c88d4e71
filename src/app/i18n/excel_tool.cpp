/*
 * Moves language tables between text rows and the first worksheet of a workbook. Read takes the
 * row width from the header and falls back on `colNum`, which SetColNum sets and Reset clears;
 * Write lays the rows out from the top left cell. Both catch standard exceptions and report them
 * on the console, so a caller of Read sees a failure only as missing rows.
 */
#include "app/i18n/excel_tool.h"

#include "app/i18n/excel.h"
#include "app/i18n/language_table.h"
#include "app/i18n/text_rules.h"
#include "core/runtime/log_service.h"
#include "engine/base/console.h"

namespace qv::ExcelTool {
namespace {

using TOVK::ExcelAbout::ExcelTable;

int32_t colNum = 0;

/// How far the header row reaches: the last column of row 1 that is not blank.
int32_t HeaderWidth(ExcelTable& table) {
    // The search runs from the right, so gaps inside the header still count: with texts in columns
    // 1 and 3 only, the width is 3.
    for (int32_t column = table.NumberOfColumns; column >= 1; --column) {
        if (!i18n::IsBlank(table.GetValue(1, column))) return column;
    }
    return 0;
}

}  // namespace

int32_t ColNum() {
    return colNum;
}

void SetColNum(int32_t languages) {
    if (languages < 1) {
        LogService::Log("$$$$$ 翻译语言种类小于或等于0");
        return;
    }
    // Three languages, for example, give 4 + 3 * 2 = 10 columns.
    colNum = initNum + languages * addNum;
}

bool IsRowDataNull(ExcelTable& table, int32_t row, int32_t columns) {
    // With `columns` at 0 nothing is looked at and the row counts as blank.
    for (int32_t column = 1; column <= columns; ++column) {
        if (!i18n::IsBlank(table.GetValue(row, column))) return false;
    }
    return true;
}

TextRows Read(const std::filesystem::path& path) {
    TextRows rows;
    try {
        auto xls = TOVK::ExcelAbout::ExcelHelper::LoadExcel(path);
        if (xls.Tables.empty()) throw std::runtime_error("the workbook has no worksheet");
        ExcelTable& table = xls.Tables.front();
        const int32_t header = HeaderWidth(table);
        // If the header is blank and no run has set `colNum`, the width is 0, every row counts as
        // blank and the result is empty.
        const int32_t columns = header > 0 ? header : colNum;
        for (int32_t row = 1; row <= table.NumberOfRows; ++row) {
            if (IsRowDataNull(table, row, columns)) continue;
            auto& cells = rows.emplace_back();
            // GetValue may widen the table here but not lengthen it, because `row` is within
            // NumberOfRows, so the outer loop's bound stays put.
            for (int32_t column = 1; column <= columns; ++column) cells.push_back(table.GetValue(row, column));
        }
    } catch (const std::exception& failure) {
        console::Error("Read xlsx Failed!! {}", failure.what());
    }
    console::Error("xlsList        {}", rows.size());
    return rows;
}

void Write(const std::filesystem::path& path, const TextRows& rows, const std::vector<std::string>& codes,
           bool withHeader) {
    try {
        auto xls = TOVK::ExcelAbout::ExcelHelper::CreateExcel();
        ExcelTable& table = xls.Tables.front();
        TextRows all;
        if (withHeader) all.push_back(HeaderRow(codes));
        all.insert(all.end(), rows.begin(), rows.end());
        for (size_t i = 0; i < all.size(); ++i) {
            for (size_t j = 0; j < all[i].size(); ++j) {
                // Table positions count from 1. With a header, which takes row 1, the first text
                // row lands in row 2.
                table.SetValue(static_cast<int32_t>(i + 1), static_cast<int32_t>(j + 1), all[i][j]);
            }
        }
        TOVK::ExcelAbout::ExcelHelper::SaveExcel(xls, path);
    } catch (const std::exception& failure) {
        console::Error("Write xlsx Failed!! {}", failure.what());
    }
    LogService::Log("多语言__写入xlsx完成！");
}

void Reset() {
    colNum = 0;
}

}  // namespace qv::ExcelTool
