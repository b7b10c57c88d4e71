#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qv {

class QVLanguageTable;

/// The machine translation of the server world's language table: every source text, one selected language after the
/// other, merged into the rows with the author's own translations kept. Main thread only.
namespace TranslationUtils {

/// Starts a run, once the service captures texts. The workbook is saved first, and again when the run completes.
void SaveLangTempTableAndTranslate();
/// Saves the workbook of the editor's project from the table's rows.
void OnTranslateFinished(QVLanguageTable* table);
/// Before test play: whether a popup said that a run is under way or the workbook is open elsewhere. In any case the
/// server world's table takes the rows of the map's workbook.
bool IsOpenLangTableWhenPlayGame();

/// The service's code of the source language of a run's language, by its place in the run.
std::string SourceLanguageOfRun(int32_t edition);

}  // namespace TranslationUtils

/// The steps of a run, which the translate service performs.
namespace TranslateRun {

/// Requests one language.
void TranslateLanguageDatas(const std::string& source, const std::string& target);
/// Merges one language's answers into the rows, then requests the next language or completes the run.
void TranslateLanguageDatasCallBack(const std::vector<std::string>& sources, const std::vector<std::string>& targets,
                                    const std::string& key);
/// The place in a row's targets of that language: the selected languages before it in the service's selection.
size_t GetTargetIndexBySelectLanguageDic(std::string_view code);
/// Whether the language (a service code) is one of this run's.
bool isNeedTranslation(std::string_view code);

}  // namespace TranslateRun

}  // namespace qv
