/*
 * Turns marked-up UTF-8 into code points and, in step with them, an index for each into a table of
 * distinct styles. One pass alternates between runs of plain text and tags. A tag that is
 * understood changes the current style and is dropped from the output, while anything else stays
 * in the text as written. Open tags form a stack, so they must close in reverse order, and one
 * left open lasts to the end.
 */
#include "engine/ui/rich_text.h"

#include <algorithm>
#include <charconv>

#include "engine/base/unicode.h"

namespace qv::ui {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The whole text must be a number: "12px" fails because parsing stops before the end. from_chars
// also reads "inf" and "nan", which the finite check turns away.
std::optional<float> ParseNumber(std::string_view text) {
    float value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

enum class TagKind { Bold, Italic, Color, Size };

struct OpenTag {
    TagKind kind;
    // The complete style in force before the tag, which closing it brings back.
    TextStyle before;
};

}  // namespace

// Names match in lower case only, while hex digits may be in either case.
std::optional<Color> ParseColorName(std::string_view text) {
    static constexpr std::pair<std::string_view, Color> kNames[] = {
        {"black", {0, 0, 0}},         {"white", {1, 1, 1}},
        {"red", {1, 0, 0}},           {"green", {0, 0.5f, 0}},
        {"lime", {0, 1, 0}},          {"blue", {0, 0, 1}},
        {"yellow", {1, 1, 0}},        {"cyan", {0, 1, 1}},
        {"magenta", {1, 0, 1}},       {"grey", {0.5f, 0.5f, 0.5f}},
        {"gray", {0.5f, 0.5f, 0.5f}}, {"orange", {1, 0.65f, 0}},
        {"purple", {0.5f, 0, 0.5f}},  {"brown", {0.65f, 0.16f, 0.16f}},
    };
    for (const auto& [name, color] : kNames) {
        if (text == name) return color;
    }
    if (text.empty() || text.front() != '#') {
        return std::nullopt;
    }
    text.remove_prefix(1);
    // Checked before any channel is read, since HexDigit's -1 would otherwise enter the sums. A
    // lone "#" passes here and fails on its length below.
    if (std::any_of(text.begin(), text.end(), [](char c) { return HexDigit(c) < 0; })) {
        return std::nullopt;
    }
    const auto channel = [&](size_t at, size_t digits) {
        // A single digit counts as if doubled: in "#f80" the 8 gives 8 * 17 = 136, the same as
        // "88".
        const int value = digits == 1 ? HexDigit(text[at]) * 17 : HexDigit(text[at]) * 16 + HexDigit(text[at + 1]);
        return static_cast<float>(value) / 255;
    };
    switch (text.size()) {
        case 3: return Color{channel(0, 1), channel(1, 1), channel(2, 1)};
        case 6: return Color{channel(0, 2), channel(2, 2), channel(4, 2)};
        case 8: return Color{channel(0, 2), channel(2, 2), channel(4, 2), channel(6, 2)};
        default: return std::nullopt;
    }
}

RichText ParseRichText(std::string_view utf8, bool richText, bool ignoreColorTags) {
    RichText result;
    // Entry 0 is the default style, used by text outside all tags.
    result.styles.emplace_back();
    TextStyle style;
    uint16_t styleIndex = 0;
    std::vector<OpenTag> open;
    // Points styleIndex at the current style, adding it to the table only if no equal one is
    // there. Once the table holds UINT16_MAX entries, further new styles fall back to entry 0 so
    // that the index still fits.
    const auto useStyle = [&] {
        const auto found = std::find(result.styles.begin(), result.styles.end(), style);
        styleIndex = static_cast<uint16_t>(found - result.styles.begin());
        if (found == result.styles.end() && result.styles.size() < UINT16_MAX) {
            result.styles.push_back(style);
        } else if (found == result.styles.end()) {
            styleIndex = 0;
        }
    };
    const auto append = [&](std::string_view text) {
        while (!text.empty()) {
            result.codePoints.push_back(TakeCodePoint(text));
            result.styleOf.push_back(styleIndex);
        }
    };
    while (!utf8.empty()) {
        const size_t close = richText && utf8.front() == '<' ? utf8.find('>') : std::string_view::npos;
        if (close == std::string_view::npos) {
            // Up to the next tag.
            const size_t next = richText ? utf8.find('<', 1) : std::string_view::npos;
            append(utf8.substr(0, next));
            utf8.remove_prefix(next == std::string_view::npos ? utf8.size() : next);
            continue;
        }
        const std::string_view tag = utf8.substr(1, close - 1);
        const bool closing = !tag.empty() && tag.front() == '/';
        const std::string_view body = closing ? tag.substr(1) : tag;
        const size_t equals = body.find('=');
        const std::string_view name = body.substr(0, equals);
        const std::string_view value = equals == std::string_view::npos ? "" : body.substr(equals + 1);
        std::optional<TagKind> kind;
        if (name == "b") kind = TagKind::Bold;
        if (name == "i") kind = TagKind::Italic;
        if (name == "color") kind = TagKind::Color;
        if (name == "size") kind = TagKind::Size;
        bool taken = false;
        // Only the innermost open tag can close: in "<b><i>x</b>" the "</b>" stays as text.
        if (kind && closing && value.empty() && !open.empty() && open.back().kind == *kind) {
            style = open.back().before;
            open.pop_back();
            taken = true;
        } else if (kind && !closing) {
            TextStyle next = style;
            if (*kind == TagKind::Bold && value.empty()) {
                next.bold = true;
                taken = true;
            } else if (*kind == TagKind::Italic && value.empty()) {
                next.italic = true;
                taken = true;
            } else if (*kind == TagKind::Color) {
                const std::optional<Color> color = ParseColorName(value);
                // A valid colour is consumed even when colours are ignored, so that its closing
                // tag finds a match on the stack.
                taken = color.has_value();
                if (color && !ignoreColorTags) {
                    next.color = color;
                }
            } else if (*kind == TagKind::Size && !value.empty()) {
                const bool percent = value.back() == '%';
                const auto number = ParseNumber(percent ? value.substr(0, value.size() - 1) : value);
                taken = number && *number > 0;
                if (taken && percent) {
                    // Percentages multiply when nested, so 50% inside 50% gives a scale of 0.25.
                    // An absolute size starts again from a scale of 1.
                    next.sizeScale *= *number / 100;
                } else if (taken) {
                    next.size = *number;
                    next.sizeScale = 1;
                }
            }
            if (taken) {
                open.push_back({*kind, style});
                style = next;
            }
        }
        if (taken) {
            useStyle();
            utf8.remove_prefix(close + 1);
        } else {
            // Only the '<' becomes text and the rest is scanned again, so in "a<x<b>" the "<b>"
            // still takes effect.
            append(utf8.substr(0, 1));
            utf8.remove_prefix(1);
        }
    }
    return result;
}

}  // namespace qv::ui
