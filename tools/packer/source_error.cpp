/*
 * Ends messages about unknown names with a suggestion, taking the nearest known name by edit
 * distance without regard to case.
 */
#include "packer/source_error.h"

#include <fmt/format.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "engine/base/text.h"

namespace qv::packer {
namespace {

constexpr size_t kMostTypos = 2;

size_t EditDistance(std::string_view a, std::string_view b) {
    std::vector<size_t> row(b.size() + 1);
    std::iota(row.begin(), row.end(), 0);
    for (const char letter : a) {
        size_t diagonal = row[0]++;
        for (size_t i = 1; i < row.size(); ++i) {
            // `diagonal` holds the cell up and to the left from before this row overwrote it, so
            // one row is enough. For "prat" and "part" two letters differ in place, so the result
            // is 2, still within kMostTypos.
            diagonal = std::exchange(row[i], std::min({row[i] + 1, row[i - 1] + 1, diagonal + (letter != b[i - 1])}));
        }
    }
    return row.back();
}

}  // namespace

std::string Suggestion(std::string_view unknown, std::span<const std::string> known) {
    if (known.empty()) return "there are none";
    const auto typos = [&](const std::string& name) { return EditDistance(ToLower(unknown), ToLower(name)); };
    const std::string& nearest = *std::ranges::min_element(known, {}, typos);
    if (typos(nearest) <= kMostTypos) return fmt::format("did you mean \"{}\"?", nearest);
    return fmt::format("expected one of {}", fmt::join(known, ", "));
}

}  // namespace qv::packer
