#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/i18n/csv_tool.h"

namespace qv {

namespace TOVK::ExcelAbout {
class ExcelTable;
}

/// Language tables as workbooks: the first worksheet holds the header row and then one row per text.
namespace ExcelTool {

inline constexpr int32_t initNum = 4;
inline constexpr int32_t addNum = 2;

/// The cells read per row, 4 + 2 per language; 0 until a run has set it.
int32_t ColNum();
/// Below 1 it logs and changes nothing.
void SetColNum(int32_t languages);

/// The rows that are not blank, the header included. A row has as many cells as the header row spans; the header
/// decides, since a workbook read before any run knows nothing else of its languages. A failure is logged and gives
/// the rows read before it.
TextRows Read(const std::filesystem::path& path);
/// Writes a workbook with the header for `codes` (when asked) and then the rows. A failure is logged.
void Write(const std::filesystem::path& path, const TextRows& rows, const std::vector<std::string>& codes,
           bool withHeader);
/// None of the row's first `columns` cells holds anything but white space.
bool IsRowDataNull(TOVK::ExcelAbout::ExcelTable& table, int32_t row, int32_t columns);

void Reset();

}  // namespace ExcelTool

}  // namespace qv
