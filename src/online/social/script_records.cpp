/*
 * Turns friend records into script tables, either by way of their JSON form or field by field.
 */
#include "online/social/script_records.h"

#include <algorithm>

#include "online/social/friend_json.h"

namespace qv {
namespace {

/// Every field is a text or a number, so the JSON form names them all once.
template <class T>
ScriptValue FromJson(const T& item) {
    ScriptValue::Record record;
    const nlohmann::json fields = item;
    // Keys come in alphabetical order, as nlohmann::json sorts them. Numbers become doubles, exact
    // for whole numbers up to 2^53; a null or nested value would throw here.
    for (const auto& [key, value] : fields.items()) {
        if (value.is_string()) {
            record.emplace_back(key, value.get<std::string>());
        } else {
            record.emplace_back(key, value.get<double>());
        }
    }
    return ScriptValue(std::move(record));
}

}  // namespace

ScriptValue ToScript(const FriendListItem& item) {
    return FromJson(item);
}

ScriptValue ToScript(const FriendApplyListItem& item) {
    return FromJson(item);
}

// The fields are listed by hand, so a new one reaches scripts only when it is added here as well.
ScriptValue ToScript(const FriendUserCode& item) {
    return ScriptValue(ScriptValue::Record{{"OpenId", item.OpenId},
                                           {"UserCode", item.UserCode},
                                           {"Nick", item.Nick},
                                           {"Gender", item.Gender},
                                           {"HeadIcon", item.HeadIcon}});
}

ScriptValue ToScript(const FriendStatusInfo& item) {
    return FromJson(item);
}

}  // namespace qv
