#pragma once

#include <cstdint>

#include "characters/avatar/avatar.h"
#include "core/object_model/entity_manager.h"

namespace qv {

/// The avatar of that GUID in the world `owner`, or null.
inline QVAvatar* FindAvatar(int32_t guid, int32_t owner) {
    return CoreFunction::GetQVEntityByGuid<QVAvatar>(guid, owner);
}

/// A function of an avatar found by GUID, as a function of GUID, arguments and world; `none` where there is no avatar.
template <class Result, class... Arguments>
auto ByAvatar(Result (*function)(QVAvatar&, Arguments...), Result none = {}) {
    return [function, none](int32_t guid, Arguments... arguments, int32_t owner) {
        QVAvatar* avatar = FindAvatar(guid, owner);
        return avatar ? function(*avatar, arguments...) : none;
    };
}

template <class... Arguments>
auto ByAvatar(void (*function)(QVAvatar&, Arguments...)) {
    return [function](int32_t guid, Arguments... arguments, int32_t owner) {
        if (QVAvatar* avatar = FindAvatar(guid, owner)) function(*avatar, arguments...);
    };
}

}  // namespace qv
