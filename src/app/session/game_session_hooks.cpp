/*
 * Holds the program's one set of hooks in a function-local static, built at the first Get, so it
 * is ready whatever the order of static initialisers.
 */
#include "app/session/game_session_hooks.h"

namespace qv {

GameSessionHooks& GameSessionHooks::Get() {
    static GameSessionHooks hooks;
    return hooks;
}

}  // namespace qv
