/*
 * Holds the one shared PartHooks, made when Get is first called.
 */
#include "world/parts/part_hooks.h"

namespace qv {

PartHooks& PartHooks::Get() {
    static PartHooks hooks;
    return hooks;
}

}  // namespace qv
