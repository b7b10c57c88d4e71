#include "app/modules/modules.h"

#include <utility>

#include "core/object_model/register_classes.h"
#include "core/scene_format/scene_file_hooks.h"
#include "net/sync/connect_rooms.h"
#include "resources/store/local_resources.h"
#include "world/parts/register_classes.h"
#include "world/rendering/register_classes.h"

namespace qv {

void RegisterAllClasses() {
    RegisterObjectModelClasses();
    RegisterRenderingClasses();
    RegisterPartClasses();
}

void ConnectAllModules() {
    static bool connected = false;
    if (std::exchange(connected, true)) return;
    RegisterAllClasses();
    SceneFileHooks::Get().loadTemplateBundle = ABReadManager::LoadTemplateBundle;
    ConnectRendering();
    ConnectRooms();
}

}  // namespace qv
