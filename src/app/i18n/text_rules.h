#pragma once

#include <string>
#include <string_view>

// The text rules of language tables and translation, which count in code points where white space and digits are
// concerned: an ideographic space is blank, and full-width digits are digits.
namespace qv::i18n {

/// White space as Unicode defines it.
bool IsWhiteSpace(char32_t c);
/// A numeric character: decimal digits of any script, and the common other numerals.
bool IsNumeric(char32_t c);

/// The text without Unicode white space at either end.
std::string_view Trim(std::string_view utf8);
/// Empty or only Unicode white space.
bool IsBlank(std::string_view utf8);
/// Every character numeric; true for the empty text.
bool IsNumber(std::string_view utf8);
/// Every CR LF pair removed, then trimmed.
std::string Normalise(std::string_view utf8);

}  // namespace qv::i18n
