#include "core/runtime/tables/config_mgr.h"

#include <fmt/core.h>

#include "engine/base/decode_error.h"
#include "engine/base/text.h"
#include "engine/base/unicode.h"
#include "engine/io/files.h"
#include "engine/io/folders.h"

namespace qv::ConfigMgr {
namespace {

constexpr size_t kHeaderLines = 2;

uint32_t generation = 1;

std::filesystem::path& ChosenFolder() {
    static std::filesystem::path folder;
    return folder;
}

}  // namespace

// Scripts choose table names too.
std::optional<std::string> LoadText(std::string_view tableName) {
    const auto folder = ChosenFolder().empty() ? ContentFolder() / "tables" : ChosenFolder();
    const auto path = SafeJoin(folder, fmt::format("{}.tsv", tableName));
    const auto bytes = path ? ReadFile(*path) : std::nullopt;
    return bytes ? std::optional{DecodeTextFile(AsText(*bytes))} : std::nullopt;
}

void SetFolder(std::filesystem::path folder) {
    ChosenFolder() = std::move(folder);
    ++generation;
}

std::vector<std::string> GetTabLines(std::string_view tableName) {
    std::vector<std::string> lines;
    if (!detail::ForEachLine(tableName, [&](std::string_view line) { lines.emplace_back(line); })) {
        throw std::runtime_error(fmt::format("there is no table \"{}\"", tableName));
    }
    lines.erase(std::ranges::find_if(lines, [](const std::string& line) { return line.starts_with('\t'); }),
                lines.end());
    return lines;
}

uint32_t detail::Generation() {
    return generation;
}

bool detail::ForEachLine(std::string_view tableName, const std::function<void(std::string_view)>& visit) {
    const auto text = LoadText(tableName);
    if (!text) {
        return false;
    }
    ForEachLineOf(*text, tableName, visit);
    return true;
}

void detail::ForEachLineOf(std::string_view text, std::string_view tableName,
                           const std::function<void(std::string_view)>& visit) {
    const auto lines = SplitLines(text);
    for (size_t i = kHeaderLines; i < lines.size() && !lines[i].empty() && lines[i].front() != '\0'; ++i) {
        try {
            visit(lines[i]);
        } catch (const DecodeError& error) {
            throw DecodeError(fmt::format("table {}, line {}: {}", tableName, i + 1, error.what()));
        }
    }
}

}  // namespace qv::ConfigMgr
