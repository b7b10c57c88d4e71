/*
 * Hands the store's template bundle loader to the shared scene file hooks when the module is
 * connected.
 */
#include "resources/store/store_module.h"

#include "core/scene_format/scene_file_hooks.h"
#include "resources/store/local_resources.h"

namespace qv {

void ConnectStore() {
    SceneFileHooks::Get().loadTemplateBundle = ABReadManager::LoadTemplateBundle;
}

Module StoreModule() {
    return {.connect = ConnectStore};
}

}  // namespace qv
