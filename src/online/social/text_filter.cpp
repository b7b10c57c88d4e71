#include "online/social/text_filter.h"

#include <charconv>
#include <vector>

#include "core/object_model/owner.h"
#include "online/social/social_events.h"
#include "scripting/host/events/lua_cmd_service.h"

namespace qv::ScriptApiHelper {
namespace {

/// The audit's kind of text for what a script shows.
constexpr int32_t kScriptText = 15;

std::vector<int64_t> VersionNumbers(std::string_view version) {
    std::vector<int64_t> numbers;
    for (size_t start = 0; start <= version.size();) {
        const size_t end = std::min(version.find('.', start), version.size());
        int64_t number = 0;
        std::from_chars(version.data() + start, version.data() + end, number);
        numbers.push_back(number);
        start = end + 1;
    }
    return numbers;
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
    if (const auto& editor = TextFilterHooks::Get().editorEnv; editor && editor()) {
        RaiseVerdict(index, 0, text);
        return;
    }
    TextAudit::Instance().GetFilterText(text, kScriptText, [index](const TextFilter& answer) {
        RaiseVerdict(index, answer.data->status, answer.data->replaceText.value_or(""));
    });
}

void GetFilter(const std::string& text, int32_t type) {
    TextFilterState::Get().FilterTxtNeedIndex = false;
    TextAudit::Instance().GetFilterText(text, type, [](const TextFilter& answer) {
        TextFilterState::Get().FilterTxtNeedIndex = true;
        if (const auto& rules = TextFilterHooks::Get().nameRulesAnswer) rules(answer.code, answer.data);
    });
}

void GetFilterTextCallBack(int32_t status, const std::string& text) {
    RaiseVerdict(TextFilterState::Get().FilterTxtIndex, status, text);
}

bool IsVersionBefore(std::string_view version, std::string_view than) {
    std::vector<int64_t> mine = VersionNumbers(version);
    std::vector<int64_t> other = VersionNumbers(than);
    const size_t length = std::max(mine.size(), other.size());
    mine.resize(length);
    other.resize(length);
    return mine < other;
}

}  // namespace qv::ScriptApiHelper
