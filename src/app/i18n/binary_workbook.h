#pragma once

#include <filesystem>
#include <vector>

#include "app/i18n/xlsx_file.h"

// Binary workbooks (".xls", the compound-document format that spreadsheets wrote before the zip-based one).
namespace qv::xlsx {

/// Whether the file starts as a compound document does. False for a file that cannot be read.
bool IsBinaryWorkbook(const std::filesystem::path& path);
/// The worksheets in workbook order, their cells as text. Throws std::runtime_error when the file is missing or not
/// such a workbook.
std::vector<Worksheet> ReadBinaryWorkbook(const std::filesystem::path& path);

}  // namespace qv::xlsx
