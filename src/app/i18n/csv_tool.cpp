/*
 * Converts rows of cells to CSV text and back. Writing quotes each cell as needed, joins the cells
 * into lines and puts the byte-order mark in front. Reading decodes the bytes, cuts the text into
 * rows with SplitRows, parses each with ParseLine and drops the blank ones. SplitRows and
 * ParseLine must agree that a quote opens a quoted cell only as its first character; a change to
 * one needs the same change in the other.
 */
#include "app/i18n/csv_tool.h"

#include "app/i18n/text_rules.h"
#include "core/runtime/log_service.h"
#include "engine/base/text.h"
#include "engine/base/unicode.h"
#include "engine/io/files.h"

namespace qv::CSVTool {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool NeedsQuotes(std::string_view cell) {
    // A quote further inside needs no quoting, since ParseLine takes it literally once a cell has
    // begun without one: a"b is written as it stands, while "a becomes """a".
    return cell.find_first_of(",\r\n") != std::string_view::npos || cell.starts_with('"');
}

/// The pieces between every CR LF pair, empty ones dropped.
void SplitAtEveryLineEnd(std::string_view text, std::vector<std::string_view>& rows) {
    for (size_t start = 0; start < text.size();) {
        // Without a further line end, find gives npos; the minimum clamps it to the text's size,
        // and the new start then ends the loop.
        const size_t end = std::min(text.find(kLineEnd, start), text.size());
        if (end > start) rows.push_back(text.substr(start, end - start));
        start = end + kLineEnd.size();
    }
}

/// The pieces between the CR LF pairs that stand outside quoted cells, empty ones dropped. It follows the quoting of
/// ParseLine so that a quoted cell keeps its line breaks; from a quote that is never closed on, every CR LF ends a
/// row, so that one stray quote costs no more than its own row.
std::vector<std::string_view> SplitRows(std::string_view text) {
    std::vector<std::string_view> rows;
    size_t start = 0;
    bool cellStart = true, quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c != '"') continue;
            // A doubled quote is one literal quote, so both characters are passed over and the
            // cell stays open.
            if (i + 1 < text.size() && text[i + 1] == '"') {
                ++i;
            } else {
                // `cellStart` stays false, so a later quote in the same cell cannot open it again.
                quoted = false;
            }
        } else if (c == '"' && cellStart) {
            quoted = true;
            cellStart = false;
        } else if (c == _csvSeparator) {
            cellStart = true;
        } else if (text.substr(i).starts_with(kLineEnd)) {
            if (i > start) rows.push_back(text.substr(start, i - start));
            start = i + kLineEnd.size();
            // Steps over the LF; the loop's own increment steps over the CR.
            ++i;
            cellStart = true;
        } else {
            cellStart = false;
        }
    }
    // The open quote has hidden every line end since `start`, so that stretch is cut again without
    // regard to quotes. For the lines a, "b and c the rows are a, then "b and c, instead of a and
    // one long row.
    if (quoted) {
        SplitAtEveryLineEnd(text.substr(start), rows);
    } else if (start < text.size()) {
        rows.push_back(text.substr(start));
    }
    return rows;
}

std::string Collected(std::string_view cell) {
    return std::string(_trimColumns ? TrimWhitespace(cell) : cell);
}

}  // namespace

std::string GetCSVFormat(std::string_view cell) {
    if (!NeedsQuotes(cell)) return std::string(cell);
    // Inner quotes are doubled so that ParseLine does not take them for the closing one.
    return "\"" + ReplaceAll(cell, "\"", "\"\"") + "\"";
}

std::string GetCSVFormatLine(const std::vector<std::string>& cells) {
    std::string line;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) line += _csvSeparator;
        line += GetCSVFormat(cells[i]);
    }
    return line.append(kLineEnd);
}

std::string GetCSVString(const TextRows& rows) {
    std::string text;
    for (const auto& row : rows) text += GetCSVFormatLine(row);
    return text;
}

std::string FileText(const TextRows& rows) {
    return std::string(kByteOrderMark) + GetCSVString(rows);
}

bool Write(const std::filesystem::path& path, const TextRows& rows) {
    return WriteFileAtomically(path, FileText(rows));
}

TextRows Read(const std::filesystem::path& path) {
    const std::optional<std::string> bytes = ReadTextFile(path);
    if (!bytes) throw std::runtime_error("cannot read " + path.string());
    return ReadBytes(*bytes);
}

TextRows ReadBytes(std::string_view bytes) {
    return ReadText(DecodeTextFile(bytes));
}

TextRows ReadText(std::string_view text) {
    TextRows rows;
    for (const std::string_view line : SplitRows(text)) {
        auto cells = ParseLine(line);
        if (!IsRowDataNull(cells)) rows.push_back(std::move(cells));
    }
    return rows;
}

// Reads the line character by character, where `started` means that the current cell has begun,
// `quoted` that it opened with a quote, and `tailOpen` that the line ended before its closing
// quote. For example a,"x,""y""" gives the two cells a and x,"y". A closing quote must be followed
// by a separator, another quote or the end of the line.
std::vector<std::string> ParseLine(std::string_view line) {
    if (line.empty()) return {"", ""};
    std::vector<std::string> cells;
    std::string cell;
    bool started = false, quoted = false, tailOpen = false;
    const auto endCell = [&] {
        cells.push_back(Collected(cell));
        cell.clear();
        started = quoted = tailOpen = false;
    };
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        const bool last = i + 1 == line.size();
        if (!started && c == '"') {
            started = quoted = true;
        } else if (!quoted) {
            started = true;
            if (c == _csvSeparator) {
                endCell();
            } else {
                cell += c;
            }
        } else if (last) {
            if (c == '"') {
                quoted = false;
            } else {
                cell += c;
                tailOpen = true;
            }
        } else if (c != '"') {
            cell += c;
        } else if (line[i + 1] == _csvSeparator) {
            // The closing quote and the separator after it are consumed together.
            endCell();
            ++i;
        } else if (line[i + 1] == '"') {
            cell += '"';
            ++i;
        } else {
            throw CsvFormatError("格式错误，错误的双引号转义");
        }
    }
    if (started) {
        // The line was cut inside this cell, so the line end that the cut removed is put back.
        if (tailOpen) cell.append(kLineEnd);
        cells.push_back(Collected(cell));
    } else {
        // The line ended on a separator, which leaves one more empty cell: "a," has two cells.
        cells.emplace_back();
    }
    return cells;
}

bool IsRowDataNull(const std::vector<std::string>& cells) {
    // Cells past the sixth are not looked at, so a row with text only in its seventh cell is
    // blank. A row without cells is blank as well.
    const size_t count = std::min(cells.size(), _colNum);
    for (size_t i = 0; i < count; ++i) {
        if (!i18n::IsBlank(cells[i])) return false;
    }
    return true;
}

void Debug(const TextRows& rows) {
    for (const auto& row : rows) {
        for (const auto& cell : row) LogService::Log(cell);
    }
}

}  // namespace qv::CSVTool
