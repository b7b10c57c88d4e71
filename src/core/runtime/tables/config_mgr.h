#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

/// The configuration tables of content/tables, each read when it is first asked for. Main thread only.
///
/// A missing table is empty and is looked for again on the next request. A malformed one throws DecodeError on every
/// request. Of rows with the same entry id the first wins.
namespace qv::ConfigMgr {

/// Reads tables from another folder from now on, or from the content folder again if `folder` is empty. Tables are
/// loaded afresh, so rows that were handed out earlier must not be used.
void SetFolder(std::filesystem::path folder);

/// A table's data lines for callers that split them themselves; a line that starts with a tab ends them. Throws
/// std::runtime_error if there is no such table.
std::vector<std::string> GetTabLines(std::string_view tableName);

/// A table's whole text, its byte-order mark honoured; nothing if there is no such table.
std::optional<std::string> LoadText(std::string_view tableName);

namespace detail {

/// Changes with the folder; never 0.
uint32_t Generation();

/// False if there is no such table.
bool ForEachLine(std::string_view tableName, const std::function<void(std::string_view)>& visit);

/// The data lines of a table's text; `tableName` names it in a DecodeError.
void ForEachLineOf(std::string_view text, std::string_view tableName,
                   const std::function<void(std::string_view)>& visit);

template <class Row>
struct Table {
    std::vector<Row> rows;
    std::unordered_map<int32_t, size_t> indexByEntry;
    uint32_t generation = 0;

    void Add(std::string_view line) {
        Row row;
        row.Deserialize(line);
        if (indexByEntry.try_emplace(row.GetEntry(), rows.size()).second) {
            rows.push_back(std::move(row));
        }
    }

    static const Table& Get() {
        static Table table;
        if (table.generation != Generation()) {
            Table loaded;
            if (ForEachLine(Row::kTable, [&](std::string_view line) { loaded.Add(line); })) {
                loaded.generation = Generation();
            }
            table = std::move(loaded);
        }
        return table;
    }
};

}  // namespace detail

/// The rows of a table's text that is in memory already, in file order, duplicates and all. Throws DecodeError for a
/// malformed line.
template <class Row>
std::vector<Row> LoadDataArrayFromMemery(std::string_view text) {
    std::vector<Row> rows;
    detail::ForEachLineOf(text, Row::kTable, [&](std::string_view line) {
        Row& row = rows.emplace_back();
        row.Deserialize(line);
    });
    return rows;
}

/// The rows in file order.
template <class Row>
const std::vector<Row>& GetList() {
    return detail::Table<Row>::Get().rows;
}

/// Null if there is no such row.
template <class Row>
const Row* GetByEntry(int32_t id) {
    const auto& table = detail::Table<Row>::Get();
    const auto found = table.indexByEntry.find(id);
    return found == table.indexByEntry.end() ? nullptr : &table.rows[found->second];
}

/// The first row that matches, or null.
template <class Row, class Predicate>
const Row* Find(Predicate matches) {
    for (const Row& row : GetList<Row>()) {
        if (matches(row)) {
            return &row;
        }
    }
    return nullptr;
}

}  // namespace qv::ConfigMgr

namespace qv::CoreFunction {

using ConfigMgr::GetTabLines;

}  // namespace qv::CoreFunction
