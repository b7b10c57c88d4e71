/*
 * Holds the process's one ObjectHooks, made on the first call.
 */
#include "core/object_model/object_hooks.h"

namespace qv {

ObjectHooks& ObjectHooks::Get() {
    static ObjectHooks hooks;
    return hooks;
}

}  // namespace qv
