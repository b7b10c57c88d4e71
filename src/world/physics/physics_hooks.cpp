/*
 * Holds the process's single set of hooks, built on first use.
 */
#include "world/physics/physics_hooks.h"

namespace qv {

PhysicsHooks& PhysicsHooks::Get() {
    static PhysicsHooks hooks;
    return hooks;
}

}  // namespace qv
