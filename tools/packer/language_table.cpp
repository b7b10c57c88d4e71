/*
 * Merges two CSV language tables by matching rows on context and source text, and columns on their
 * header names. Both texts are parsed, one joint header is made, the held rows are filled from the
 * saved ones, and translated rows that only the saved table has are added at the end.
 */
#include "packer/language_table.h"

#include <map>
#include <utility>

#include "app/i18n/csv_tool.h"
#include "packer/source_error.h"

namespace qv::packer {
namespace {

/// Key, context, script and source text come before the languages' columns.
constexpr size_t kContext = 1, kSource = 3, kLanguagesStart = 4;

TextRows Read(std::string_view text, std::string_view which) {
    try {
        TextRows rows = CSVTool::ReadBytes(text);
        if (rows.empty() || rows[0].size() < kLanguagesStart) throw CsvFormatError("it has no header");
        return rows;
    } catch (const std::exception& error) {
        throw SourceError("languages.csv", std::string(which) + " is no language table: " + error.what());
    }
}

// A row may be shorter than the header, and a column that a table lacks has index SIZE_MAX; both
// read as empty.
std::string Cell(const std::vector<std::string>& row, size_t index) {
    return index < row.size() ? row[index] : std::string();
}

}  // namespace

std::string MergeLanguageTables(std::string_view held, std::string_view saved) {
    const TextRows old = Read(held, "the folder's");
    const TextRows now = Read(saved, "the saved");
    // The saved columns come first: with languages en, de saved and en, fr held, the header ends
    // in en, de, fr.
    std::vector<std::string> header = now[0];
    for (const std::string& column : old[0]) {
        if (std::ranges::find(header, column) == header.end()) header.push_back(column);
    }
    const auto columnsOf = [&](const std::vector<std::string>& from) {
        std::vector<size_t> columns;
        for (const std::string& name : header) {
            const auto found = std::ranges::find(from, name);
            columns.push_back(found == from.end() ? SIZE_MAX : static_cast<size_t>(found - from.begin()));
        }
        return columns;
    };
    const std::vector<size_t> oldColumns = columnsOf(old[0]), newColumns = columnsOf(now[0]);
    const auto key = [](const std::vector<std::string>& row) {
        return std::pair(Cell(row, kContext), Cell(row, kSource));
    };
    std::map<std::pair<std::string, std::string>, const std::vector<std::string>*> savedRows;
    // Of saved rows with equal keys, try_emplace keeps the first.
    for (size_t i = 1; i < now.size(); ++i) savedRows.try_emplace(key(now[i]), &now[i]);

    TextRows merged{header};
    std::map<std::pair<std::string, std::string>, bool> kept;
    for (size_t i = 1; i < old.size(); ++i) {
        const auto found = savedRows.find(key(old[i]));
        std::vector<std::string>& row = merged.emplace_back();
        for (size_t c = 0; c < header.size(); ++c) {
            const std::string fresh = found == savedRows.end() ? "" : Cell(*found->second, newColumns[c]);
            // An empty saved cell does not erase: a held "Hallo" stays when the saved cell is
            // blank.
            row.push_back(fresh.empty() ? Cell(old[i], oldColumns[c]) : fresh);
        }
        kept[key(old[i])] = true;
    }
    for (size_t i = 1; i < now.size(); ++i) {
        if (kept.contains(key(now[i]))) continue;
        std::vector<std::string> row;
        bool translated = false;
        for (size_t c = 0; c < header.size(); ++c) {
            row.push_back(Cell(now[i], newColumns[c]));
            translated = translated || (c >= kLanguagesStart && !row.back().empty());
        }
        if (!translated) continue;
        // Marked here too, so a second saved row with the same key is not added again. An
        // untranslated row is skipped unmarked, so a translated one with its key can still get in
        // later.
        kept[key(now[i])] = true;
        merged.push_back(std::move(row));
    }
    // The same cells as before leave the file as its author wrote it, line ends and all.
    const auto padded = [&](const TextRows& rows) {
        TextRows result = rows;
        // Short rows are filled up with empty cells so that they compare equal. resize can also
        // cut, which is why the held header's width is tested apart.
        for (auto& row : result) row.resize(header.size());
        return result;
    };
    if (padded(merged) == padded(old) && old[0].size() == header.size()) return std::string(held);
    return CSVTool::FileText(merged);
}

}  // namespace qv::packer
