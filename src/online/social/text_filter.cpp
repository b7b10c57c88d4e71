/*
 * Sends texts to the audit service and routes the answers: script checks end in a client event,
 * name checks in the hook of the name rules. The shared state serves scripts that read it, while
 * each answer finds its own way back.
 */
#include "online/social/text_filter.h"

#include <charconv>
#include <string>

#include "core/object_model/owner.h"
#include "online/social/social_events.h"
#include "scripting/host/events/lua_cmd_service.h"

namespace qv::ScriptApiHelper {
namespace {

/// The audit's kind of text for what a script shows.
constexpr int32_t kScriptText = 15;

/// The number that a version's digits make once its dots are gone; 0 for a text that is then no whole number.
int64_t DotlessNumber(std::string_view version) {
    std::string digits(version);
    std::erase(digits, '.');
    int64_t number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // Parsing must use up the whole text: "1.1.29b" becomes "1129b", stops at the b and gives 0. A
    // number too large for 64 bits gives 0 too.
    return error == std::errc() && end == digits.data() + digits.size() ? number : 0;
}

void RaiseVerdict(int32_t index, int32_t status, const std::string& text) {
    LuaCmdService::ProcessLuaEvent(CLIENT_OWNER, LuaCmdService::ConcatGuid, kTextChecked, index, status, text);
}

}  // namespace

TextFilterState& TextFilterState::Get() {
    static TextFilterState state;
    return state;
}

TextFilterHooks& TextFilterHooks::Get() {
    static TextFilterHooks hooks;
    return hooks;
}

void GetFilterText(const std::string& text, int32_t index) {
    TextFilterState::Get().FilterTxtIndex = index;
    // An unset hook is tested first, since calling an empty std::function throws. In the editor
    // the event is raised before this function returns, with the text unchanged.
    if (const auto& editor = TextFilterHooks::Get().editorEnv; editor && editor()) {
        RaiseVerdict(index, 0, text);
        return;
    }
    // The index is captured by value: with checks 3 and 4 both waiting, each answer raises its own
    // index in whatever order they arrive.
    TextAudit::Instance().GetFilterText(text, kScriptText, [index](const TextFilter& answer) {
        RaiseVerdict(index, answer.data->status, answer.data->replaceText.value_or(""));
    });
}

void GetFilter(const std::string& text, int32_t type) {
    TextFilterState::Get().FilterTxtNeedIndex = false;
    TextAudit::Instance().GetFilterText(text, type, [](const TextFilter& answer) {
        TextFilterState::Get().FilterTxtNeedIndex = true;
        GetFilterTextCallBack(answer.code, answer.data);
    });
}

void GetFilterTextCallBack(int32_t status, const std::string& text) {
    // Uses the latest index, not that of a particular request: after checks 3 and 4 this raises 4.
    RaiseVerdict(TextFilterState::Get().FilterTxtIndex, status, text);
}

void GetFilterTextCallBack(int32_t code, const std::optional<FilterData>& data) {
    if (const auto& rules = TextFilterHooks::Get().nameRulesAnswer) rules(code, data);
}

bool IsVersionBefore(std::string_view version, std::string_view than) {
    // Equal versions are not before each other, and neither are two texts that are no numbers.
    return DotlessNumber(version) < DotlessNumber(than);
}

}  // namespace qv::ScriptApiHelper
