/*
 * Builds the process's one set of hooks on first use.
 */
#include "core/scene_format/scene_file_hooks.h"

namespace qv {

SceneFileHooks& SceneFileHooks::Get() {
    static SceneFileHooks hooks;
    return hooks;
}

}  // namespace qv
