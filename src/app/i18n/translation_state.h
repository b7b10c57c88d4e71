#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/i18n/language_selection.h"

namespace qv {

class LanguageTableData;
using LanguageRows = std::vector<LanguageTableData>;
/// Table code to text, in order.
using CodeTexts = std::vector<std::pair<std::string, std::string>>;

/// What map translation keeps for the whole process: the files of the loaded map, the languages chosen in the
/// editor, and the state of a translation run. Main thread only.
struct TranslationState {
    /// The folder of the loaded map, and its GUID.
    std::string LoadMapLangTablePath;
    std::string LoadMapLangTableName;
    /// The language table file of the loaded map.
    std::string RealyMapPath;

    /// Every selection made in the editor's server world, merged.
    LanguageSelection RecordSelectLanguageDic;
    /// Whether the world's translate service captured texts when it entered.
    bool isCaptureInRunning = false;

    bool isTranslating = false;
    bool isTranslateFinished = false;
    bool isCancelTrasnlating = false;
    /// The answers of the language being translated are incomplete: a request failed.
    bool requestFailed = false;
    /// Some language of the run got incomplete answers; such a run does not announce that it completed.
    bool runFailed = false;
    /// The rows being translated: the very list of the server world's table when the run began.
    std::shared_ptr<LanguageRows> LanguageDatas;
    /// The service's codes of the run's languages, in run order.
    std::vector<std::string> needTranlates;
    int32_t nowTranslatingProcess = 0;
    /// One entry per row of LanguageDatas: table code to the row's custom text when the run began.
    std::vector<CodeTexts> CustomTextCache;

    static TranslationState& Get();
    /// Back to the state of a new process.
    static void Reset();
};

}  // namespace qv
