/*
 * Finds display texts by id in config tables and picks the column by language. One process-wide
 * language, unset at first, is either set by a caller or taken from the edition's table at the
 * first lookup; from then on it decides which column LanguageUtils reads. The names of objects
 * bypass that state and ask the edition's table at each call. Reverse lookups go from a text to an
 * id and ignore the language. The state has no lock, so calls must stay on one thread.
 */
#include "core/helpers/language_utils.h"

#include <fmt/format.h>

#include <array>

#include "core/helpers/text/conversions.h"
#include "core/runtime/app_const.h"
#include "core/runtime/log_service.h"
#include "core/runtime/tables/config_mgr.h"
#include "core/runtime/tables/text_rows.h"

namespace qv {
namespace {

using config::Languages;
using config::Languagesentity;

/// The platform's list of languages by number, 0 to 42, which the `Kind` of a language choice may name in any letter
/// case. Only Chinese, English and the two written forms of Chinese choose texts; every other language shows the
/// simplified Chinese ones, but keeps its own number for whoever reads the language of the process.
constexpr std::string_view kLanguageNames[] = {
    "Afrikaans",  "Arabic",   "Basque",  "Belarusian",    "Bulgarian",  "Catalan",           "Chinese",
    "Czech",      "Danish",   "Dutch",   "English",       "Estonian",   "Faroese",           "Finnish",
    "French",     "German",   "Greek",   "Hebrew",        "Hungarian",  "Icelandic",         "Indonesian",
    "Italian",    "Japanese", "Korean",  "Latvian",       "Lithuanian", "Norwegian",         "Polish",
    "Portuguese", "Romanian", "Russian", "SerboCroatian", "Slovak",     "Slovenian",         "Spanish",
    "Swedish",    "Thai",     "Turkish", "Ukrainian",     "Vietnamese", "ChineseSimplified", "ChineseTraditional",
    "Unknown",
};
// The position in the list is the language's number, so a name added or dropped without changing
// `Unknown` stops the build here.
static_assert(std::size(kLanguageNames) == static_cast<size_t>(SystemLanguage::Unknown) + 1);

// Pairs each name with its position at compile time, in the form that ParseEnum takes: "English"
// gets 10.
constexpr auto kLanguageMembers = [] {
    std::array<EnumMember, std::size(kLanguageNames)> members{};
    for (size_t number = 0; number < members.size(); ++number) {
        members[number] = {kLanguageNames[number], static_cast<int32_t>(number)};
    }
    return members;
}();

/// The name of a language number; empty for a number outside the list.
std::string_view NameOf(SystemLanguage language) {
    // A negative number becomes a huge size_t, so the one comparison below refuses both ends of
    // the range.
    const auto number = static_cast<size_t>(language);
    return number < std::size(kLanguageNames) ? kLanguageNames[number] : std::string_view{};
}

// `Unknown` doubles as the "not chosen yet" mark that InitSystemLanguage tests.
SystemLanguage systemLanguage = SystemLanguage::Unknown;

SystemLanguage EditionLanguage() {
    const auto& choices = ConfigMgr::GetList<config::LanguageSelect>();
    if (choices.empty()) {
        return SystemLanguage::Chinese;
    }
    // Only the first row counts. A `Kind` that names no language gives 0, which has no case in the
    // switches below and so shows simplified Chinese.
    return static_cast<SystemLanguage>(ParseEnum(choices.front().Kind, kLanguageMembers).value_or(0));
}

template <class Row>
std::string Lookup(int32_t id, std::string Row::*column) {
    // The member pointer names the column, so one function serves both tables and all their
    // languages.
    const Row* row = ConfigMgr::GetByEntry<Row>(id);
    return row ? row->*column : std::string{};
}

template <class Row, class... Columns>
int32_t FindId(std::string_view text, Columns Row::*... columns) {
    // The fold compares the text with each given column of a row and stops at the first match. An
    // empty text matches a row that has any of these columns empty.
    const Row* found = ConfigMgr::Find<Row>([&](const Row& row) { return ((row.*columns == text) || ...); });
    return found ? found->ID : -1;
}

}  // namespace

namespace LanguageUtils {

void InitSystemLanguage() {
    // A language set earlier through SetLanguageType is kept, because it is no longer `Unknown`.
    if (systemLanguage == SystemLanguage::Unknown) {
        LogService::Log("$$$$enter select language");
        systemLanguage = EditionLanguage();
        LogService::LogError("Selected language {0} {1}", static_cast<int32_t>(systemLanguage), NameOf(systemLanguage));
    }
}

SystemLanguage GetLanguageType() {
    return systemLanguage;
}

void SetLanguageType(SystemLanguage language) {
    systemLanguage = language;
}

void SetLanguageTypeByCode(std::string_view code) {
    SetLanguageType(code == "en_US"   ? SystemLanguage::English
                    : code == "zh_TW" ? SystemLanguage::ChineseTraditional
                                      : SystemLanguage::Chinese);
}

std::string GetLanguageSubScript() {
    // A reference, so the code chosen below is stored in AppConst. Once stored it is returned as
    // it is, even if SetLanguageType is called afterwards.
    std::string& current = AppConst().currentLanguage;
    if (current.empty()) {
        switch (GetLanguageType()) {
            case SystemLanguage::ChineseTraditional: current = "zh_TW"; break;
            case SystemLanguage::English: current = "en_US"; break;
            // Also taken while the language is still `Unknown`, since this function does not call
            // InitSystemLanguage.
            default: current = "zh_CN"; break;
        }
    }
    return current;
}

std::string GetLanguage(int32_t id) {
    LogService::Log("GetLanguage{0}", id);
    // Must come before the switch, or a first call would find `Unknown` and answer in Chinese
    // whatever the edition.
    InitSystemLanguage();
    switch (systemLanguage) {
        case SystemLanguage::English: return GetEnglishLanguage(id);
        case SystemLanguage::ChineseTraditional: return GetTraditionalLanguage(id);
        default: return GetChineseLanguage(id);
    }
}

std::string FormatLanguage(int32_t id, fmt::format_args args) {
    std::string text = GetLanguage(id);
    // An unknown id ends here, with nothing to fill in.
    if (text.empty()) return text;
    try {
        return fmt::vformat(text, args);
    } catch (const fmt::format_error& error) {
        LogService::LogError("GetLanguage {0}: the text does not take its arguments ({1}): {2}", id, error.what(),
                             text);
        return text;
    }
}

std::string GetChineseLanguage(int32_t id) {
    return Lookup(id, &Languages::ChineseText);
}

std::string GetEnglishLanguage(int32_t id) {
    return Lookup(id, &Languages::EngLishText);
}

std::string GetTraditionalLanguage(int32_t id) {
    return Lookup(id, &Languages::TraditionalText);
}

int32_t GetLanuageID(std::string_view text) {
    return FindId<Languages>(text, &Languages::EngLishText, &Languages::ChineseText, &Languages::TraditionalText);
}

}  // namespace LanguageUtils

namespace LanguagesentityHandle {

std::string GetLanguage(int32_t id) {
    // Traditional Chinese has no column of its own here, so an edition in that language gets
    // `ChineseText` too.
    const bool english = EditionLanguage() == SystemLanguage::English;
    return english ? GetEnglishLanguage(id) : Lookup(id, &Languagesentity::ChineseText);
}

std::string GetEnglishLanguage(int32_t id) {
    return Lookup(id, &Languagesentity::EngLishText);
}

int32_t GetLanuageID(std::string_view text) {
    return FindId<Languagesentity>(text, &Languagesentity::EngLishText, &Languagesentity::ChineseText);
}

}  // namespace LanguagesentityHandle

}  // namespace qv
