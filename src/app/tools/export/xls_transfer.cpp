/*
 * Reads a workbook and writes a Lua source file for each sheet whose trimmed name starts with "#".
 * The two export calls share the same path: `ReadSheets` checks the extension and loads the
 * workbook, then `Export` names each file and takes its text from `GenLuaFile`, which asks
 * `GetColoumnDesc` how the columns are to be written. They differ in whether the folder is emptied
 * in between. Problems go to the console rather than to the caller as exceptions where the reader
 * throws a `std::runtime_error`. `ReadFile` stands apart and picks a language code from a text
 * file.
 */
#include "app/tools/export/xls_transfer.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <ranges>

#include "app/i18n/xlsx_file.h"
#include "engine/base/console.h"
#include "engine/base/text.h"
#include "engine/io/files.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// The literal is broken after \x8C because a hex escape takes as many hex digits as follow it, and
// the "d" of "don't" is one.
constexpr std::string_view kNotice =
    "--[[Notice:This lua config file is auto generate by Xls2Lua Tools\xEF\xBC\x8C"
    "don't modify it manually! --]]\n";
constexpr char kListSeparator = '|';
// The order is that of the sheet's columns 1 to 3, so moving a name here moves the texts to
// another language.
constexpr const char* kLanguages[] = {"zh_CN", "en_US", "zh_TW"};
constexpr std::string_view kStructPrefix = "struct-";

/// The cell at (column, row), both counted from 0.
std::string Cell(const xlsx::Worksheet& sheet, int32_t column, int32_t row) {
    // The sheet counts from 1 and takes the row first, so `Cell(sheet, 2, 0)` reads `Value(1, 3)`.
    return sheet.Value(row + 1, column + 1);
}

std::string Trimmed(std::string_view text) {
    return std::string(TrimWhitespace(text));
}

/// A Lua string literal that reads back as the text, whatever the text holds.
std::string LuaString(std::string_view text) {
    std::string literal = "\"";
    for (const char c : text) {
        // Where char is signed, a byte of a UTF-8 sequence is negative and would pass for a
        // control character below 0x20; as unsigned it is 0x80 or more and is copied unchanged.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            literal += '\\';
            literal += c;
        } else if (c == '\n') {
            literal += "\\n";
        } else if (byte < 0x20 || byte == 0x7F) {
            // Decimal escapes, three digits so that a digit after them cannot join them.
            literal += fmt::format("\\{:03}", byte);
        } else {
            literal += c;
        }
    }
    return literal + "\"";
}

/// Two quotes for a blank text, else the text as a Lua string.
std::string TextValue(std::string_view text) {
    return TrimWhitespace(text).empty() ? "\"\"" : LuaString(text);
}

/// A finite decimal number stays a number key; anything else is quoted.
std::string Key(std::string_view text) {
    // Blanks around a number are dropped, but a quoted key keeps them: " 12 " gives 12, while " ab
    // " gives " ab " in quotes. A number too large for a double, such as 1e400, fails to parse and
    // is quoted too.
    const std::string_view trimmed = TrimWhitespace(text);
    double number = 0;
    const auto [end, error] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), number);
    // The parser also takes "nan" and "inf", which Lua would read as unknown names, not numbers.
    const bool isNumber =
        !trimmed.empty() && error == std::errc() && end == trimmed.data() + trimmed.size() && std::isfinite(number);
    return isNumber ? std::string(trimmed) : LuaString(text);
}

// Builds a Lua table from the pieces between separators and skips empty ones: "a||b" gives
// {"a","b"} and "|" gives {}. A piece of blanks is not empty, so it stays in the list as "".
std::string ListValue(std::string_view text) {
    std::string list = "{";
    bool first = true;
    for (const auto piece : std::views::split(text, kListSeparator)) {
        const std::string_view element(piece.begin(), piece.end());
        if (element.empty()) continue;
        if (!std::exchange(first, false)) list += ",";
        list += TextValue(element);
    }
    return list + "}";
}

/// What a sheet's name gives its file, which must stay in the output folder.
bool IsPlainFileName(std::string_view name) {
    // Rejecting both separators is enough to stay in the folder, since the caller appends
    // "Info.lua": even ".." becomes the ordinary name "..Info.lua".
    return name.find_first_of("/\\") == std::string_view::npos &&
           std::ranges::none_of(name, [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

/// The names that the export takes for workbooks; what a file holds is the reader's to judge.
bool IsWorkbookName(const fs::path& workbook) {
    const std::string extension = ToLower(workbook.extension().string());
    return extension == ".bytes" || extension == ".xls";
}

// Gives nothing both for a name with another extension, without a message, and for a workbook that
// the reader refuses with a `std::runtime_error`, whose text is reported.
std::optional<std::vector<xlsx::Worksheet>> ReadSheets(const fs::path& workbook) {
    if (!IsWorkbookName(workbook)) return std::nullopt;
    console::Info("{}", workbook.filename().string());
    try {
        return xlsx::ReadWorkbook(workbook);
    } catch (const std::runtime_error& error) {
        console::Error("{}", error.what());
        return std::nullopt;
    }
}

// A sheet that cannot be named or written is reported and the loop goes on with the next; the
// result does not count such sheets.
bool Export(const std::vector<xlsx::Worksheet>& sheets, const fs::path& folder) {
    std::error_code error;
    // The error is not looked at here: if the folder could not be made, the writes below fail and
    // are reported by file.
    fs::create_directories(folder, error);
    for (const xlsx::Worksheet& sheet : sheets) {
        const std::optional<std::string> name = XlsTransfer::GetSheetName(sheet);
        if (!name) continue;
        // Drops the "#", which `GetSheetName` guarantees is there, so "#Lang" is written to
        // "LangInfo.lua".
        const std::string rest = name->substr(1);
        if (!IsPlainFileName(rest)) {
            console::Error("sheet \"{}\" is not named as a file can be, and is left out", *name);
            continue;
        }
        console::Info("lua file:{}", rest);
        if (!WriteFileAtomically(folder / (rest + "Info.lua"), XlsTransfer::GenLuaFile(sheet))) {
            console::Error("cannot write {}", (folder / (rest + "Info.lua")).string());
        }
    }
    return true;
}

}  // namespace

namespace XlsTransfer {

int32_t GetSheetColoumns(const xlsx::Worksheet& sheet) {
    return sheet.usedColumns;
}

int32_t GetSheetRows(const xlsx::Worksheet& sheet) {
    return sheet.usedRows;
}

// The name is trimmed before the test, so " #Lang " counts as marked and comes back as "#Lang".
std::optional<std::string> GetSheetName(const xlsx::Worksheet& sheet) {
    std::string name = Trimmed(sheet.name);
    if (!name.starts_with('#')) return std::nullopt;
    return name;
}

// Reads the top three cells of each used column. The entries keep the sheet's order and `index`
// equals the position in the list, which `GenLuaFile` relies on when it places commas.
std::vector<ColoumnDesc> GetColoumnDesc(const xlsx::Worksheet& sheet) {
    std::vector<ColoumnDesc> columns;
    for (int32_t column = 0; column < GetSheetColoumns(sheet); ++column) {
        ColoumnDesc& desc = columns.emplace_back();
        desc.index = column;
        desc.comment = Trimmed(Cell(sheet, column, 0));
        std::string type = Trimmed(Cell(sheet, column, 1));
        desc.isArray = type.find("[]") != std::string::npos;
        // The array mark must be noted before this loop, which removes it wherever it occurs and
        // searches again from the start after each removal.
        for (size_t at; (at = type.find("[]")) != std::string::npos;) type.erase(at, 2);
        // The prefix is matched in any case but cut from the text as written: "Struct-Item[]" has
        // become "Struct-Item" by now and ends as "Item".
        if (ToLower(type).starts_with(kStructPrefix)) type.erase(0, kStructPrefix.size());
        desc.typeStr = std::move(type);
        desc.name = Trimmed(Cell(sheet, column, 2));
    }
    return columns;
}

// Writes the notice, an empty table, one assignment per complete row and the closing return. With
// no columns it gives the notice alone. Rows with the same key become repeated assignments, of
// which Lua keeps the last.
std::string GenLuaFile(const xlsx::Worksheet& sheet) {
    std::string text(kNotice);
    const std::vector<ColoumnDesc> columns = GetColoumnDesc(sheet);
    if (columns.empty()) {
        console::Error("null == coloumnDesc:False");
        console::Error("coloumnDesc.Count:0");
        return text;
    }
    text += "local data = {}";
    for (int32_t row = 1; row < GetSheetRows(sheet); ++row) {
        std::string record;
        bool complete = true;
        for (const ColoumnDesc& column : columns) {
            const std::string value = Cell(sheet, column.index, row);
            // One empty cell drops the whole row, so a record is gathered apart and joined to the
            // text only when complete. A cell of blanks is not empty: it is kept and written as
            // "".
            if (value.empty()) {
                complete = false;
                break;
            }
            const size_t place = static_cast<size_t>(column.index);
            if (column.isArray) {
                record += ListValue(value);
            } else if (place == 0) {
                record += "data[" + Key(value) + "] = {";
            } else if (place <= std::size(kLanguages)) {
                // Places 1 to 3 take the names at 0 to 2 and later columns are written without a
                // name. The cells 7, a, b, c give data[7] = {zh_CN = "a",en_US = "b",zh_TW = "c"}.
                record += std::string(kLanguages[place - 1]) + " = " + TextValue(value);
            } else {
                record += TextValue(value);
            }
            // No comma follows the key, which has just opened the brace, nor the last column.
            if (place != 0 && place + 1 != columns.size()) record += ",";
        }
        if (complete) text += "\n" + record + "}";
    }
    // Lua needs no line break between the last brace and `return`.
    return text + "return data";
}

}  // namespace XlsTransfer

namespace FileExporter {

bool ExportAllLuaFile(const fs::path& workbook, const fs::path& folder) {
    // The folder is emptied only once there is something to put in it.
    const std::optional<std::vector<xlsx::Worksheet>> sheets = ReadSheets(workbook);
    if (!sheets) return false;
    ClearDirectory(folder);
    return Export(*sheets, folder);
}

// Files already in the folder stay, apart from those written again under the same name.
bool ExportSingleLuaFile(const fs::path& workbook, const fs::path& folder) {
    const std::optional<std::vector<xlsx::Worksheet>> sheets = ReadSheets(workbook);
    return sheets && Export(*sheets, folder);
}

void ClearDirectory(const fs::path& folder) {
    std::error_code error;
    if (!fs::is_directory(folder, error)) return;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        // Each entry has its own error code, so one that cannot be deleted does not keep the
        // others from being tried.
        std::error_code failure;
        if (entry.is_directory(failure)) {
            fs::remove_all(entry.path(), failure);
            if (failure) console::Error("警告：目录删除失败 {}", failure.message());
        } else {
            fs::remove(entry.path(), failure);
            if (failure) console::Error("警告：文件删除失败 {}", failure.message());
        }
    }
}

std::string ReadFile(const fs::path& path) {
    const std::optional<std::string> text = ReadTextFile(path);
    // A file that cannot be read counts as an empty one and so ends at the default below.
    const std::string_view content = text ? std::string_view(*text) : std::string_view();
    std::string_view first = content.substr(0, content.find('\n'));
    // The line was cut at '\n', so a Windows line ending leaves a '\r' that would spoil the exact
    // comparison.
    if (first.ends_with('\r')) first.remove_suffix(1);
    for (const char* code : {"zh_CN", "zh_TW", "en_US"}) {
        if (first == code) return code;
    }
    return "zh_CN";
}

}  // namespace FileExporter
}  // namespace qv
