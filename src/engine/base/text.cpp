/*
 * Trims, splits, converts and escapes text one byte at a time, so the bytes of a multi-byte UTF-8
 * character pass through case mapping unchanged. Trimming and splitting cut views out of the
 * caller's text, which must outlive them; case mapping, replacing and escaping build strings of
 * their own. SplitText carries SplitNonEmpty, which filters its pieces, and ReplaceAll, which
 * joins them again.
 */
#include "engine/base/text.h"

#include <algorithm>
#include <charconv>

namespace qv {
namespace {

constexpr std::string_view kWhitespace = " \t\n\v\f\r";
constexpr size_t kNotFound = std::string_view::npos;

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string Map(std::string_view text, char (*change)(char)) {
    std::string result(text);
    std::ranges::transform(result, result.begin(), change);
    return result;
}

}  // namespace

std::string_view TrimWhitespace(std::string_view text) {
    // Text of nothing but white space finds npos, which the minimum turns into the whole length,
    // leaving an empty view.
    text.remove_prefix(std::min(text.find_first_not_of(kWhitespace), text.size()));
    // On an empty view the search gives npos, and npos + 1 wraps to 0, so the result is empty as
    // well.
    return text.substr(0, text.find_last_not_of(kWhitespace) + 1);
}

std::string ToLower(std::string_view text) {
    return Map(text, Lower);
}

std::string ToUpper(std::string_view text) {
    return Map(text, Upper);
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, {}, Lower, Lower);
}

std::vector<std::string_view> SplitText(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> pieces;
    // An empty separator would be found at 0 forever, so it skips the loop. "a,,b" split at ","
    // gives "a", "" and "b".
    for (size_t end = 0; !separator.empty() && (end = text.find(separator)) != kNotFound;) {
        pieces.push_back(text.substr(0, end));
        text.remove_prefix(end + separator.size());
    }
    // The rest is added even when empty, so there is at least one piece and ReplaceAll may call
    // front().
    pieces.push_back(text);
    return pieces;
}

std::vector<std::string_view> SplitNonEmpty(std::string_view text, std::string_view separator) {
    auto pieces = SplitText(text, separator);
    std::erase(pieces, std::string_view{});
    return pieces;
}

std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        lines.push_back(text.substr(0, text.find_first_of("\r\n")));
        text.remove_prefix(lines.back().size());
        // CR LF goes as one line end, so "a\r\n\nb" gives "a", "" and "b". The minimum covers a
        // last line without an end, where nothing is left to remove.
        text.remove_prefix(text.starts_with("\r\n") ? 2 : std::min<size_t>(1, text.size()));
    }
    return lines;
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    const auto pieces = SplitText(text, from);
    std::string result(pieces.front());
    for (size_t i = 1; i < pieces.size(); ++i) {
        result.append(to).append(pieces[i]);
    }
    return result;
}

std::string_view detail::BareNumber(std::string_view text) {
    text = TrimWhitespace(text);
    // "+-5" keeps its plus sign, so that std::from_chars rejects it instead of reading -5.
    return text.starts_with('+') && !text.starts_with("+-") ? text.substr(1) : text;
}

std::optional<bool> ParseBool(std::string_view text) {
    for (const bool value : {true, false}) {
        if (EqualsIgnoreCase(TrimWhitespace(text), BoolText(value))) {
            return value;
        }
    }
    return std::nullopt;
}

std::string PercentEncode(std::string_view text) {
    constexpr std::string_view kHexDigits = "0123456789ABCDEF";
    constexpr int kNibble = 4;
    std::string encoded;
    for (const char c : text) {
        // Unsigned, since a negative char would shift to a negative index below. The byte 0xE9
        // becomes "%E9".
        const auto byte = static_cast<uint8_t>(c);
        const bool plain = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' ||
                           c == '.' || c == '_' || c == '~';
        if (plain) {
            encoded += c;
        } else {
            encoded += '%';
            encoded += kHexDigits[byte >> kNibble];
            encoded += kHexDigits[byte & 0xF];
        }
    }
    return encoded;
}

std::string UrlDecode(std::string_view text) {
    constexpr int kHexadecimal = 16;
    constexpr size_t kDigits = 2;
    std::string decoded;
    for (size_t i = 0; i < text.size(); ++i) {
        // i + 1 is at most the size, where substr still gives an empty view instead of throwing.
        const std::string_view digits = text.substr(i + 1, kDigits);
        uint8_t byte = 0;
        // Both digits must be consumed: "%4G" stops after one, so its percent sign is copied and
        // "4G" follows as plain text.
        if (text[i] == '%' &&
            std::from_chars(digits.begin(), digits.end(), byte, kHexadecimal).ptr - digits.begin() == kDigits) {
            decoded += static_cast<char>(byte);
            i += kDigits;
        } else {
            decoded += text[i] == '+' ? ' ' : text[i];
        }
    }
    return decoded;
}

}  // namespace qv
