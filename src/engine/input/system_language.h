#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qv::input {

/// The locale variables of the environment that decide the language of messages; empty when unset.
struct LocaleVariables {
    std::string language;  ///< LANGUAGE: a colon-separated list of preferences.
    std::string all;       ///< LC_ALL
    std::string messages;  ///< LC_MESSAGES
    std::string lang;      ///< LANG

    /// The variables of this process.
    static LocaleVariables FromEnvironment();
};

/// The number of the language that the device's user works in, 0 to 42 (see LanguageCode); 42 when it is not known.
int32_t SystemLanguageNumber(const LocaleVariables& variables = LocaleVariables::FromEnvironment());

/// The language number of one locale name such as "pt_BR.UTF-8" or "sr@latin"; 42 for "C", "POSIX" and the unknown.
int32_t LanguageNumberOfLocale(std::string_view locale);

/// The code of a language number, such as "en_US" for 10; "unknown" for 42 and for any number outside 0..42.
std::string_view LanguageCode(int32_t number);

}  // namespace qv::input
