#pragma once

#include <string>
#include <vector>

#include "online/social/friend_records.h"
#include "scripting/host/events/script_value.h"

// The friend records as the tables that script events carry, with the fields' names as keys.
namespace qv {

ScriptValue ToScript(const FriendListItem& item);
ScriptValue ToScript(const FriendApplyListItem& item);
ScriptValue ToScript(const FriendUserCode& item);
ScriptValue ToScript(const FriendStatusInfo& item);

template <class T>
ScriptValue ToScript(const std::vector<T>& items) {
    ScriptValue::List list;
    for (const T& item : items) list.push_back(ToScript(item));
    return ScriptValue(std::move(list));
}

}  // namespace qv
