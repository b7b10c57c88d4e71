#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Office Open XML workbooks (".xlsx"): the cell values of their worksheets as text. Binary workbooks are read too.
namespace qv::xlsx {

struct Worksheet {
    std::string name;
    /// The height and width of the used range; 0 when the sheet holds nothing.
    int32_t usedRows = 0;
    int32_t usedColumns = 0;
    /// By (row, column), counting from 1.
    std::map<std::pair<int32_t, int32_t>, std::string> values;

    /// Empty for a cell that holds nothing.
    std::string Value(int32_t row, int32_t column) const;
    void Set(int32_t row, int32_t column, std::string value);
};

/// The worksheets in workbook order, of a zip-based workbook or of a binary one. Throws std::runtime_error when the
/// file is missing or not a workbook.
std::vector<Worksheet> ReadWorkbook(const std::filesystem::path& path);
/// Writes a new workbook aside, then puts it in place. Throws std::runtime_error when it cannot be written.
void WriteWorkbook(const std::filesystem::path& path, const std::vector<Worksheet>& sheets);

}  // namespace qv::xlsx
