#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/ordered_map.h"

namespace qv {

/// One binding of a key.
struct ActionInfo {
    int32_t keyCode = 0;
    int32_t priorityLevel = 0;
    std::string actionName;
    /// The script event that the key raises.
    std::string functionName;
    /// Only kept for the scripts.
    bool createTouchButton = false;
    /// It also fires while a text field has the focus.
    bool isInputFiledFocus = false;
};

/// The keys that a map's scripts have bound to named actions. Of those on one key, the highest priority alone fires.
class ContextService {
public:
    static ContextService& Instance();

    /// Replaces the key's binding of that priority. One below -1 becomes 0 on a key that was never bound, and else -1.
    void BindAction(ActionInfo action);

    void UnbindAction(const std::string& actionName);
    void UnbindActionFunction(const std::string& functionName);
    void UnbindAllAction() { keys_.Clear(); }

    /// By key, and then by priority, each in the order of its first binding.
    std::vector<ActionInfo> GetAllBoundActionInfo() const;
    std::vector<ActionInfo> GetBoundActionInfo(const std::string& actionName) const;
    std::vector<std::string> GetFunctionNameByActionName(const std::string& actionName) const;
    /// None at all, rather than an empty list, while nothing is bound.
    std::optional<std::vector<std::string>> GetAllFunctionName() const;

    /// Raises the events of the keys that went down in this frame.
    void Update(bool isTyping) const;

private:
    void Unbind(std::string ActionInfo::*field, const std::string& name);

    OrderedMap<int32_t, std::vector<ActionInfo>> keys_;
};

}  // namespace qv
