#include "app/modules/modules.h"

#include <utility>

#include "characters/appearance/appearance_module.h"
#include "characters/avatar/avatar_module.h"
#include "characters/avatar/seating/seat_messages.h"
#include "characters/players/players_module.h"
#include "characters/tools/tools_module.h"
#include "characters/vehicles/vehicles_module.h"
#include "core/object_model/object_model_module.h"
#include "core/scene_format/scene_file_hooks.h"
#include "net/sync/sync_module.h"
#include "resources/store/asset_hooks.h"
#include "resources/store/local_resources.h"
#include "scripting/api/script_api.h"
#include "scripting/api/script_api_module.h"
#include "scripting/host/events/lua_cmd_service.h"
#include "scripting/host/events/script_messages.h"
#include "scripting/host/script_host.h"
#include "scripting/host/states/lua_service.h"
#include "ui/containers/containers_module.h"
#include "ui/widgets/widgets_module.h"
#include "world/input/input_module.h"
#include "world/joints/joints_module.h"
#include "world/modelling/modelling_module.h"
#include "world/parts/parts_module.h"
#include "world/physics/game_update_service.h"
#include "world/physics/physics_module.h"
#include "world/rendering/rendering_module.h"
#include "world/settings/settings_module.h"

namespace qv {
namespace {

/// One line per folder, in the order in which they connect: signals deliver in that order, and scripts see the
/// functions bound in it.
const Module kModules[] = {
    ObjectModelModule(), ScriptHostModule(), ScriptApiModule(), RenderingModule(),  PartsModule(),
    PhysicsModule(),     JointsModule(),     ModellingModule(), SettingsModule(),   InputModule(),
    ContainersModule(),  WidgetsModule(),    PlayersModule(),   ToolsModule(),      VehiclesModule(),
    SeatingModule(),     SyncModule(),       AvatarModule(),    AppearanceModule(),
    // The chat and voice folder follows the game through SessionLifecycle: it joins when a world has entered, leaves
    // the voice channel while leaving and disconnects when left. It pauses with FrameLoop::PauseChanged, handles
    // MsgTypeScLAgoraByServerMsg itself, turns its results into script events in a custom update of the client world,
    // and connects the voice and chat signals of PlayerHooks, ClientRoomHooks and WebHooks. It binds the text-filter,
    // friend and message properties of ScriptApiHelper itself, and lists them in the maps' allow list.
    // TODO(net/chat): the chat and voice module
};

void RaiseObjectAssetLoaded(int32_t owner, int32_t guid) {
    LuaCmdService::CallLuaEvent(owner, LuaCmdService::OnlyEventType, QVEventType::Lua_EVENT_ObjectAssetLoaded, guid);
}

/// What joins folders that know nothing of each other.
void ConnectAcrossFolders() {
    GameUpdateHooks::Get().flushLuaMsgs.Connect(ScriptMessages::Flush).Detach();
    AssetHooks::Get().objectAssetLoaded.Connect(RaiseObjectAssetLoaded).Detach();
    SceneFileHooks::Get().loadTemplateBundle = ABReadManager::LoadTemplateBundle;
}

}  // namespace

std::span<const Module> AllModules() {
    return kModules;
}

void RegisterAllClasses() {
    for (const Module& module : kModules) {
        if (module.classes) module.classes();
    }
}

void BindAllScripts(ScriptApi& api) {
    for (const Module& module : kModules) {
        if (module.scripts) module.scripts(api);
    }
}

void ConnectAllScripts() {
    static bool connected = false;
    if (std::exchange(connected, true)) return;
    LuaService::AddBindings([](lua::Binder& binder) {
        if (binder.GetState().Type() == lua::StateType::Application) return;
        ScriptApi api(binder);
        BindAllScripts(api);
    });
}

void ConnectAllModules() {
    static bool connected = false;
    if (std::exchange(connected, true)) return;
    RegisterAllClasses();
    for (const Module& module : kModules) {
        if (module.connect) module.connect();
    }
    ConnectAcrossFolders();
    ConnectAllScripts();
}

}  // namespace qv
