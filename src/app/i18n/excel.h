#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/math/vector2.h"

// A small model of a spreadsheet workbook over .xlsx files, in which rows and columns count from 1.
namespace qv::TOVK::ExcelAbout {

enum class ExcelTableCellType : int32_t { None = 0, TextField = 1, Label = 2, Popup = 3 };

struct ExcelTableCell {
    int32_t RowIndex = 0;
    int32_t ColumnIndex = 0;
    std::string Value;
    /// The choices of a pop-up cell.
    std::vector<std::string> ValueSelected;
    float width = 50;
    ExcelTableCellType Type = ExcelTableCellType::TextField;
};

/// One worksheet: sparse cells, and the size that they cover.
class ExcelTable {
public:
    std::map<int32_t, std::map<int32_t, ExcelTableCell>> cells;
    std::string TableName;
    int32_t NumberOfRows = 0;
    int32_t NumberOfColumns = 0;
    Vector2 Position;

    /// Null if the cell has never been set.
    ExcelTableCell* GetCell(int32_t row, int32_t column);
    /// The cell's value; a missing cell is made first, empty, and the size grows to cover it.
    std::string GetValue(int32_t row, int32_t column);
    /// Makes or updates the cell, growing the size to cover it.
    ExcelTableCell& SetValue(int32_t row, int32_t column, std::string value);
    /// Grows the size to at least (row, column).
    void CorrectSize(int32_t row, int32_t column);
    void SetCellTypeRow(int32_t row, ExcelTableCellType type);
    /// With `values`, the cells of the column offer them as choices.
    void SetCellTypeColumn(int32_t column, ExcelTableCellType type, const std::vector<std::string>* values = nullptr);
    /// Logs the whole table as one text.
    void ShowLog() const;
};

/// A workbook: its tables in workbook order.
class Excel {
public:
    std::vector<ExcelTable> Tables;

    ExcelTable& AddTable(std::string name);
    void ShowLog() const;
};

/// Loading and saving whole workbooks. Each throws std::runtime_error when the file cannot be read or written.
namespace ExcelHelper {

/// One table per worksheet, in worksheet order.
Excel LoadExcel(const std::filesystem::path& path);
/// A workbook with one empty table named "sheet".
Excel CreateExcel();
Excel CreateExcel(const std::filesystem::path& path);
/// Writes every table as a new workbook, replacing the file.
void SaveExcel(Excel& xls, const std::filesystem::path& path);

}  // namespace ExcelHelper

}  // namespace qv::TOVK::ExcelAbout
