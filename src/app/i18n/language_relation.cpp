#include "app/i18n/language_relation.h"

#include <charconv>

#include "core/helpers/language_utils.h"
#include "core/runtime/log_service.h"
#include "core/runtime/tables/config_mgr.h"
#include "core/runtime/tables/text_rows.h"

namespace qv {
namespace {

struct EditionState {
    bool init = false;
    bool isChinese = true;
    bool luaUseInit = false;
    int32_t recordKind = static_cast<int32_t>(LanguageType::zh);
};

EditionState edition;

/// The `Kind` text of row 1 of `LanguageSelect`; empty without one.
std::string EditionRow() {
    const auto* row = ConfigMgr::GetByEntry<config::LanguageSelect>(1);
    return row ? row->Kind : std::string{};
}

struct CodePair {
    std::string_view kinds, baidu;
};

constexpr CodePair kCodes[] = {
    {LanguageRelation::zh_kinds, LanguageRelation::zh_baidu},
    {LanguageRelation::en_kinds, LanguageRelation::en_baidu},
    {LanguageRelation::cht_kinds, LanguageRelation::cht_baidu},
};

const CodePair* FindCode(std::string_view lang) {
    for (const CodePair& pair : kCodes) {
        if (lang == pair.kinds || lang == pair.baidu) return &pair;
    }
    LogService::Log("请重新设置目标语言！！！");
    return nullptr;
}

const config::LanguageKinds* KindRow(auto matches) {
    return ConfigMgr::Find<config::LanguageKinds>(matches);
}

}  // namespace

namespace G11NUtils {

int32_t IsChineseEditionNew() {
    if (!edition.init) {
        edition.init = true;
        const std::string kind = EditionRow();
        for (const int32_t known : {6, 10, 41}) {
            if (kind == std::to_string(known)) edition.recordKind = known;
        }
    }
    return edition.recordKind;
}

bool IsChineseEdition() {
    if (!edition.luaUseInit) {
        edition.luaUseInit = true;
        edition.isChinese = EditionRow() == "6";
    }
    return edition.isChinese;
}

int32_t& RecordKind() {
    return edition.recordKind;
}

void Reset() {
    edition = {};
}

}  // namespace G11NUtils

namespace LanguageRelation {

std::string ToKindsLang(std::string_view lang) {
    const CodePair* pair = FindCode(lang);
    return pair ? std::string(pair->kinds) : std::string{};
}

std::string ToBaiduLang(std::string_view lang) {
    const CodePair* pair = FindCode(lang);
    return pair ? std::string(pair->baidu) : std::string{};
}

std::string KindsOfType(int32_t type) {
    const std::string_view name = NameOfType(type);
    return name.empty() ? std::string{} : ToKindsLang(name);
}

std::string_view NameOfType(int32_t type) {
    switch (static_cast<LanguageType>(type)) {
        case LanguageType::zh: return zh_baidu;
        case LanguageType::en: return en_baidu;
        case LanguageType::cht: return cht_baidu;
    }
    return {};
}

}  // namespace LanguageRelation

namespace TranslationUtils {

std::string GetTheLanguageKindById(int32_t id) {
    const auto* row = KindRow([&](const config::LanguageKinds& kind) { return kind.ID == id; });
    return row ? row->Kind : std::string{};
}

int32_t GetTheLanguageIdByCode(std::string_view code) {
    const std::string kinds = LanguageRelation::ToKindsLang(code);
    const auto* row = KindRow([&](const config::LanguageKinds& kind) { return kind.Code == kinds; });
    return row ? row->ID : 0;
}

std::string GetTheLanguageCodeById(int32_t id) {
    const auto* row = KindRow([&](const config::LanguageKinds& kind) { return kind.ID == id; });
    return row ? row->Code : std::string{};
}

std::string GetTheLanguageCodeByKind(std::string_view kind) {
    const auto* row = KindRow([&](const config::LanguageKinds& each) { return each.Kind == kind; });
    return row ? row->Code : std::string{};
}

std::string LanguageDisplayName(std::string_view code) {
    const auto* row = ConfigMgr::GetByEntry<config::LanguageKinds>(GetTheLanguageIdByCode(code));
    if (!row) return {};
    int32_t textId = 0;
    const auto [end, error] = std::from_chars(row->Kind.data(), row->Kind.data() + row->Kind.size(), textId);
    return error == std::errc{} ? LanguageUtils::GetLanguage(textId) : std::string{};
}

}  // namespace TranslationUtils

namespace {

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

}  // namespace

std::string LabelText(int32_t id, bool escape) {
    // Desktop shortcuts keep "Ctrl" here: only a Mac build would name them otherwise.
    std::string text = LanguageUtils::GetLanguage(id);
    if (escape) {
        ReplaceAll(text, "\\n", "\n");
        ReplaceAll(text, "\\u3000", "\u3000");
    }
    return text;
}

}  // namespace qv
