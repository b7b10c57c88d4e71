/*
 * Keeps the key bindings that scripts make and raises a script event when a bound key goes down.
 * Each key has its own list with at most one binding per priority, so the highest is never a tie.
 * The queries work on copies of those lists, which later binding and unbinding leave as they are.
 */
#include "world/input/context_service.h"

#include "core/object_model/owner.h"
#include "core/runtime/app_service.h"
#include "engine/input/input.h"
#include "resources/store/per_run.h"
#include "scripting/host/events/lua_cmd_service.h"

namespace qv {

ContextService& ContextService::Instance() {
    return PerRun<ContextService>();
}

void ContextService::BindAction(ActionInfo action) {
    // Has to come before keys_ is indexed below, which adds the key and would make every key look
    // bound. Given -5 three times on a new key, the first binding gets 0, the second gets -1, and
    // the third gets -1 too and so replaces the second.
    if (action.priorityLevel < -1) action.priorityLevel = keys_.Contains(action.keyCode) ? -1 : 0;
    std::vector<ActionInfo>& bindings = keys_[action.keyCode];
    const auto same = std::ranges::find(bindings, action.priorityLevel, &ActionInfo::priorityLevel);
    (same == bindings.end() ? bindings.emplace_back() : *same) = std::move(action);
}

void ContextService::UnbindAction(const std::string& actionName) {
    Unbind(&ActionInfo::actionName, actionName);
}

void ContextService::UnbindActionFunction(const std::string& functionName) {
    Unbind(&ActionInfo::functionName, functionName);
}

void ContextService::Unbind(std::string ActionInfo::*field, const std::string& name) {
    for (auto& [key, bindings] : keys_) {
        // Empties the list but leaves the key in keys_, so a later priority below -1 on it still
        // becomes -1 and not 0. UnbindAllAction forgets the keys as well.
        std::erase_if(bindings, [&](const ActionInfo& action) { return action.*field == name; });
    }
}

std::vector<ActionInfo> ContextService::GetAllBoundActionInfo() const {
    std::vector<ActionInfo> all;
    for (const auto& [key, bindings] : keys_) all.insert(all.end(), bindings.begin(), bindings.end());
    return all;
}

std::vector<ActionInfo> ContextService::GetBoundActionInfo(const std::string& actionName) const {
    std::vector<ActionInfo> named = GetAllBoundActionInfo();
    std::erase_if(named, [&](const ActionInfo& action) { return action.actionName != actionName; });
    return named;
}

namespace {

std::vector<std::string> FunctionNames(const std::vector<ActionInfo>& actions) {
    std::vector<std::string> names;
    for (const ActionInfo& action : actions) names.push_back(action.functionName);
    return names;
}

}  // namespace

std::vector<std::string> ContextService::GetFunctionNameByActionName(const std::string& actionName) const {
    return FunctionNames(GetBoundActionInfo(actionName));
}

std::optional<std::vector<std::string>> ContextService::GetAllFunctionName() const {
    std::vector<std::string> names = FunctionNames(GetAllBoundActionInfo());
    if (names.empty()) return std::nullopt;
    return names;
}

void ContextService::Update(bool isTyping) const {
    if (!QVAppService::sharedInstance().IsActive) return;
    // Collected first, because the handlers may bind and unbind.
    std::vector<std::string> events;
    for (const auto& [key, bindings] : keys_) {
        // Unbinding can leave an empty list, for which max_element would return the end iterator,
        // and that must not be dereferenced.
        if (bindings.empty() || !input::WentDown(static_cast<input::KeyCode>(key))) continue;
        const ActionInfo& top = *std::ranges::max_element(bindings, {}, &ActionInfo::priorityLevel);
        // Only the top binding is asked. If it may not fire during typing, the key raises nothing,
        // even if a lower one could.
        if (top.isInputFiledFocus || !isTyping) events.push_back(top.functionName);
    }
    for (const std::string& event : events) {
        LuaCmdService::ProcessLuaEvent(CLIENT_OWNER, LuaCmdService::OnlyEventType, event);
    }
}

}  // namespace qv
