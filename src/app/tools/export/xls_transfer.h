#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qv {

namespace xlsx {
struct Worksheet;
}

/// The kinds that a column's second header row may name. This export writes every column as text.
enum class FieldType : uint8_t {
    c_unknown = 0,
    c_int32,
    c_int64,
    c_bool,
    c_float,
    c_double,
    c_string,
    c_uint32,
    c_uint64,
    c_fixed32,
    c_fixed64,
    c_enum,
    c_struct,
};

/// One column of a sheet, as its three header rows describe it.
struct ColoumnDesc {
    int32_t index = -1;
    /// Row 0.
    std::string comment;
    /// Row 1, without "[]" and without a leading "struct-".
    std::string typeStr;
    /// Row 2.
    std::string name;
    FieldType type = FieldType::c_string;
    /// Row 1 holds "[]": the cells are lists of texts separated by "|".
    bool isArray = false;
};

/// Turns a workbook's sheets into Lua tables of texts: a sheet named "#Lang" becomes "LangInfo.lua", whose table
/// `data` holds a record for each row, keyed by its first cell, with the next three as "zh_CN", "en_US" and "zh_TW".
/// Texts are written as Lua strings, escaped, and a key that is not a number is quoted, so that no cell can add code.
namespace XlsTransfer {

std::vector<ColoumnDesc> GetColoumnDesc(const xlsx::Worksheet& sheet);
/// The Lua text of the sheet.
std::string GenLuaFile(const xlsx::Worksheet& sheet);
/// The trimmed name of a sheet that is to be exported, which starts with "#"; nothing for any other.
std::optional<std::string> GetSheetName(const xlsx::Worksheet& sheet);
int32_t GetSheetColoumns(const xlsx::Worksheet& sheet);
int32_t GetSheetRows(const xlsx::Worksheet& sheet);

}  // namespace XlsTransfer

namespace FileExporter {

/// Exports every sheet into the folder, which is emptied first once the workbook has been read; false, and the
/// folder as it was, when the workbook is not one or cannot be read.
bool ExportAllLuaFile(const std::filesystem::path& workbook, const std::filesystem::path& folder);
/// The same without emptying the folder.
bool ExportSingleLuaFile(const std::filesystem::path& workbook, const std::filesystem::path& folder);
/// Deletes everything in the folder; what cannot be deleted is reported, and the rest goes on.
void ClearDirectory(const std::filesystem::path& folder);
/// The language that a language choice file names on its first line: "zh_CN", "zh_TW" or "en_US", else "zh_CN".
std::string ReadFile(const std::filesystem::path& path);

}  // namespace FileExporter
}  // namespace qv
