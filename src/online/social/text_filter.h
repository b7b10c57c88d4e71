#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "net/web/text_audit.h"

/// The scripts' text check, over the audit service. Main thread only.
namespace qv::ScriptApiHelper {

/// The index of the latest script check, and whether the next verdict is for a script (else for the name rules).
/// Scripts may read and set both; verdicts no longer depend on them, each goes to the request that asked.
struct TextFilterState {
    static TextFilterState& Get();
    int32_t FilterTxtIndex = 0;
    bool FilterTxtNeedIndex = true;
};

/// What the checks ask of the application's name rules, which fill these in; each does nothing until then.
struct TextFilterHooks {
    static TextFilterHooks& Get();
    /// The name rules run in the editor's environment, where no text is sent to be checked.
    std::function<bool()> editorEnv;
    /// Takes the answer to a check of `GetFilter`: the service's code and its verdict, if any.
    std::function<void(int32_t code, const std::optional<FilterData>& data)> nameRulesAnswer;
};

/// Checks `text` for a script: the verdict comes as the client event 106 keyed by `index`, with the status and the
/// text as it may be shown.
void GetFilterText(const std::string& text, int32_t index);
/// Checks a name for the application's name rules.
void GetFilter(const std::string& text, int32_t type);
/// Raises event 106 keyed by the latest index.
void GetFilterTextCallBack(int32_t status, const std::string& text);
/// Hands a verdict to the application's name rules.
void GetFilterTextCallBack(int32_t code, const std::optional<FilterData>& data);

/// Whether a dotted version comes before another as the numbers that their digits make without the dots: 1.1.28
/// (1128) and 1.2.0 (120) come before 1.1.29 (1129). Stored maps were sorted by this number, so it stays. A text that
/// is no number counts as 0.
bool IsVersionBefore(std::string_view version, std::string_view than);

}  // namespace qv::ScriptApiHelper
