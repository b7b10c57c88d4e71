#include "app/i18n/language_table.h"

#include "app/i18n/language_relation.h"
#include "app/i18n/translation_state.h"
#include "app/i18n/translation_utils.h"
#include "core/helpers/language_utils.h"
#include "core/object_model/schema.h"
#include "core/runtime/log_service.h"

namespace qv {
namespace {

constexpr int32_t kHeaderTexts[] = {250004, 250005, 250006, 250009};
constexpr int32_t kCustomSuffixText = 1410;

}  // namespace

std::vector<std::string> HeaderLanguages() {
    const QVTranslateService* service = TranslationUtils::GetTranslateService();
    std::vector<std::string> codes;
    if (service) codes = service->Translate.GetTheSelectLanguageDic().Selected();
    if (codes.empty()) codes = TranslationState::Get().RecordSelectLanguageDic.Selected();
    return codes;
}

std::vector<std::string> HeaderRow(const std::vector<std::string>& languages) {
    std::vector<std::string> header;
    for (const int32_t id : kHeaderTexts) header.push_back(LanguageUtils::GetLanguage(id));
    for (const std::string& code : languages) {
        const std::string name = TranslationUtils::LanguageDisplayName(code);
        header.push_back(name);
        header.push_back(name + LanguageUtils::GetLanguage(kCustomSuffixText));
    }
    return header;
}

QVLanguageTableComponent::QVLanguageTableComponent(QVEntity& entity)
    : QVComponent(entity, SchemaOf<QVLanguageTableComponent>()) {}

void QVLanguageTableComponent::Describe(Schema<QVLanguageTableComponent>& s) {
    s.Component("LanguageTable", LanguageTableComponentIndex);
}

bool QVLanguageTableComponent::Add(LanguageTableData row) {
    for (const LanguageTableData& held : *languageDatas_) {
        if (held.Context == row.Context && held.SourceText == row.SourceText) return false;
    }
    languageDatas_->push_back(std::move(row));
    return true;
}

LanguageTableData* QVLanguageTableComponent::GetItemByKey(std::string_view key) {
    const auto found = std::ranges::find(*languageDatas_, key, &LanguageTableData::Key);
    return found == languageDatas_->end() ? nullptr : &*found;
}

void QVLanguageTableComponent::Delete(std::string_view key) {
    const auto found = std::ranges::find(*languageDatas_, key, &LanguageTableData::Key);
    if (found != languageDatas_->end()) languageDatas_->erase(found);
}

std::string QVLanguageTableComponent::ToString() const {
    std::string text;
    for (const LanguageTableData& row : *languageDatas_) text += row.ToString();
    return text;
}

TextRows QVLanguageTableComponent::SerializeToCSV(bool withHeader, const std::vector<std::string>& languages) const {
    // Header and data cells name the same languages, whichever world's selection that is.
    TextRows rows;
    if (withHeader) rows.push_back(HeaderRow(languages));
    LogService::Log("_languageDatas.Count  ---- {0}", languageDatas_->size());
    for (const LanguageTableData& row : *languageDatas_) rows.push_back(row.SerializeToCSV(languages));
    return rows;
}

void QVLanguageTableComponent::DeserializeFromCSV(const TextRows& rows) {
    languageDatas_->clear();
    if (rows.empty()) return;
    const auto& header = rows.front();
    LogService::LogError("sum__________________________{0}----------rowCount-----{1}", rows.size(), header.size());
    std::vector<std::string> columns;
    for (size_t cell = LanguageTableData::PropertyCount; cell < header.size(); cell += 2) {
        const int32_t id = LanguageUtils::GetLanuageID(header[cell]);
        columns.push_back(TranslationUtils::GetTheLanguageCodeByKind(std::to_string(id)));
    }
    for (size_t i = 1; i < rows.size(); ++i) {
        LanguageTableData& row = languageDatas_->emplace_back();
        row.DeserializeFromCSV(rows[i], columns);
        LogService::Log("[Translate] [DeserializeFromCSV]  SourceText - {0}", row.SourceText);
        for (const TargetLanguageData& target : row.Targets) {
            LogService::Log("[Translate] [DeserializeFromCSV] TargetText - {0} - CustomText - {1} - Key - {2}",
                            target.TargetText, target.CustomText, target.key);
        }
    }
}

void QVLanguageTableComponent::SetLanguageDatas(std::shared_ptr<LanguageRows> rows) {
    languageDatas_ = rows ? std::move(rows) : std::make_shared<LanguageRows>();
}

void QVLanguageTable::OnConstructed() {
    QVEntity::OnConstructed();
    IsCannotDestory = true;
}

void QVLanguageTable::Awake() {
    QVEntity::Awake();
    if (started_) return;
    started_ = true;
    if (auto* service = GetParent() ? GetParent()->As<QVTranslateService>() : nullptr) service->SetTable(this);
    if (TranslationUtils::GetTranslateServiceState()) LoadLanguageTableReal();
}

void QVLanguageTable::LoadLanguageTableReal() {
    LanguageTableComponent.DeserializeFromCSV(TranslationUtils::LoadLangTableRealDatas());
}

}  // namespace qv
