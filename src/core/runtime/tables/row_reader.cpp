/*
 * Turns one line of a table into typed fields, cell by cell. RowReader::Next hands out the cells
 * in order, and ReadColumn passes them to a conversion in `cell` or, for text, copies them as they
 * stand. A conversion that cannot accept its cell ends in Refuse, whose DecodeError stops the line
 * partway, with the fields before that cell already set.
 */
#include "core/runtime/tables/row_reader.h"

#include <fmt/core.h>

#include <limits>

namespace qv::config {
namespace cell {
namespace {

std::vector<int32_t> ToNumbers(const std::vector<std::string_view>& pieces) {
    std::vector<int32_t> numbers;
    for (const std::string_view piece : pieces) numbers.push_back(Strict<int32_t>(piece));
    return numbers;
}

}  // namespace

void Refuse(std::string_view text, std::string_view expected) {
    throw DecodeError(fmt::format("\"{}\" is not {}", text, expected));
}

bool TrueOrFalse(std::string_view text) {
    if (const auto value = ParseBool(text)) {
        return *value;
    }
    Refuse(text, "True or False");
}

std::vector<int32_t> BarList(std::string_view text) {
    return ToNumbers(SplitNonEmpty(text, "|"));
}

std::vector<int32_t> BarListOrNone(std::string_view text) {
    // Only a cell that is exactly "-1" means none: "-1|3" still gives -1 and 3.
    return IsNotMinusOne(text) ? BarList(text) : std::vector<int32_t>{};
}

std::vector<int32_t> CommaList(std::string_view text) {
    return ToNumbers(SplitText(text, ","));
}

std::vector<std::string> CommaTexts(std::string_view text) {
    const auto pieces = SplitText(text, ",");
    return {pieces.begin(), pieces.end()};
}

Color ByteColor(std::string_view text) {
    const auto pieces = SplitText(text, ",");
    // Pieces after the fourth are ignored, even if they are not numbers.
    if (pieces.size() < 4) {
        Refuse(text, "four bytes");
    }
    const auto channel = [&](size_t index) { return Strict<uint8_t>(pieces[index]); };
    return Color32{channel(0), channel(1), channel(2), channel(3)}.ToColor();
}

Vector3 HexColor(std::string_view text) {
    constexpr size_t kDigits = 6;
    uint32_t rgb = 0;
    // Parsing must consume all six digits: "FF80" fails on its length and "FF80G0" stops at the G.
    // Text after the sixth digit is ignored.
    if (text.size() < kDigits ||
        std::from_chars(text.data(), text.data() + kDigits, rgb, 16).ptr != text.data() + kDigits) {
        Refuse(text, "six hexadecimal digits");
    }
    // The cast keeps the low eight bits: "FF8000" gives 255, 128 and 0.
    const auto channel = [&](int shift) { return static_cast<uint8_t>(rgb >> shift); };
    return Color32{channel(16), channel(8), channel(0)}.ToColor().ToVector4().Xyz();
}

Vector2 Tiling(std::string_view text) {
    if (text.empty()) {
        return Vector2::One();
    }
    const auto pieces = SplitNonEmpty(text, "|");
    if (pieces.size() < 2) {
        Refuse(text, "two numbers");
    }
    return {Strict<float>(pieces[0]), Strict<float>(pieces[1])};
}

float UpperBound(std::string_view text) {
    return ParseNumber<float>(text).value_or(std::numeric_limits<float>::max());
}

float LowerBound(std::string_view text) {
    return ParseNumber<float>(text).value_or(std::numeric_limits<float>::lowest());
}

}  // namespace cell

const std::string_view* RowReader::Next() {
    // The position moves on even when the cell is missing. It counts from 0, so a line of two
    // cells that needs a third reports cell 2.
    const size_t index = position_++;
    if (index >= cells_.size() && !restOptional_) {
        throw DecodeError(fmt::format("cell {} is missing", index));
    }
    return index < cells_.size() ? &cells_[index] : nullptr;
}

void RowReader::ReadColumn(std::string& field) {
    if (const std::string_view* text = Next()) {
        field = *text;
    }
}

}  // namespace qv::config
