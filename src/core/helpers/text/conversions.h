#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

/// An exact decimal number: `coefficient` / 10^`scale`.
struct Decimal {
    static constexpr int kMaxScale = 28;

    __int128_t coefficient = 0;  ///< Less than 2^96 in magnitude.
    int scale = 0;

    bool operator==(const Decimal&) const = default;
};

/// One named member of an enumeration.
struct EnumMember {
    std::string_view name;
    int32_t value = 0;
};

/// A decimal number, a member's name in any letter case, or several names with commas between, whose bits are joined.
std::optional<int32_t> ParseEnum(std::string_view text, std::span<const EnumMember> members);

/// Conversions of a text that answer `defaultValue` in place of failing, with a log line if `warn` is set.
namespace plexo_ExtensionsString {

/// The core of the conversions below: what `convertFunc` makes of the text, or `defaultValue` and, if `throwError`
/// is set, a warning. Despite its name it never throws.
template <class T>
T ToBase(std::string_view text, T defaultValue, bool throwError, std::optional<T> (*convertFunc)(std::string_view));

uint8_t ToByte(std::string_view text, uint8_t defaultValue = 0, bool warn = true);
int8_t ToSByte(std::string_view text, int8_t defaultValue = 0, bool warn = true);
int16_t ToShort(std::string_view text, int16_t defaultValue = 0, bool warn = true);
uint16_t ToUShort(std::string_view text, uint16_t defaultValue = 0, bool warn = true);
int32_t ToInt(std::string_view text, int32_t defaultValue = 0, bool warn = true);
uint32_t ToUInt(std::string_view text, uint32_t defaultValue = 0, bool warn = true);
int64_t ToLong(std::string_view text, int64_t defaultValue = 0, bool warn = true);
uint64_t ToULong(std::string_view text, uint64_t defaultValue = 0, bool warn = true);

/// These three allow commas between the digits of the whole part. A decimal has no exponent.
float ToFloat(std::string_view text, float defaultValue = 0, bool warn = true);
double ToDouble(std::string_view text, double defaultValue = 0, bool warn = true);
Decimal ToDecimal(std::string_view text, Decimal defaultValue = {}, bool warn = true);

char16_t ToChar(std::string_view text, char16_t defaultValue = u' ', bool warn = true);
bool ToBool(std::string_view text, bool defaultValue = false, bool warn = true);

/// "2024-02-29", "2024/2/29" or "2/29/2024", and optionally "13:05" or "13:05:59" after a blank or a "T".
std::chrono::local_seconds ToDateTime(std::string_view text, std::chrono::local_seconds defaultValue = {},
                                      bool warn = true);

/// ParseEnum, or 0 with a log line.
int32_t ToEnum(std::string_view text, std::span<const EnumMember> members);

/// The text's UTF-8 bytes, without a byte-order mark.
std::vector<uint8_t> ToByteArray(std::string_view text);
/// The bytes as UTF-8 text; each invalid sequence becomes U+FFFD.
std::string ToStringArray(std::span<const uint8_t> bytes);
/// The text with each invalid sequence, an encoded lone surrogate among them, replaced by U+FFFD.
std::string ToStringArrayUTF8(std::string_view text);

}  // namespace plexo_ExtensionsString

namespace plexo_ExtensionsUtility {

/// Missing, or what a missing value becomes when it passes through text.
inline bool IsNull(std::optional<std::string_view> text) {
    return !text || *text == "null";
}

}  // namespace plexo_ExtensionsUtility

namespace plexo_ExtensionsNumber {

/// Rounds the number as it is written with 15 significant digits, halves away from zero: 2.675 gives 2.68. Throws
/// std::out_of_range unless `decimals` is in [0, 28] and the value is in the range of a Decimal.
double Round(double value, int decimals);
inline float Round(float value, int decimals) {
    return static_cast<float>(Round(double{value}, decimals));
}

}  // namespace plexo_ExtensionsNumber

}  // namespace qv
