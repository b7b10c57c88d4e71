/*
 * Hands out one shared set of hooks, made on first use.
 */
#include "online/sync/client/client_room_hooks.h"

namespace qv {

ClientRoomHooks& ClientRoomHooks::Get() {
    static ClientRoomHooks hooks;
    return hooks;
}

}  // namespace qv
