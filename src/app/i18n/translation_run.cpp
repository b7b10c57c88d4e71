/*
 * Runs the translation of the language table as a chain: the start saves the workbook, takes hold
 * of the table's rows and requests the first language; each callback merges its answers into the
 * rows and requests the next; the last one hands the rows back to the table. All progress lives in
 * the process-wide TranslationState, whose needTranlates and nowTranslatingProcess say which
 * language comes next. Languages appear under two kinds of code, the table's and the service's,
 * and are converted wherever one meets the other. Before and after test play, other entry points
 * reload the workbook's rows or pass finished rows to the table.
 */
#include "app/i18n/translation_run.h"

#include <ranges>

#include "app/i18n/excel_tool.h"
#include "app/i18n/language_relation.h"
#include "app/i18n/text_rules.h"
#include "app/i18n/translation_batching.h"
#include "app/i18n/translation_client.h"
#include "app/i18n/translation_state.h"
#include "app/i18n/translation_utils.h"
#include "core/helpers/language_utils.h"
#include "core/runtime/log_service.h"
#include "engine/base/text.h"
#include "engine/tasks/clock.h"

namespace qv {
namespace {

constexpr int32_t kTitleText = 4288;
constexpr int32_t kButtonText = 4148;
constexpr int32_t kCompletedText = 4767;
constexpr int32_t kRunningText = 90056;
constexpr int32_t kWorkbookOpenText = 4959;

void Popup(int32_t message) {
    ShowTranslationPopup(LanguageUtils::GetLanguage(kTitleText), LanguageUtils::GetLanguage(message),
                         LanguageUtils::GetLanguage(kButtonText));
}

/// The workbook of the editor's project; the editor names its project for the map that it loaded.
std::filesystem::path ProjectWorkbook() {
    const auto path = TranslationUtils::GetLangTableTempPath(TranslationState::Get().LoadMapLangTableName);
    return path ? *path : std::filesystem::path{};
}

// The row number must be that of the run's rows, since the cache holds one entry per row in the
// same order. A row or language that the cache lacks gives an empty text.
std::string CachedCustomText(size_t row, std::string_view code) {
    const auto& cache = TranslationState::Get().CustomTextCache;
    if (row >= cache.size()) return {};
    const auto found = std::ranges::find(cache[row], code, &std::pair<std::string, std::string>::first);
    return found == cache[row].end() ? std::string{} : found->second;
}

/// Merges one language's answers into one row.
void MergeInto(LanguageTableData& row, size_t index, const std::vector<std::string>& sources,
               const std::vector<std::string>& targets, const std::string& key, bool complete) {
    const size_t slot = TranslateRun::GetTargetIndexBySelectLanguageDic(key);
    const std::string code = LanguageRelation::ToKindsLang(key);
    const std::string source = i18n::Normalise(row.SourceText);
    // Both sides are normalised because the batches were sent with line breaks removed and ends
    // trimmed; the row itself still has its original text. The first match wins, so rows with the
    // same text share one answer.
    size_t found = 0;
    while (found < sources.size() && i18n::Normalise(sources[found]) != source) ++found;
    // The row's own text stands in when a complete answer has no line for it, as for a blank text,
    // which is never sent.
    std::string translation = row.SourceText;
    if (found < sources.size()) {
        LogService::Log("SourceText - {0}", row.SourceText);
        LogService::Log("TargetText - {0} - curLanguageKey - {1}", targets[found], key);
        // A text that is a number keeps its original form, whatever the service made of it.
        if (!i18n::IsNumber(row.SourceText)) translation = targets[found];
        // Runs from the back so that erasing does not shift the entries still to be visited. With
        // targets A, B, C and a run of A and C, index 2 stays, 1 is erased and 0 stays, which
        // moves C to index 1, the slot that the selection gives it. This has to happen before the
        // slot is compared with the size.
        for (size_t i = row.Targets.size(); i-- > 0;) {
            const TargetLanguageData& target = row.Targets[i];
            LogService::Log("_key - {0} - ToKindsLang - {1} - index - {2} - {3}", target.key,
                            LanguageRelation::ToKindsLang(target.key), i, target.TargetText);
            if (!TranslateRun::isNeedTranslation(LanguageRelation::ToBaiduLang(target.key))) {
                row.Targets.erase(row.Targets.begin() + static_cast<ptrdiff_t>(i));
            }
        }
        LogService::Log("Index - {0} - Target.Count - {1}", slot, row.Targets.size());
    } else if (!complete) {
        // A request failed before this text came back: what the row had stays as it was.
        return;
    }
    // The whole entry is replaced, so the author's custom text has to come from the cache. It is
    // looked up by language and not taken from the slot, which may have held another language
    // until now.
    TargetLanguageData replacement(std::move(translation), CachedCustomText(index, code), key);
    if (slot < row.Targets.size()) {
        row.Targets[slot] = std::move(replacement);
    } else {
        // A slot past the end can only come from a run whose order differs from the selection's; it goes last.
        row.Targets.push_back(std::move(replacement));
    }
}

void CompleteRun() {
    auto& state = TranslationState::Get();
    state.isTranslateFinished = true;
    state.isTranslating = false;
    LogService::LogError("所有翻译全部完成！");
    // A run in which some language got incomplete answers ends without this popup, but its rows
    // are still handed over and written.
    if (!state.runFailed) Popup(kCompletedText);
    QVLanguageTable* table = TranslationUtils::GetQVLanguageTable(SERVER_OWNER);
    // Both tests come before the exchange: without a table the rows stay in the state, where
    // SetLangDatasOnTranslateFinished() can still pick them up.
    if (state.LanguageDatas && table) {
        table->LanguageTableComponent.SetLanguageDatas(std::exchange(state.LanguageDatas, {}));
    }
    // Comes after the rows were handed over, so that the serialised table holds the merged
    // translations.
    if (table && state.isCaptureInRunning) {
        std::vector<std::string> codes;
        // The run keeps service codes; the workbook is given the table's codes.
        for (const std::string& code : state.needTranlates) codes.push_back(LanguageRelation::ToKindsLang(code));
        ExcelTool::Write(ProjectWorkbook(), table->LanguageTableComponent.SerializeToCSV(false), codes, true);
    }
}

}  // namespace

namespace TranslationUtils {

std::string SourceLanguageOfRun(int32_t edition) {
    // Every request of a run names the source that its first one names: the texts are all in the same language.
    switch (edition) {
        case 10: return "en";
        case 41: return "cht";
        // Any other edition counts as "zh". If a selected language equals the source, the
        // downloader sends nothing and returns the texts as their own translations.
        default: return "zh";
    }
}

// Does nothing unless the service exists and captures texts. The order matters: the language list
// and counters are reset first, then the workbook is saved, then the custom texts are cached, and
// only then does the first request go out, because its callback uses all of these.
void SaveLangTempTableAndTranslate() {
    const QVTranslateService* service = GetTranslateService();
    if (!service || !service->Translate.Capture()) return;
    auto& state = TranslationState::Get();
    state.needTranlates.clear();
    state.runFailed = false;
    const auto& chosen = state.RecordSelectLanguageDic.Entries();
    LogService::Log("SaveLangTempTableAndTranslate - RecordSelectLanguageDic - {0}", chosen.size());
    for (const auto& [code, selected] : chosen) {
        LogService::Log("Key - {0} - Value - {1}", code, BoolText(selected));
        state.isTranslateFinished = false;
        if (selected) state.needTranlates.push_back(LanguageRelation::ToBaiduLang(code));
    }
    ExcelTool::SetColNum(static_cast<int32_t>(state.needTranlates.size()));
    state.nowTranslatingProcess = 0;
    QVLanguageTable* table = GetQVLanguageTable(SERVER_OWNER);
    if (!table) {
        LogService::Log("$$$$$ QVLanguageTable is null !!! ");
        return;
    }
    // Saved before the run starts, because the run works on the table's own list and its merges
    // change those rows in place.
    OnTranslateFinished(table);
    state.LanguageDatas = table->LanguageTableComponent.LanguageDatas();
    if (!state.needTranlates.empty()) {
        for (const std::string& code : std::views::reverse(state.needTranlates))
            LogService::Log("needTranlates:{0}", code);
        state.CustomTextCache.clear();
        for (const LanguageTableData& row : *state.LanguageDatas) {
            // Adds an entry even for a row without targets, so that the cache index stays equal to
            // the row index.
            CodeTexts& custom = state.CustomTextCache.emplace_back();
            for (const TargetLanguageData& target : row.Targets) custom.emplace_back(target.key, target.CustomText);
        }
        // Only the first language is requested here; the callback requests the others. If the
        // languages are equal, the callback runs inside this call and may even complete the run,
        // which empties state.LanguageDatas, so nothing below may use the rows.
        TranslateRun::TranslateLanguageDatas(SourceLanguageOfRun(G11NUtils::IsChineseEditionNew()),
                                             state.needTranlates[0]);
    } else {
        // With no language selected there is nothing to request: the old translations are dropped
        // and the run counts as finished at once.
        for (LanguageTableData& row : *state.LanguageDatas) row.Targets.clear();
        state.isTranslateFinished = true;
        state.isTranslating = false;
    }
    LogService::Log("-------------------------- 停止运行 开始翻译,翻译语言一共{0}种", state.needTranlates.size());
}

void OnTranslateFinished(QVLanguageTable* table) {
    if (!table) {
        LogService::Log("语言表实体丢失");
        return;
    }
    SaveLangTableTempDatas(ProjectWorkbook(), table->LanguageTableComponent.SerializeToCSV(false));
    LogService::Log("{0}-------------------------- 已保存本地表(临)",
                    table->LanguageTableComponent.LanguageDatas()->size());
}

// Both popups can appear in one call, and either makes the result true. A run under way does not
// stop the workbook from being loaded; only a workbook held open elsewhere does.
bool IsOpenLangTableWhenPlayGame() {
    auto& state = TranslationState::Get();
    if (GetTranslateServiceState()) {
        bool shown = false;
        // A run that is already cancelled raises no popup, although it stays marked as translating
        // until its next callback.
        if (state.isTranslating && !state.isCancelTrasnlating) {
            Popup(kRunningText);
            shown = true;
        }
        const bool held = IsLangTableOpening();
        if (held) {
            Popup(kWorkbookOpenText);
            shown = true;
        }
        const auto workbook = GetLangTableTempPath(state.LoadMapLangTableName);
        std::error_code ignored;
        // A workbook that cannot be read gives no rows, which would empty the table (and a run's rows with it).
        if (!held && workbook && std::filesystem::exists(*workbook, ignored)) {
            const TextRows rows = LoadLangTableTempDatas(*workbook);
            QVLanguageTable* table = GetQVLanguageTable(SERVER_OWNER);
            if (table && !rows.empty()) table->LanguageTableComponent.DeserializeFromCSV(rows);
        }
        if (shown) return true;
    }
    // Reached only when no popup was shown. With the flag cleared,
    // SetLangDatasOnTranslateFinished() returns false until a run ends again.
    state.isTranslateFinished = false;
    return false;
}

}  // namespace TranslationUtils

namespace TranslateRun {

// Counts the selected languages that come before the given one. With A selected, B not and C
// selected, A gives 0 and C gives 1, since B adds nothing. A code that the selection lacks, or a
// missing service, gives 0, the same as the first language.
size_t GetTargetIndexBySelectLanguageDic(std::string_view code) {
    const QVTranslateService* service = TranslationUtils::GetTranslateService();
    if (!service) return 0;
    const std::string kinds = LanguageRelation::ToKindsLang(code);
    size_t before = 0;
    for (const auto& [each, selected] : service->Translate.GetTheSelectLanguageDic().Entries()) {
        if (each == kinds) return before;
        before += selected ? 1 : 0;
    }
    return 0;
}

// Expects a service code, as needTranlates holds; a table code has to go through ToBaiduLang()
// first.
bool isNeedTranslation(std::string_view code) {
    return std::ranges::find(TranslationState::Get().needTranlates, code) !=
           TranslationState::Get().needTranlates.end();
}

void TranslateLanguageDatas(const std::string& source, const std::string& target) {
    LogService::Log("-------------------------- 翻译{0}            {1}", source, target);
    if (!TranslationUtils::GetQVLanguageTable(SERVER_OWNER)) return;
    auto& state = TranslationState::Get();
    if (!state.LanguageDatas) return;
    std::vector<std::string> texts;
    // Every row's text goes in, duplicates and blanks included; the batching drops those, and the
    // merge later finds each row by its text.
    for (const LanguageTableData& row : *state.LanguageDatas) texts.push_back(row.SourceText);
    // Both flags are set before the call because with equal languages the callback runs inside it.
    // Set afterwards, isTranslating would be true again after the run had completed.
    state.isTranslating = true;
    state.requestFailed = false;
    BaiduTranslationDownloader::BaiduTranslationPartial(source, target, texts, TranslateLanguageDatasCallBack);
}

void TranslateLanguageDatasCallBack(const std::vector<std::string>& sources, const std::vector<std::string>& targets,
                                    const std::string& key) {
    auto& state = TranslationState::Get();
    // Reading the flag also clears it, so a cancellation ends this run and not the next. The
    // answers just received are dropped, no further language is requested, and languages merged
    // earlier stay in the rows.
    if (std::exchange(state.isCancelTrasnlating, false)) {
        state.isTranslateFinished = true;
        state.isTranslating = false;
        return;
    }
    if (!state.LanguageDatas) {
        LogService::LogError("Util临时数据不存在");
        return;
    }
    std::string joined;
    for (const std::string& target : targets) joined += target + ",";
    LogService::LogError("targetTextList{0}", targets.size());
    LogService::LogError("sourceTextList{0}", sources.size());
    LogService::LogError("languageDatas{0}", state.LanguageDatas->size());
    LogService::LogError("翻译语言内容：————————————————{0}", joined);
    // requestFailed covers one language and is cleared here; runFailed adds up over the run. If
    // the second of three languages fails, the third is still requested, but the run ends without
    // announcing completion.
    const bool complete = !std::exchange(state.requestFailed, false);
    state.runFailed |= !complete;
    LanguageRows& rows = *state.LanguageDatas;
    for (size_t i = 0; i < rows.size(); ++i) MergeInto(rows[i], i, sources, targets, key, complete);

    const auto languages = static_cast<int32_t>(state.needTranlates.size());
    // The number of languages done is also the index of the next one. With three languages the
    // first callback makes it 1 and requests needTranlates[1]; the third makes it 3, which is not
    // below 3, and completes the run.
    state.nowTranslatingProcess += 1;
    LogService::Log("【翻译完成】 ========= {0}翻译进度 ========={1}翻译总进度 ========={2}  正在翻译语言：{3}",
                    Clock::RealTime(), state.nowTranslatingProcess, languages, key);
    if (state.nowTranslatingProcess < languages) {
        const std::string next = state.needTranlates[static_cast<size_t>(state.nowTranslatingProcess)];
        LogService::Log("【开启下一次翻译】 ================================================================== {0}",
                        next);
        TranslateLanguageDatas(TranslationUtils::SourceLanguageOfRun(G11NUtils::IsChineseEditionNew()), next);
        return;
    }
    CompleteRun();
}

}  // namespace TranslateRun

// The result says whether a run had finished, not whether rows were handed over: if CompleteRun()
// has already given them to the table, this logs that they are gone and still returns true.
bool QVLanguageTable::SetLangDatasOnTranslateFinished() {
    auto& state = TranslationState::Get();
    LogService::Log("TranslationUtils.isTranslateFinished{0}", BoolText(state.isTranslateFinished));
    if (!state.isTranslateFinished) return false;
    if (state.LanguageDatas) {
        // The exchange leaves the state without rows, so they are handed over once. The table must
        // have them before the next call, which saves the workbook from the table.
        LanguageTableComponent.SetLanguageDatas(std::exchange(state.LanguageDatas, {}));
        TranslationUtils::OnTranslateFinished(this);
        state.isTranslateFinished = false;
        state.isTranslating = false;
    } else {
        LogService::LogError("Util临时数据不存在");
    }
    return true;
}

}  // namespace qv
