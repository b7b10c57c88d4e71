/*
 * Holds the one set of hooks, made on first use.
 */
#include "ui/containers/world_gui_hooks.h"

namespace qv {

WorldGuiHooks& WorldGuiHooks::Get() {
    static WorldGuiHooks hooks;
    return hooks;
}

}  // namespace qv
