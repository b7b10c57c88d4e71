/*
 * Hands out one shared set of hooks, built on first use.
 */
#include "net/room/room_hooks.h"

namespace qv {

RoomHooks& RoomHooks::Get() {
    static RoomHooks hooks;
    return hooks;
}

}  // namespace qv
