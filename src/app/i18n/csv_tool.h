#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

/// Rows of text cells, as both forms of a language table hold them.
using TextRows = std::vector<std::vector<std::string>>;

/// A CSV text that cannot be read.
class CsvFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The CSV dialect of language tables: comma-separated, lines ended by CR LF, UTF-8 with a byte-order mark. A cell
/// that could not be read back as it stands (one holding a comma, a line break or a leading double quote) is quoted,
/// and a quoted cell may span lines.
namespace CSVTool {

inline constexpr char _csvSeparator = ',';
/// Whether cells are trimmed when read.
inline constexpr bool _trimColumns = false;
/// How many leading cells decide whether a row is blank.
inline constexpr size_t _colNum = 6;

std::string GetCSVFormat(std::string_view cell);
/// The cells joined by the separator, ending in CR LF.
std::string GetCSVFormatLine(const std::vector<std::string>& cells);
std::string GetCSVString(const TextRows& rows);

/// The whole file as written: the byte-order mark, then every line.
std::string FileText(const TextRows& rows);
/// Replaces the file; false, with a log line, if it cannot be written.
bool Write(const std::filesystem::path& path, const TextRows& rows);
/// The rows that are not blank. Throws std::runtime_error when the file cannot be read, and CsvFormatError when its
/// text is malformed.
TextRows Read(const std::filesystem::path& path);
/// The same for a text already decoded.
TextRows ReadText(std::string_view text);
/// The same for a file's bytes, decoded as Read decodes them.
TextRows ReadBytes(std::string_view bytes);

/// The cells of one line, which has no line end of its own outside quotes. Throws CsvFormatError.
std::vector<std::string> ParseLine(std::string_view line);
/// None of the first `_colNum` cells holds anything but white space.
bool IsRowDataNull(const std::vector<std::string>& cells);
/// Logs every cell on a line of its own.
void Debug(const TextRows& rows);

}  // namespace CSVTool

}  // namespace qv
