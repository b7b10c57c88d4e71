/*
 * Keeps the one PlayerHooks instance, made when Get first runs.
 */
#include "characters/players/player_hooks.h"

namespace qv {

PlayerHooks& PlayerHooks::Get() {
    static PlayerHooks hooks;
    return hooks;
}

}  // namespace qv
