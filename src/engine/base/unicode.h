#pragma once

#include <string>
#include <string_view>

// Strings are UTF-8, but lengths and indices that users and scripts see count UTF-16 units.
namespace qv {

/// Stands in for whatever is not valid in its encoding.
inline constexpr char32_t kReplacementCharacter = 0xFFFD;

/// Removes one code point from the front of a text that is not empty, and returns it.
char32_t TakeCodePoint(std::string_view& utf8);
void AppendCodePoint(std::string& utf8, char32_t codePoint);

std::u16string ToUtf16(std::string_view utf8);
std::string ToUtf8(std::u16string_view utf16);
size_t Utf16Length(std::string_view utf8);

/// The same text with every invalid sequence replaced.
std::string SanitizeUtf8(std::string_view bytes);

/// The contents of a text file as UTF-8, honouring and dropping a UTF-8 or UTF-16 byte-order mark.
std::string DecodeTextFile(std::string_view bytes);

}  // namespace qv
