/*
 * Keeps the single set of hooks, built at first use.
 */
#include "online/sync/server/room_server_hooks.h"

namespace qv {

RoomServerHooks& RoomServerHooks::Get() {
    static RoomServerHooks hooks;
    return hooks;
}

}  // namespace qv
