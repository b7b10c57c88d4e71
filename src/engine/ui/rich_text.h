#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/color.h"

namespace qv::ui {

/// How a stretch of text is drawn, as its tags say.
struct TextStyle {
    bool bold = false;
    bool italic = false;
    std::optional<Color> color;  ///< None draws in the text's colour.
    float size = 0;              ///< In pixels; 0 takes the text's size.
    float sizeScale = 1;         ///< For sizes given in percent.

    bool operator==(const TextStyle&) const = default;
};

/// A text with its tags taken out: the code points to draw and the style of each.
struct RichText {
    std::u32string codePoints;
    std::vector<uint16_t> styleOf;  ///< One for each code point: an index into `styles`.
    std::vector<TextStyle> styles;
};

/// Reads the tags <b>, <i>, <color=#RRGGBB[AA]> or <color=name>, <size=N> and <size=N%>, each closed by its </...>.
/// A tag that is not one of these, or not closed in the right order, shows as written. With `richText` off every tag
/// shows as written; with `ignoreColorTags` colour tags are taken out and change nothing.
RichText ParseRichText(std::string_view utf8, bool richText, bool ignoreColorTags);

/// "#RGB", "#RRGGBB", "#RRGGBBAA" or one of the usual colour names.
std::optional<Color> ParseColorName(std::string_view text);

}  // namespace qv::ui
