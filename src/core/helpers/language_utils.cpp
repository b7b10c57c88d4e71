#include "core/helpers/language_utils.h"

#include "core/helpers/text/conversions.h"
#include "core/runtime/app_const.h"
#include "core/runtime/log_service.h"
#include "core/runtime/tables/config_mgr.h"
#include "core/runtime/tables/text_rows.h"

namespace qv {
namespace {

using config::Languages;
using config::Languagesentity;

constexpr EnumMember Named(std::string_view name, SystemLanguage language) {
    return {name, static_cast<int32_t>(language)};
}

constexpr EnumMember kLanguageNames[] = {
    Named("Chinese", SystemLanguage::Chinese),
    Named("English", SystemLanguage::English),
    Named("ChineseSimplified", SystemLanguage::ChineseSimplified),
    Named("ChineseTraditional", SystemLanguage::ChineseTraditional),
    Named("Unknown", SystemLanguage::Unknown),
};

SystemLanguage systemLanguage = SystemLanguage::Unknown;

SystemLanguage EditionLanguage() {
    const auto& choices = ConfigMgr::GetList<config::LanguageSelect>();
    if (choices.empty()) {
        return SystemLanguage::Chinese;
    }
    return static_cast<SystemLanguage>(ParseEnum(choices.front().Kind, kLanguageNames).value_or(0));
}

template <class Row>
std::string Lookup(int32_t id, std::string Row::*column) {
    const Row* row = ConfigMgr::GetByEntry<Row>(id);
    return row ? row->*column : std::string{};
}

template <class Row, class... Columns>
int32_t FindId(std::string_view text, Columns Row::*... columns) {
    const Row* found = ConfigMgr::Find<Row>([&](const Row& row) { return ((row.*columns == text) || ...); });
    return found ? found->ID : -1;
}

}  // namespace

namespace LanguageUtils {

void InitSystemLanguage() {
    if (systemLanguage == SystemLanguage::Unknown) {
        LogService::Log("$$$$enter select language");
        systemLanguage = EditionLanguage();
        const auto number = static_cast<int32_t>(systemLanguage);
        const auto named = std::ranges::find(kLanguageNames, number, &EnumMember::value);
        LogService::LogError("Selected language {0} {1}", number, named == std::end(kLanguageNames) ? "" : named->name);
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
    std::string& current = AppConst().currentLanguage;
    if (current.empty()) {
        switch (GetLanguageType()) {
            case SystemLanguage::ChineseTraditional: current = "zh_TW"; break;
            case SystemLanguage::English: current = "en_US"; break;
            default: current = "zh_CN"; break;
        }
    }
    return current;
}

std::string GetLanguage(int32_t id) {
    LogService::Log("GetLanguage{0}", id);
    InitSystemLanguage();
    switch (systemLanguage) {
        case SystemLanguage::English: return GetEnglishLanguage(id);
        case SystemLanguage::ChineseTraditional: return GetTraditionalLanguage(id);
        default: return GetChineseLanguage(id);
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
