#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/decode_error.h"
#include "engine/base/text.h"
#include "engine/math/color.h"

/// Makes a struct the row type of content/tables/<Name>.tsv. The columns follow in order, starting with the entry id.
/// A column is a field, `As(field, conversion)`, `Skip{count}`, or the mark `kRestOptional`.
#define QV_TABLE_ROW(Name, entry, ...)                          \
    static constexpr std::string_view kTable = #Name;           \
    int32_t GetEntry() const {                                  \
        return entry;                                           \
    }                                                           \
    void Deserialize(std::string_view line) {                   \
        ::qv::config::RowReader(line).Read(entry, __VA_ARGS__); \
    }

/// The row types of the configuration tables.
namespace qv::config {

/// Conversions of a cell's text. Those that can fail throw DecodeError.
namespace cell {

[[noreturn]] void Refuse(std::string_view text, std::string_view expected);

template <class Number>
Number Strict(std::string_view text) {
    if (const auto number = ParseNumber<Number>(text)) {
        return *number;
    }
    Refuse(text, "a number of its column's type");
}

/// 0 for anything but a number.
template <class Number>
Number Tolerant(std::string_view text) {
    return ParseNumber<Number>(text).value_or(0);
}

/// A cell that says true or false; anything else is refused.
bool TrueOrFalse(std::string_view text);
inline bool IsOne(std::string_view text) {
    return Strict<int32_t>(text) == 1;
}
inline bool IsCapitalTrue(std::string_view text) {
    return text == "TRUE";
}
inline bool IsNotMinusOne(std::string_view text) {
    return text != "-1";
}

/// "3||7" is 3 and 7.
std::vector<int32_t> BarList(std::string_view text);

/// Like BarList, but "-1" is the empty list.
std::vector<int32_t> BarListOrNone(std::string_view text);

/// "3,7"; no piece may be empty.
std::vector<int32_t> CommaList(std::string_view text);
/// The texts between the commas of a cell.
std::vector<std::string> CommaTexts(std::string_view text);

/// "255,128,0,255"
Color ByteColor(std::string_view text);

/// "FF8000", as red, green and blue in [0, 1].
Vector3 HexColor(std::string_view text);

/// "2|3"; an empty cell is (1, 1).
Vector2 Tiling(std::string_view text);

/// A number, or else the largest or the lowest float.
float UpperBound(std::string_view text);
float LowerBound(std::string_view text);

}  // namespace cell

/// Columns that are not read. They need not be present unless a later one is needed.
struct Skip {
    size_t count = 1;
};

/// The line may end anywhere after this mark; the remaining fields then keep their defaults.
struct RestOptional {};
inline constexpr RestOptional kRestOptional;

template <class Field>
struct ConvertedColumn {
    Field& field;
    Field (*convert)(std::string_view);
};

template <class Field>
ConvertedColumn<Field> As(Field& field, Field (*convert)(std::string_view)) {
    return {field, convert};
}

/// Reads the tab-separated cells of one line into fields. Throws DecodeError on a bad or a missing cell.
class RowReader {
public:
    explicit RowReader(std::string_view line) : cells_(SplitText(line, "\t")) {}

    template <class... Columns>
    void Read(Columns&&... columns) {
        (ReadColumn(columns), ...);
    }

    size_t CellsLeft() const { return position_ < cells_.size() ? cells_.size() - position_ : 0; }

private:
    /// The next cell; null if it is missing and may be.
    const std::string_view* Next();

    template <class Field>
    void ReadColumn(ConvertedColumn<Field> column) {
        if (const std::string_view* text = Next()) {
            column.field = column.convert(*text);
        }
    }

    template <class Number>
        requires std::is_arithmetic_v<Number>
    void ReadColumn(Number& field) {
        ReadColumn(As(field, cell::Strict<Number>));
    }

    void ReadColumn(bool& field) { ReadColumn(As(field, cell::TrueOrFalse)); }
    void ReadColumn(std::string& field);
    void ReadColumn(Skip skip) { position_ += skip.count; }
    void ReadColumn(RestOptional) { restOptional_ = true; }

    std::vector<std::string_view> cells_;
    size_t position_ = 0;
    bool restOptional_ = false;
};

}  // namespace qv::config
