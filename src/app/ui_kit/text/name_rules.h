#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/ui_kit/text/code_unit_regex.h"
#include "net/web/text_audit.h"

namespace qv {

/// The kinds of text that the server's text filter knows.
enum class FilterType : int32_t {
    Signature = 1,
    Invitation = 2,
    InvitationComment = 3,
    GameComment = 4,
    NickName = 5,
    DIYText = 6,
    GameRootChat = 7,
    DIYProduction = 8,
    MaterialName = 9,
    MaterialDes = 10,
    MapName = 11,
    MapDes = 12,
    ShopName = 13,
    ShopDes = 14,
    IMText = 15,
    SaveMap = 16,
    Putaway = 17,
    MaterialComment = 18,
};

/// The rules for the names and descriptions that users give, the patterns that the Lua UI matches texts against,
/// and the check of a text by the server's filter. Main thread only.
///
/// Every check returns a result code: 0 passes, and any other is also the id of the tip text that the UI shows.
namespace NameRuleUtils {

/// A verdict, or -1 and the text unchanged for a text that was not checked.
using FilterCallback = std::function<void(int32_t status, const std::string& text)>;

/// The four patterns for the Lua UI, which may replace them.
CodeUnitRegex& regExpServer1();
CodeUnitRegex& regExpServer2();
CodeUnitRegex& regExpServer3();
CodeUnitRegex& regExpLocal();

/// The server information's `editorEnv`; any text, even an empty one, means the editor's environment.
std::optional<std::string>& m_EditorEnv();
bool EditorEnv();

int32_t CheckName(std::string_view value);
/// With `isCanHaveLegal` the forbidden characters pass. `shieldCha` gets the blocked word found, if any.
int32_t CheckName(std::string_view value, std::optional<std::string>& shieldCha, bool isCanHaveLegal);
int32_t CheckNameSymbol(std::string_view value, bool isCanHaveLegal);
int32_t CheckStoreDerName(std::string_view value);
int32_t CheckResDesStrNew(std::string_view value, bool isCanHaveIlleaglName);
int32_t CheckResDesStr(std::string_view value, bool isCanHaveIlleaglName);
int32_t CheckResDesStr(std::string_view value, std::optional<std::string>& shieldCha, bool isCanHaveIlleaglName);

/// The tip of a code; 110398 takes the blocked word.
std::string GetCompleteTips(int32_t value, std::string_view shieldCharacter);
bool GetIsSplite(int32_t value);

/// Has the server's filter check `text` and calls `call` with its verdict in a later frame. In the editor's
/// environment, and for an empty text unless `isCheckNullStr`, `call` hears -1 and the text at once.
///
/// A new check replaces one still waiting: the answer to the earlier one is dropped, so every verdict reaches the
/// callback of the text that it judges.
void CheckFilterCharacter(const std::string& text, FilterCallback call, bool isCheckNullStr, FilterType type);
/// Takes the filter's answer to the latest check. A `code` other than 1 drops it.
void CheckFilterTextCallBack(int32_t code, const std::optional<FilterData>& data);

/// Sends a text to the server's filter; the answer comes to `done` with its `code` and its verdict, if any. Tests
/// replace it; the default posts to the backend's audit service.
using FilterRequest = std::function<void(const std::string& text, FilterType type,
                                         std::function<void(int32_t code, std::optional<FilterData>)> done)>;
void SetFilterRequest(FilterRequest request);

}  // namespace NameRuleUtils

}  // namespace qv
