#include "engine/input/system_language.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>

namespace qv::input {
namespace {

constexpr int32_t kUnknown = 42;
constexpr int32_t kChineseSimplified = 40;
constexpr int32_t kChineseTraditional = 41;

/// Codes by language number. Chinese (6) and simplified Chinese (40) share a code.
constexpr std::array<std::string_view, 43> kCodes = {
    "af_ZA", "ar",    "eu_ES", "be_BY", "bg_BG", "ca_ES", "zh_CN", "cs_CZ", "da_DK", "nl_NL",      "en_US",
    "et_EE", "fo_FO", "fi_FI", "fr_FR", "de_DE", "el_GR", "he_IL", "hu_HU", "is_IS", "id_ID",      "it_IT",
    "ja_JP", "ko_KR", "lv_LV", "lt_LT", "nb_NO", "pl_PL", "pt_PT", "ro_RO", "ru_RU", "sr_SP_Cyrl", "sk_SK",
    "sl_SL", "es_ES", "sv_SE", "th_TH", "tr_TR", "uk_UA", "vi_VN", "zh_CN", "zh_TW", "unknown",
};

struct LanguageName {
    std::string_view iso;  ///< ISO 639 code, as locales start
    int32_t number;
};

/// Chinese is decided apart, by region and script. Serbian, Croatian and Bosnian share one number, as do the written
/// forms of Norwegian; "iw" and "in" are the old codes of Hebrew and Indonesian that some systems still use.
constexpr LanguageName kLanguages[] = {
    {"af", 0},  {"ar", 1},  {"eu", 2},  {"be", 3},  {"bg", 4},  {"ca", 5},  {"cs", 7},  {"da", 8},  {"nl", 9},
    {"en", 10}, {"et", 11}, {"fo", 12}, {"fi", 13}, {"fr", 14}, {"de", 15}, {"el", 16}, {"he", 17}, {"iw", 17},
    {"hu", 18}, {"is", 19}, {"id", 20}, {"in", 20}, {"it", 21}, {"ja", 22}, {"ko", 23}, {"lv", 24}, {"lt", 25},
    {"nb", 26}, {"nn", 26}, {"no", 26}, {"pl", 27}, {"pt", 28}, {"ro", 29}, {"ru", 30}, {"sr", 31}, {"hr", 31},
    {"bs", 31}, {"sk", 32}, {"sl", 33}, {"es", 34}, {"sv", 35}, {"th", 36}, {"tr", 37}, {"uk", 38}, {"vi", 39},
};

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

LocaleVariables LocaleVariables::FromEnvironment() {
    return {Variable("LANGUAGE"), Variable("LC_ALL"), Variable("LC_MESSAGES"), Variable("LANG")};
}

int32_t LanguageNumberOfLocale(std::string_view locale) {
    // language[_territory][.codeset][@modifier]; some systems write "zh-Hant-TW" instead.
    const std::string name = Lower(locale.substr(0, locale.find_first_of(".@")));
    const std::string modifier =
        locale.find('@') == std::string_view::npos ? "" : Lower(locale.substr(locale.find('@') + 1));
    const std::string_view iso = std::string_view(name).substr(0, name.find_first_of("_-"));
    if (iso == "zh") {
        const std::string_view rest = std::string_view(name).substr(iso.size());
        const bool traditional = rest.find("hant") != std::string_view::npos ||
                                 rest.find("tw") != std::string_view::npos ||
                                 rest.find("hk") != std::string_view::npos ||
                                 rest.find("mo") != std::string_view::npos || modifier == "hant";
        return traditional ? kChineseTraditional : kChineseSimplified;
    }
    const auto found = std::ranges::find(kLanguages, iso, &LanguageName::iso);
    return found == std::end(kLanguages) ? kUnknown : found->number;
}

int32_t SystemLanguageNumber(const LocaleVariables& variables) {
    // The C library's order for messages: the first of LC_ALL, LC_MESSAGES and LANG that is set names the locale;
    // unless that is the untranslated "C" locale, the LANGUAGE list comes before it.
    const std::string& locale = !variables.all.empty()        ? variables.all
                                : !variables.messages.empty() ? variables.messages
                                                              : variables.lang;
    const std::string_view name = std::string_view(locale).substr(0, locale.find('.'));
    if (name.empty() || name == "C" || name == "POSIX") return kUnknown;
    std::string_view preferences = variables.language;
    while (!preferences.empty()) {
        const size_t colon = preferences.find(':');
        const int32_t number = LanguageNumberOfLocale(preferences.substr(0, colon));
        if (number != kUnknown) return number;
        preferences = colon == std::string_view::npos ? "" : preferences.substr(colon + 1);
    }
    return LanguageNumberOfLocale(locale);
}

std::string_view LanguageCode(int32_t number) {
    return number >= 0 && number < static_cast<int32_t>(kCodes.size()) ? kCodes[number] : kCodes[kUnknown];
}

}  // namespace qv::input
