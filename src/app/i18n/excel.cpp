/*
 * Holds a workbook in memory as tables of sparse cells and converts it to and from the worksheets
 * of the xlsx reader and writer. LoadExcel fills tables through SetValue, which also grows the
 * recorded size, and SaveExcel walks each table up to that size. Looking a cell up with GetCell
 * changes nothing, but GetValue makes a missing cell, so reading a value can change the table.
 */
#include "app/i18n/excel.h"

#include "app/i18n/xlsx_file.h"
#include "core/runtime/log_service.h"

namespace qv::TOVK::ExcelAbout {

ExcelTableCell* ExcelTable::GetCell(int32_t row, int32_t column) {
    const auto line = cells.find(row);
    if (line == cells.end()) return nullptr;
    const auto cell = line->second.find(column);
    return cell == line->second.end() ? nullptr : &cell->second;
}

std::string ExcelTable::GetValue(int32_t row, int32_t column) {
    if (ExcelTableCell* cell = GetCell(row, column)) return cell->Value;
    // Reading outside the size enlarges it: asking a 2 by 2 table for (10, 3) leaves it 10 by 3.
    return SetValue(row, column, {}).Value;
}

ExcelTableCell& ExcelTable::SetValue(int32_t row, int32_t column, std::string value) {
    CorrectSize(row, column);
    // The index operators make a missing row or cell. An existing cell keeps its type, width and
    // choices, since only its position and value are written below.
    ExcelTableCell& cell = cells[row][column];
    cell.RowIndex = row;
    cell.ColumnIndex = column;
    cell.Value = std::move(value);
    return cell;
}

void ExcelTable::CorrectSize(int32_t row, int32_t column) {
    NumberOfRows = std::max(NumberOfRows, row);
    NumberOfColumns = std::max(NumberOfColumns, column);
}

void ExcelTable::SetCellTypeRow(int32_t row, ExcelTableCellType type) {
    for (int32_t column = 1; column <= NumberOfColumns; ++column) {
        // Cells that were never set are skipped, not made, so they take the default type if they
        // are set later.
        if (ExcelTableCell* cell = GetCell(row, column)) cell->Type = type;
    }
}

void ExcelTable::SetCellTypeColumn(int32_t column, ExcelTableCellType type, const std::vector<std::string>* values) {
    for (int32_t row = 1; row <= NumberOfRows; ++row) {
        ExcelTableCell* cell = GetCell(row, column);
        if (!cell) continue;
        cell->Type = type;
        // Each cell gets its own copy of the choices; without `values`, the choices it had remain.
        if (values) cell->ValueSelected = *values;
    }
}

void ExcelTable::ShowLog() const {
    std::string text;
    for (const auto& [row, line] : cells) {
        for (const auto& [column, cell] : line) text += cell.Value + " ";
        text += '\n';
    }
    LogService::Log(text);
}

ExcelTable& Excel::AddTable(std::string name) {
    // The reference points into a vector, so adding another table may invalidate it.
    ExcelTable& table = Tables.emplace_back();
    table.TableName = std::move(name);
    return table;
}

void Excel::ShowLog() const {
    for (const ExcelTable& table : Tables) table.ShowLog();
}

namespace ExcelHelper {

Excel LoadExcel(const std::filesystem::path& path) {
    Excel xls;
    for (const xlsx::Worksheet& sheet : xlsx::ReadWorkbook(path)) {
        ExcelTable& table = xls.AddTable(sheet.name);
        // The cells come from the top left corner onward, wherever the used range begins.
        for (int32_t row = 1; row <= sheet.usedRows; ++row) {
            for (int32_t column = 1; column <= sheet.usedColumns; ++column) {
                // Empty positions are set as well, so a loaded table has a cell everywhere within
                // its used size.
                table.SetValue(row, column, sheet.Value(row, column));
            }
        }
    }
    return xls;
}

Excel CreateExcel() {
    Excel xls;
    xls.AddTable("sheet");
    return xls;
}

Excel CreateExcel(const std::filesystem::path& path) {
    Excel xls = CreateExcel();
    SaveExcel(xls, path);
    return xls;
}

void SaveExcel(Excel& xls, const std::filesystem::path& path) {
    std::vector<xlsx::Worksheet> sheets;
    for (ExcelTable& table : xls.Tables) {
        xlsx::Worksheet& sheet = sheets.emplace_back();
        sheet.name = table.TableName;
        for (int32_t row = 1; row <= table.NumberOfRows; ++row) {
            for (int32_t column = 1; column <= table.NumberOfColumns; ++column) {
                // GetValue fills gaps with empty cells, which is why the workbook is not const
                // here. The size stays the same, as the loops never leave it.
                sheet.Set(row, column, table.GetValue(row, column));
            }
        }
    }
    xlsx::WriteWorkbook(path, sheets);
}

}  // namespace ExcelHelper

}  // namespace qv::TOVK::ExcelAbout
