#include "app/i18n/text_rules.h"

#include "engine/base/text.h"
#include "engine/base/unicode.h"

namespace qv::i18n {
namespace {

struct Range {
    char32_t first, last;
};

// The decimal digits (general category Nd) of the scripts that maps are written in, and the numerals of category
// No and Nl that texts meet: superscripts, fractions, circled and Roman numbers, CJK number signs.
constexpr Range kNumeric[] = {
    {0x30, 0x39},     {0xB2, 0xB3},     {0xB9, 0xB9},     {0xBC, 0xBE},     {0x660, 0x669},
    {0x6F0, 0x6F9},   {0x966, 0x96F},   {0xE50, 0xE59},   {0x2070, 0x2070}, {0x2074, 0x2079},
    {0x2080, 0x2089}, {0x2150, 0x2189}, {0x2460, 0x249B}, {0x24EA, 0x24FF}, {0x2776, 0x2793},
    {0x3007, 0x3007}, {0x3021, 0x3029}, {0x3038, 0x303A}, {0x3192, 0x3195}, {0x3220, 0x3229},
    {0x3248, 0x324F}, {0x3251, 0x325F}, {0x3280, 0x3289}, {0x32B1, 0x32BF}, {0xFF10, 0xFF19},
};

template <class Test>
std::string_view TrimFront(std::string_view text, Test test) {
    while (!text.empty()) {
        std::string_view rest = text;
        if (!test(TakeCodePoint(rest))) break;
        text = rest;
    }
    return text;
}

/// The length of the text without its trailing white space.
size_t KeptLength(std::string_view text) {
    size_t kept = 0;
    std::string_view rest = text;
    while (!rest.empty()) {
        const char32_t c = TakeCodePoint(rest);
        if (!IsWhiteSpace(c)) kept = text.size() - rest.size();
    }
    return kept;
}

}  // namespace

bool IsWhiteSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

bool IsNumeric(char32_t c) {
    for (const Range& range : kNumeric) {
        if (c >= range.first && c <= range.last) return true;
    }
    return false;
}

std::string_view Trim(std::string_view utf8) {
    utf8 = TrimFront(utf8, IsWhiteSpace);
    return utf8.substr(0, KeptLength(utf8));
}

bool IsBlank(std::string_view utf8) {
    return Trim(utf8).empty();
}

bool IsNumber(std::string_view utf8) {
    return TrimFront(utf8, IsNumeric).empty();
}

std::string Normalise(std::string_view utf8) {
    const std::string joined = ReplaceAll(utf8, "\r\n", "");
    return std::string(Trim(joined));
}

}  // namespace qv::i18n
