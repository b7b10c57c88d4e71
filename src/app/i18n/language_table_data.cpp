#include "app/i18n/language_table_data.h"

#include "app/i18n/language_relation.h"
#include "app/i18n/translation_state.h"
#include "app/i18n/translation_utils.h"
#include "core/runtime/app_service.h"
#include "core/runtime/log_service.h"

namespace qv {

TargetLanguageData::TargetLanguageData(std::string targetText, std::string customText, std::string_view code)
    : key(LanguageRelation::ToKindsLang(code)), TargetText(std::move(targetText)), CustomText(std::move(customText)) {}

LanguageTableData::LanguageTableData(std::string key, std::string context, std::string luaPath, std::string sourceText,
                                     std::vector<TargetLanguageData> targets)
    : Key(std::move(key)),
      Context(std::move(context)),
      LuaPath(std::move(luaPath)),
      SourceText(std::move(sourceText)),
      Targets(std::move(targets)) {}

std::vector<std::string> LanguageTableData::SerializeToCSV(const std::vector<std::string>& languages) const {
    std::vector<std::string> cells{Key, Context, LuaPath, SourceText};
    for (const std::string& code : languages) {
        const auto last = std::ranges::find(Targets.rbegin(), Targets.rend(), code, &TargetLanguageData::key);
        cells.push_back(last == Targets.rend() ? std::string{} : last->TargetText);
        cells.push_back(last == Targets.rend() ? std::string{} : last->CustomText);
    }
    return cells;
}

void LanguageTableData::DeserializeFromCSV(std::vector<std::string> cells, const std::vector<std::string>& columns) {
    const size_t given = cells.size();
    if (cells.size() < PropertyCount) cells.resize(PropertyCount);
    if (cells.size() % 2 == 1) cells.emplace_back();
    Key = cells[0];
    Context = cells[1];
    LuaPath = cells[2];
    SourceText = cells[3];
    Targets.clear();
    const bool inEditor = CoreFunction::IsStudioAppType();
    const auto& chosen = TranslationState::Get().RecordSelectLanguageDic;
    for (size_t cell = PropertyCount; cell < given; cell += 2) {
        const size_t column = (cell - PropertyCount) / 2;
        if (column >= columns.size()) {
            LogService::LogError("翻译目标语言存在");
            continue;
        }
        const std::string& code = columns[column];
        if (inEditor && !chosen.IsSelected(code)) continue;
        Targets.emplace_back(cells[cell], cells[cell + 1], code);
    }
}

std::string LanguageTableData::ToString() const {
    std::string text = "Key=" + Key + ";Context=" + Context + ";LuaPath=" + LuaPath + ";SourceText=" + SourceText;
    for (const TargetLanguageData& target : Targets) {
        text += ";TargetText=" + target.TargetText + ";CustomText=" + target.CustomText;
    }
    return text + "\n";
}

const TargetLanguageData* LanguageTableData::TargetOf(std::string_view code) const {
    const auto found = std::ranges::find(Targets, code, &TargetLanguageData::key);
    return found == Targets.end() ? nullptr : &*found;
}

std::string LanguageTableData::GetCurTargetText() const {
    const TargetLanguageData* target = TargetOf(TranslationUtils::CurrentTableLanguage());
    return target ? target->TargetText : "-1";
}

std::string LanguageTableData::GetCurCustomText() const {
    const TargetLanguageData* target = TargetOf(TranslationUtils::CurrentTableLanguage());
    return target ? target->CustomText : "-1";
}

}  // namespace qv
