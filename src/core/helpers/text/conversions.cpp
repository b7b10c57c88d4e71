#include "core/helpers/text/conversions.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "core/helpers/type_name.h"
#include "core/runtime/log_service.h"
#include "engine/base/text.h"
#include "engine/base/unicode.h"

namespace qv {
namespace {

constexpr __int128_t kDecimalLimit = __int128_t{1} << 96;

using plexo_ExtensionsString::ToBase;

template <class Integer>
Integer ToInteger(std::string_view text, Integer defaultValue, bool warn) {
    return ToBase(text, defaultValue, warn, ParseNumber<Integer>);
}

std::string WithoutGroupSeparators(std::string_view text) {
    const size_t wholePartEnd = std::min(text.find_first_of(".eE"), text.size());
    return ReplaceAll(text.substr(0, wholePartEnd), ",", "").append(text.substr(wholePartEnd));
}

template <class Real>
std::optional<Real> ParseReal(std::string_view text) {
    return ParseNumber<Real>(WithoutGroupSeparators(text));
}

std::optional<Decimal> ParseDecimal(std::string_view text) {
    std::string digits = WithoutGroupSeparators(TrimWhitespace(text));
    const bool negative = digits.starts_with('-');
    digits.erase(0, negative || digits.starts_with('+') ? 1 : 0);
    const size_t point = std::min(digits.find('.'), digits.size());
    digits.erase(point, 1);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    Decimal number;
    for (size_t i = 0; i < digits.size(); ++i) {
        const __int128_t extended = number.coefficient * 10 + (digits[i] - '0');
        if (extended >= kDecimalLimit || number.scale == Decimal::kMaxScale) {
            if (i < point) {
                return std::nullopt;
            }
            break;  // The rest of the fraction is beyond the precision.
        }
        number = {extended, number.scale + (i >= point ? 1 : 0)};
    }
    return Decimal{negative ? -number.coefficient : number.coefficient, number.scale};
}

std::optional<char16_t> ParseChar(std::string_view text) {
    const std::u16string units = ToUtf16(text);
    return units.size() == 1 ? std::optional{units.front()} : std::nullopt;
}

/// The numbers between the separators; none unless each piece is one.
std::vector<uint16_t> ParseFields(std::string_view text, std::string_view separator) {
    std::vector<uint16_t> fields;
    for (const std::string_view piece : SplitText(text, separator)) {
        const auto field = ParseNumber<uint16_t>(piece);
        if (!field) {
            return {};
        }
        fields.push_back(*field);
    }
    return fields;
}

std::optional<std::chrono::local_seconds> ParseDateTime(std::string_view text) {
    using namespace std::chrono;
    constexpr int kLastYear = 9999;
    text = TrimWhitespace(text);
    const size_t dateEnd = std::min(text.find_first_of(" T"), text.size());
    auto date = ParseFields(text.substr(0, dateEnd), Contains(text, "/") ? "/" : "-");
    auto time = ParseFields(dateEnd < text.size() ? text.substr(dateEnd + 1) : "0:0", ":");
    if (date.size() != 3 || time.size() < 2 || time.size() > 3) {
        return std::nullopt;
    }
    if (date[0] <= 12) {
        date = {date[2], date[0], date[1]};
    }
    time.resize(3);
    const year_month_day calendarDay = year{date[0]} / date[1] / date[2];
    if (date[0] > kLastYear || date[1] > 12 || date[2] > 31 || !calendarDay.ok() || time[0] > 23 || time[1] > 59 ||
        time[2] > 59) {
        return std::nullopt;
    }
    return local_days{calendarDay} + hours{time[0]} + minutes{time[1]} + seconds{time[2]};
}

}  // namespace

std::optional<int32_t> ParseEnum(std::string_view text, std::span<const EnumMember> members) {
    if (const auto number = ParseNumber<int32_t>(text)) {
        return number;
    }
    int32_t bits = 0;
    for (const std::string_view name : SplitText(text, ",")) {
        const auto found = std::ranges::find_if(
            members, [&](const EnumMember& member) { return EqualsIgnoreCase(member.name, TrimWhitespace(name)); });
        if (found == members.end()) {
            return std::nullopt;
        }
        bits |= found->value;
    }
    return bits;
}

namespace plexo_ExtensionsString {

template <class T>
T ToBase(std::string_view text, T defaultValue, bool throwError, std::optional<T> (*convertFunc)(std::string_view)) {
    const std::optional<T> value = convertFunc(text);
    if (!value && throwError) {
        LogService::LogWarning("ToBase: parse error! str={0} type={1}", text, TypeName<T>());
    }
    return value.value_or(defaultValue);
}

// The types of the conversions below; any other needs its own instance here.
template uint8_t ToBase(std::string_view, uint8_t, bool, std::optional<uint8_t> (*)(std::string_view));
template int8_t ToBase(std::string_view, int8_t, bool, std::optional<int8_t> (*)(std::string_view));
template int16_t ToBase(std::string_view, int16_t, bool, std::optional<int16_t> (*)(std::string_view));
template uint16_t ToBase(std::string_view, uint16_t, bool, std::optional<uint16_t> (*)(std::string_view));
template int32_t ToBase(std::string_view, int32_t, bool, std::optional<int32_t> (*)(std::string_view));
template uint32_t ToBase(std::string_view, uint32_t, bool, std::optional<uint32_t> (*)(std::string_view));
template int64_t ToBase(std::string_view, int64_t, bool, std::optional<int64_t> (*)(std::string_view));
template uint64_t ToBase(std::string_view, uint64_t, bool, std::optional<uint64_t> (*)(std::string_view));
template float ToBase(std::string_view, float, bool, std::optional<float> (*)(std::string_view));
template double ToBase(std::string_view, double, bool, std::optional<double> (*)(std::string_view));
template Decimal ToBase(std::string_view, Decimal, bool, std::optional<Decimal> (*)(std::string_view));
template char16_t ToBase(std::string_view, char16_t, bool, std::optional<char16_t> (*)(std::string_view));
template bool ToBase(std::string_view, bool, bool, std::optional<bool> (*)(std::string_view));
template std::chrono::local_seconds ToBase(std::string_view, std::chrono::local_seconds, bool,
                                           std::optional<std::chrono::local_seconds> (*)(std::string_view));

uint8_t ToByte(std::string_view text, uint8_t defaultValue, bool warn) {
    return ToInteger(text, defaultValue, warn);
}

int8_t ToSByte(std::string_view text, int8_t defaultValue, bool warn) {
    return ToInteger(text, defaultValue, warn);
}

int16_t ToShort(std::string_view text, int16_t defaultValue, bool warn) {
    return ToInteger(text, defaultValue, warn);
}

uint16_t ToUShort(std::string_view text, uint16_t defaultValue, bool warn) {
    return ToInteger(text, defaultValue, warn);
}

int32_t ToInt(std::string_view text, int32_t defaultValue, bool warn) {
    return ToInteger(text, defaultValue, warn);
}

uint32_t ToUInt(std::string_view text, uint32_t defaultValue, bool warn) {
    return ToInteger(text, defaultValue, warn);
}

int64_t ToLong(std::string_view text, int64_t defaultValue, bool warn) {
    return ToInteger(text, defaultValue, warn);
}

uint64_t ToULong(std::string_view text, uint64_t defaultValue, bool warn) {
    return ToInteger(text, defaultValue, warn);
}

float ToFloat(std::string_view text, float defaultValue, bool warn) {
    return ToBase(text, defaultValue, warn, ParseReal<float>);
}

double ToDouble(std::string_view text, double defaultValue, bool warn) {
    return ToBase(text, defaultValue, warn, ParseReal<double>);
}

Decimal ToDecimal(std::string_view text, Decimal defaultValue, bool warn) {
    return ToBase(text, defaultValue, warn, ParseDecimal);
}

char16_t ToChar(std::string_view text, char16_t defaultValue, bool warn) {
    return ToBase(text, defaultValue, warn, ParseChar);
}

bool ToBool(std::string_view text, bool defaultValue, bool warn) {
    return ToBase(text, defaultValue, warn, ParseBool);
}

std::chrono::local_seconds ToDateTime(std::string_view text, std::chrono::local_seconds defaultValue, bool warn) {
    return ToBase(text, defaultValue, warn, ParseDateTime);
}

int32_t ToEnum(std::string_view text, std::span<const EnumMember> members) {
    const auto value = ParseEnum(text, members);
    if (!value) {
        LogService::Log("ExtensionsString ToEnum error: can't parse value={0}", text);
    }
    return value.value_or(0);
}

std::vector<uint8_t> ToByteArray(std::string_view text) {
    return {text.begin(), text.end()};
}

std::string ToStringArray(std::span<const uint8_t> bytes) {
    return SanitizeUtf8({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

std::string ToStringArrayUTF8(std::string_view text) {
    return SanitizeUtf8(text);
}

}  // namespace plexo_ExtensionsString

double plexo_ExtensionsNumber::Round(double value, int decimals) {
    constexpr int kFractionDigits = 14;
    if (decimals < 0 || decimals > Decimal::kMaxScale || !(std::abs(value) < static_cast<double>(kDecimalLimit))) {
        throw std::out_of_range(fmt::format("cannot round {} to {} decimals", value, decimals));
    }
    const std::string scientific = fmt::format("{:.{}e}", std::abs(value), kFractionDigits);
    const auto parts = SplitText(scientific, "e");
    int64_t digits = *ParseNumber<int64_t>(ReplaceAll(parts[0], ".", ""));
    int exponent = *ParseNumber<int>(parts[1]) - kFractionDigits;
    for (; exponent < -decimals; ++exponent) {
        const bool lastDropped = exponent + 1 == -decimals;
        digits = (digits + (lastDropped ? 5 : 0)) / 10;
    }
    const double magnitude = *ParseNumber<double>(fmt::format("{}e{}", digits, exponent));
    return value < 0 && digits != 0 ? -magnitude : magnitude;
}

}  // namespace qv
