/*
 * Lists the folders' modules in one table and walks it to register classes, declare events, bind
 * script functions and connect hooks. A module may leave any of these steps empty, so each walk
 * tests the function before it calls it, inside a Registrants::Scope that carries the module's
 * name. ConnectAllModules puts the walks in their order; the script functions are bound later,
 * once for each Lua state that runs the registered binding.
 */
#include "app/modules/modules.h"

#include <utility>

#include "engine/base/registrants.h"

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
#include "online/social/chat_module.h"
#include "online/sync/sync_module.h"
#include "resources/store/store_module.h"
#include "scripting/api/script_api.h"
#include "scripting/api/script_api_module.h"
#include "scripting/host/events/event_meanings.h"
#include "scripting/host/script_host.h"
#include "scripting/host/states/lua_service.h"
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

// Works on its own copy of the module and overwrites the name, so the path in the table counts,
// whatever name the module function set.
Module Named(std::string_view name, Module module) {
    module.name = name;
    return module;
}

/// The events that the shell raises to scripts. The shell lies above this list, so its rows are kept here.
void DeclareShellEvents() {
    using Id = QVEventType;
    // Static storage keeps the rows valid after the function has returned, also for a reader that
    // holds on to them.
    static constexpr EventMeaning kEvents[] = {
        {Id::ApplicationFocusEnter, "ApplicationFocusEnter", false, "", "the program's window gained the focus"},
        {Id::ApplicationFocusLeft, "ApplicationFocusLeft", false, "", "the program's window lost the focus"},
        {Id::ApplicationPause, "ApplicationPause", false, "",
         "the program was paused, as a phone's app in the background"},
        {Id::ApplicationContinue, "ApplicationContinue", false, "", "the program went on after a pause"},
        {Id::ApplicationQuit, "ApplicationQuit", false, "", "the program is quitting"},
        {Id::LUA_EVENT_SHARE_COMPLETE, "LUA_EVENT_SHARE_COMPLETE", false, "succeeded, share type",
         "the host app told how a share ended; type 7 is a share that did not happen"},
    };
    DeclareEvents(kEvents);
}

/// One line per folder, in the order in which they connect: signals deliver in that order, and scripts see the
/// functions bound in it.
const Module kModules[] = {
    Named("core/object_model", ObjectModelModule()),
    Named("resources/store", StoreModule()),
    Named("scripting/host", ScriptHostModule()),
    Named("scripting/api", ScriptApiModule()),
    Named("world/rendering", RenderingModule()),
    Named("world/effects", EffectsModule()),
    Named("world/parts", PartsModule()),
    Named("world/physics", PhysicsModule()),
    Named("world/joints", JointsModule()),
    Named("world/modelling", ModellingModule()),
    Named("world/settings", SettingsModule()),
    Named("world/terrain", TerrainModule()),
    Named("world/input", InputModule()),
    Named("ui/containers", ContainersModule()),
    Named("ui/widgets", WidgetsModule()),
    Named("characters/players", PlayersModule()),
    Named("characters/tools", ToolsModule()),
    Named("characters/vehicles", VehiclesModule()),
    Named("characters/avatar/seating", SeatingModule()),
    Named("online/sync", SyncModule()),
    Named("characters/avatar", AvatarModule()),
    Named("characters/appearance", AppearanceModule()),
    Named("characters/dances", DancesModule()),
    Named("characters/dressing", DressingModule()),
    Named("app/i18n", I18nModule()),
    Named("app/import", ImportModule()),
    // Chat, friends, voice and the maps' web services. The friends' functions are the framework's alone.
    Named("online/social", ChatModule()),
    Named("app/shell", {.events = DeclareShellEvents}),
};

}  // namespace

// The span views the table itself, so it stays valid for the whole run. The table is a
// namespace-scope object: a static initialiser in another source file must not count on it being
// filled.
std::span<const Module> AllModules() {
    return kModules;
}

void RegisterAllClasses() {
    for (const Module& module : kModules) {
        // The scope lives for one turn of the loop: it is made before the module's function runs
        // and gone before the next module's scope is made.
        const Registrants::Scope scope(module.name);
        if (module.classes) module.classes();
    }
}

void DeclareAllEvents() {
    for (const Module& module : kModules) {
        const Registrants::Scope scope(module.name);
        if (module.events) module.events();
    }
}

// The api wraps the binder of a single state, so each module's scripts function runs again for
// every state that is bound.
void BindAllScripts(ScriptApi& api) {
    for (const Module& module : kModules) {
        const Registrants::Scope scope(module.name);
        if (module.scripts) module.scripts(api);
    }
}

void ConnectAllScripts() {
    static bool connected = false;
    // std::exchange sets the flag and returns its old value: the first call reads false and goes
    // on, later ones read true and leave. Without it a second call would add the binding again,
    // and each state would have its functions bound twice.
    if (std::exchange(connected, true)) return;
    LuaService::AddBindings([](lua::Binder& binder) {
        // The application's own state is passed over and gets none of these functions; the binding
        // is for the map states.
        if (binder.GetState().Type() == lua::StateType::Application) return;
        ScriptApi api(binder);
        BindAllScripts(api);
    });
}

void ConnectAllModules() {
    static bool connected = false;
    // This flag is separate from the one in ConnectAllScripts. If that function ran alone before,
    // this one still registers, declares and connects, and only its last step does nothing.
    if (std::exchange(connected, true)) return;
    // Classes and events of all folders are in place before the first connect runs, so a connect
    // function can rely on those of a folder further down the table.
    RegisterAllClasses();
    DeclareAllEvents();
    for (const Module& module : kModules) {
        const Registrants::Scope scope(module.name);
        if (module.connect) module.connect();
    }
    ConnectAllScripts();
}

}  // namespace qv
