/*
 * Converts between UTF-8, UTF-16 and code points, and puts kReplacementCharacter where input is
 * invalid instead of failing. TakeCodePoint is the one UTF-8 decoder and AppendCodePoint the one
 * encoder; the conversions, the length count and the sanitizer loop over them, and so agree on
 * what is invalid. DecodeTextFile picks the path by the byte-order mark.
 */
#include "engine/base/unicode.h"

#include <cstdint>

namespace qv {
namespace {

constexpr char32_t kFirstHighSurrogate = 0xD800;
constexpr char32_t kFirstLowSurrogate = 0xDC00;
constexpr char32_t kLastLowSurrogate = 0xDFFF;
constexpr char32_t kFirstSupplementary = 0x10000;
constexpr char32_t kLastCodePoint = 0x10FFFF;

bool IsHighSurrogate(char32_t unit) {
    return unit >= kFirstHighSurrogate && unit < kFirstLowSurrogate;
}
bool IsLowSurrogate(char32_t unit) {
    return unit >= kFirstLowSurrogate && unit <= kLastLowSurrogate;
}

std::string DecodeUtf16(std::string_view bytes, bool bigEndian) {
    std::u16string units;
    // An odd byte at the end makes no unit and is dropped.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto first = static_cast<uint8_t>(bytes[i]);
        const auto second = static_cast<uint8_t>(bytes[i + 1]);
        units += static_cast<char16_t>(bigEndian ? first << 8 | second : second << 8 | first);
    }
    return ToUtf8(units);
}

}  // namespace

char32_t TakeCodePoint(std::string_view& utf8) {
    const auto lead = static_cast<uint8_t>(utf8.front());
    // The lead goes before any check, so each call shortens the text and the callers' loops end
    // even on garbage.
    utf8.remove_prefix(1);
    if (lead < 0x80) {
        return lead;
    }
    // 0x80 to 0xBF only continue a sequence, 0xC0 and 0xC1 could only start overlong forms, and
    // leads above 0xF4 pass the last code point.
    if (lead < 0xC2 || lead > 0xF4) {
        return kReplacementCharacter;
    }
    const int following = lead < 0xE0 ? 1 : (lead < 0xF0 ? 2 : 3);
    // The range of the second byte rules out overlong forms, surrogates and values past the last code point.
    uint8_t low = lead == 0xE0 ? 0xA0 : (lead == 0xF0 ? 0x90 : 0x80);
    uint8_t high = lead == 0xED ? 0x9F : (lead == 0xF4 ? 0x8F : 0xBF);
    // Keeps the lead's payload bits: the mask is 0x1F, 0x0F or 0x07 for one, two or three
    // following bytes.
    char32_t codePoint = lead & (0x3F >> following);
    for (int i = 0; i < following; ++i) {
        // The end of the text reads as 0, which is below every range, so a sequence cut short is
        // replaced.
        const uint8_t next = utf8.empty() ? 0 : static_cast<uint8_t>(utf8.front());
        // The byte that does not fit stays in the text, as it may start the next character: E2 41
        // gives a replacement and then "A".
        if (next < low || next > high) {
            return kReplacementCharacter;
        }
        utf8.remove_prefix(1);
        codePoint = codePoint << 6 | (next & 0x3F);
        // Only the second byte has a narrowed range; later ones may be any continuation byte.
        low = 0x80;
        high = 0xBF;
    }
    return codePoint;
}

void AppendCodePoint(std::string& utf8, char32_t codePoint) {
    if (codePoint > kLastCodePoint || IsHighSurrogate(codePoint) || IsLowSurrogate(codePoint)) {
        codePoint = kReplacementCharacter;
    }
    constexpr uint8_t kLeadBits[] = {0x00, 0xC0, 0xE0, 0xF0};
    // Each limit reached adds a byte: 0x20AC passes two of them and becomes E2 82 AC.
    const int following = (codePoint >= 0x80) + (codePoint >= 0x800) + (codePoint >= kFirstSupplementary);
    utf8 += static_cast<char>(kLeadBits[following] | codePoint >> (6 * following));
    for (int i = following - 1; i >= 0; --i) {
        utf8 += static_cast<char>(0x80 | (codePoint >> (6 * i) & 0x3F));
    }
}

std::u16string ToUtf16(std::string_view utf8) {
    std::u16string units;
    while (!utf8.empty()) {
        const char32_t codePoint = TakeCodePoint(utf8);
        if (codePoint < kFirstSupplementary) {
            units += static_cast<char16_t>(codePoint);
        } else {
            // 0x1F600 less 0x10000 is 0xF600, whose upper bits give 0xD83D and lower ten 0xDE00.
            // The low unit needs no subtraction, since 0x10000 has those ten bits clear.
            units += static_cast<char16_t>(kFirstHighSurrogate + ((codePoint - kFirstSupplementary) >> 10));
            units += static_cast<char16_t>(kFirstLowSurrogate + (codePoint & 0x3FF));
        }
    }
    return units;
}

std::string ToUtf8(std::u16string_view utf16) {
    std::string utf8;
    for (size_t i = 0; i < utf16.size(); ++i) {
        char32_t codePoint = utf16[i];
        // A surrogate without its partner falls through as it is, and AppendCodePoint replaces it.
        if (IsHighSurrogate(codePoint) && i + 1 < utf16.size() && IsLowSurrogate(utf16[i + 1])) {
            codePoint = kFirstSupplementary + ((codePoint - kFirstHighSurrogate) << 10) + (utf16[++i] & 0x3FF);
        }
        AppendCodePoint(utf8, codePoint);
    }
    return utf8;
}

size_t Utf16Length(std::string_view utf8) {
    size_t length = 0;
    while (!utf8.empty()) {
        length += TakeCodePoint(utf8) < kFirstSupplementary ? 1 : 2;
    }
    return length;
}

std::string SanitizeUtf8(std::string_view bytes) {
    std::string utf8;
    // A first guess, not a bound: one invalid byte grows to the three bytes of the replacement
    // character.
    utf8.reserve(bytes.size());
    while (!bytes.empty()) {
        AppendCodePoint(utf8, TakeCodePoint(bytes));
    }
    return utf8;
}

std::string DecodeTextFile(std::string_view bytes) {
    constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
    const bool bigEndian = bytes.starts_with("\xFE\xFF");
    if (bigEndian || bytes.starts_with("\xFF\xFE")) {
        return DecodeUtf16(bytes.substr(2), bigEndian);
    }
    return SanitizeUtf8(bytes.substr(bytes.starts_with(kUtf8Mark) ? kUtf8Mark.size() : 0));
}

}  // namespace qv
