#pragma once

#include <charconv>
#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Byte-wise text handling that does not depend on the locale. Letter case and white space are those of ASCII.
namespace qv {

std::string_view TrimWhitespace(std::string_view text);
std::string ToLower(std::string_view text);
std::string ToUpper(std::string_view text);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

inline bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

/// Views of `text`: n separators give n + 1 pieces, empty ones included. An empty separator splits nothing.
std::vector<std::string_view> SplitText(std::string_view text, std::string_view separator);

/// Like SplitText, without the empty pieces.
std::vector<std::string_view> SplitNonEmpty(std::string_view text, std::string_view separator);

/// Views of the lines, which end with LF, CR LF or CR. A final line end starts no further line.
std::vector<std::string_view> SplitLines(std::string_view text);

/// Replaces each occurrence once, from left to right.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

/// Percent-escapes every byte but ASCII letters, digits and "-._~", so that the text stays one path segment or value.
std::string PercentEncode(std::string_view text);
/// Undoes percent escapes, and reads "+" as a blank. A malformed escape stays as it is.
std::string UrlDecode(std::string_view text);

namespace detail {
/// Drops the white space around a number and a leading plus sign, neither of which std::from_chars accepts.
std::string_view BareNumber(std::string_view text);
}  // namespace detail

/// A decimal number that fits the type, with an optional sign and white space around it. Floating-point numbers may
/// have a fraction and an exponent, or be "Infinity" or "NaN".
template <class Number>
    requires std::integral<Number> || std::floating_point<Number>
std::optional<Number> ParseNumber(std::string_view text) {
    text = detail::BareNumber(text);
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} && end == text.data() + text.size() ? std::optional{value} : std::nullopt;
}

/// "True" or "False" in any letter case, with optional white space around it.
std::optional<bool> ParseBool(std::string_view text);

/// The spelling of booleans in stored and shown texts.
constexpr std::string_view BoolText(bool value) {
    return value ? "True" : "False";
}

}  // namespace qv
