#include "app/modules/modules.h"

#include <utility>

#include "app/i18n/i18n_module.h"
#include "app/import/import_module.h"
#include "characters/appearance/appearance_module.h"
#include "characters/avatar/avatar_module.h"
#include "characters/avatar/seating/seat_messages.h"
#include "characters/dances/dances_module.h"
#include "characters/dressing/dressing_module.h"
#include "characters/players/players_module.h"
#include "characters/tools/tools_module.h"
#include "characters/vehicles/vehicles_module.h"
#include "core/object_model/object_model_module.h"
#include "resources/store/store_module.h"
#include "scripting/api/script_api.h"
#include "scripting/api/script_api_module.h"
#include "scripting/host/script_host.h"
#include "scripting/host/states/lua_service.h"
#include "social/chat_module.h"
#include "sync/sync_module.h"
#include "ui/containers/containers_module.h"
#include "ui/widgets/widgets_module.h"
#include "world/effects/effects_module.h"
#include "world/input/input_module.h"
#include "world/joints/joints_module.h"
#include "world/modelling/modelling_module.h"
#include "world/parts/parts_module.h"
#include "world/physics/physics_module.h"
#include "world/rendering/rendering_module.h"
#include "world/settings/settings_module.h"
#include "world/terrain/terrain_module.h"

namespace qv {
namespace {

/// One line per folder, in the order in which they connect: signals deliver in that order, and scripts see the
/// functions bound in it.
const Module kModules[] = {
    ObjectModelModule(),  // core/object_model
    StoreModule(),        // resources/store
    ScriptHostModule(),   // scripting/host
    ScriptApiModule(),    // scripting/api
    RenderingModule(),    // world/rendering
    EffectsModule(),      // world/effects
    PartsModule(),        // world/parts
    PhysicsModule(),      // world/physics
    JointsModule(),       // world/joints
    ModellingModule(),    // world/modelling
    SettingsModule(),     // world/settings
    TerrainModule(),      // world/terrain
    InputModule(),        // world/input
    ContainersModule(),   // ui/containers
    WidgetsModule(),      // ui/widgets
    PlayersModule(),      // characters/players
    ToolsModule(),        // characters/tools
    VehiclesModule(),     // characters/vehicles
    SeatingModule(),      // characters/avatar/seating
    SyncModule(),         // sync
    AvatarModule(),       // characters/avatar
    AppearanceModule(),   // characters/appearance
    DancesModule(),       // characters/dances
    DressingModule(),     // characters/dressing
    I18nModule(),         // app/i18n
    ImportModule(),       // app/import
    // Chat, friends, voice and the maps' web services. The friends' functions are the framework's alone.
    ChatModule(),  // social
};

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
    ConnectAllScripts();
}

}  // namespace qv
