/*
 * Keeps one load state for the whole process, built on first use.
 */
#include "world/settings/map_load_state.h"

namespace qv {

MapLoadState& MapLoadState::Get() {
    static MapLoadState state;
    return state;
}

}  // namespace qv
