/*
 * Joins the script host to the rest of the program. ConnectScriptHost hangs small handlers on the
 * signals of the object model, the store, the web client and the frame loop; most of them turn an
 * event into a list of values and raise it in Lua through LuaCmdService. It also registers the two
 * profiler messages, of which the server takes the request and the client the answer, and tells
 * the log how to name a script. ScriptHostModule hands these steps out as functions and runs none
 * of them itself.
 */
#include "scripting/host/script_host.h"

#include "resources/store/asset_hooks.h"

#include "core/object_model/entity_manager.h"
#include "core/object_model/hierarchy/script_path.h"
#include "core/object_model/object_hooks.h"
#include "core/runtime/app_const.h"
#include "core/runtime/app_service.h"
#include "core/runtime/log_service.h"
#include "core/runtime/script_log.h"
#include "engine/scene/frame_loop.h"
#include "net/room/input_msg_system.h"
#include "net/room/messages/script_messages.h"
#include "net/room/player_mgr.h"
#include "net/web/web_hooks.h"
#include "scripting/host/events/event_meanings.h"
#include "scripting/host/events/lua_cmd_service.h"
#include "scripting/host/events/script_messages.h"
#include "scripting/host/events/web_values.h"
#include "scripting/host/profiler/script_profile.h"
#include "scripting/host/script_hooks.h"
#include "scripting/host/scripts/script_containers.h"
#include "scripting/host/scripts/script_entities.h"
#include "scripting/host/scripts/script_manager.h"
#include "scripting/host/states/lua_stack_util.h"
#include "scripting/host/timers/frame_timer_heap.h"

namespace qv {
namespace {

using LuaCmdService::Family;

void RaiseObjectEvent(int32_t owner, ObjectScriptEvent event, std::span<const int32_t> guids) {
    // With no listener in that world, the list of values need not be built.
    if (!LuaCmdService::IsListening(owner)) return;
    // Lua gets the event first and then the GUIDs in their order: for GUIDs 7 and 9, the values
    // are event, 7, 9.
    ScriptValue::List values{ScriptValue(event)};
    values.insert(values.end(), guids.begin(), guids.end());
    LuaCmdService::Raise(owner, Family::Call, LuaCmdService::OnlyEventType, values);
}

void RaiseObjectAssetLoaded(int32_t owner, int32_t guid) {
    LuaCmdService::CallLuaEvent(owner, LuaCmdService::OnlyEventType, QVEventType::Lua_EVENT_ObjectAssetLoaded, guid);
}

void RaiseWebEvent(const WebScriptEvent& event) {
    ScriptValue::List values = ToScriptValues(event.arguments);
    // The name goes in front of the arguments, since the event type itself is the same for all web
    // events. Whatever is not delivered as Call goes out as Process, and always to the server's
    // world.
    values.insert(values.begin(), event.name);
    const Family family = event.delivery == WebScriptEvent::Delivery::Call ? Family::Call : Family::Process;
    LuaCmdService::Raise(SERVER_OWNER, family, LuaCmdService::OnlyEventType, values);
}

/// What the server's scripts cost is for the map's author alone, whose client shows the tab; in the editor's test play
/// every player is one of the author's own instances.
bool MaySeeServerScriptCosts(int32_t sender) {
    if (CoreFunction::IsStudioServer()) return true;
    // An empty author matches nobody; without that test, a player whose account is empty too would
    // pass. The player is looked up before the account is asked for, so an unknown sender is
    // refused.
    const std::string& author = AppConst().AuthorAccount;
    return !author.empty() && PlayerMgr::FindByUid(sender) && PlayerMgr::GetPlayerAccount(sender) == author;
}

void RegisterProfilerHandlers() {
    CmdProcessSystems::On<CS_RequestSerInfosMsg>([](const auto& request, int32_t sender) {
        if (!MaySeeServerScriptCosts(sender)) {
            return LogService::LogWarning("Player {0} is not the map's author; its request for script costs is ignored",
                                          sender);
        }
        LuaProfilerHelper::Instance().ReciveRequest(request.isRequesting);
    });
    ClientCmdProcessSystem::On<SC_LuaScrptProfilerMsg>([](const auto& answer) {
        // An answer may come without a list, which leaves the client's table as it is.
        if (answer.infos) LuaProfilerHelper::Instance().ReciveInfos(*answer.infos);
    });
}

/// Where the author wrote a script: its file in the map's folder, or else its place in the tree.
void ShowAuthorsFiles() {
    LogService::ScriptHooks().scriptPath = [](int32_t guid, int32_t owner) -> std::optional<std::string> {
        // Owner 0 names no world, so the GUID is looked up in the current scene's. A GUID that
        // belongs to no script there gives nothing.
        const int32_t world = owner != 0 ? owner : QVEntityManager::CurSceneType();
        const auto* script = CoreFunction::GetQVEntityByGuid<QVBaseLuaScript>(guid, world);
        if (!script) return std::nullopt;
        const std::string& file = script->LuaScript.FilePath();
        return file.empty() ? LogService::GetLusScriptPath(*script) : file;
    };
}

// Runs when the worlds are cleared, so that neither script objects nor message handlers of the old
// map carry over to the next one.
void ForgetMap() {
    LuaScriptManager::Instance().Reset();
    ScriptMessages::Clear();
}

}  // namespace

ScriptHostHooks& ScriptHostHooks::Get() {
    static ScriptHostHooks hooks;
    return hooks;
}

void RegisterScriptClasses() {
    RegisterEntityClass<QVLuaScript>();
    RegisterEntityClass<QVLuaLocalScript>();
    RegisterEntityClass<QVLuaModuleScript>();
    RegisterEntityClass<QVServerLogic>();
    RegisterEntityClass<QVClientfirstLogic>();
    RegisterEntityClass<QVStarterPlayerScripts>();
    RegisterEntityClass<QVStarterCharacterScripts>();
    RegisterEntityClass<QVPlayerScripts>();
}

void ConnectScriptHost() {
    static bool connected = false;
    // exchange sets the flag and gives its old value. Without this guard, a second call would
    // connect each handler again, and scripts would get every event twice.
    if (std::exchange(connected, true)) return;
    ObjectHooks::Get().scriptEvent.Connect(RaiseObjectEvent).Detach();
    AssetHooks::Get().objectAssetLoaded.Connect(RaiseObjectAssetLoaded).Detach();
    ObjectHooks::Get().worldsCleared.Connect(ForgetMap).Detach();
    WebHooks::Get().scriptEvent.Connect(RaiseWebEvent).Detach();
    ScriptMessages::RegisterHandlers();
    RegisterProfilerHandlers();
    ShowAuthorsFiles();
    FrameLoop::Resetting().Connect(FrameTimerHeap::Reset).Detach();
    FrameLoop::Resetting().Connect(LuaStackUtil::Reset).Detach();
    // Static, so that the handle outlives this call. This update is what drives the repeated
    // sending of the server's cost table.
    static const auto serverUpdate = QVEventService::RegisterCallBack(
        SERVER_OWNER, EventTypeUpdate, [](QVEntity*, const std::any&) { LuaProfilerHelper::Instance().Update(); });
}

void DeclareHostEvents() {
    DeclareEvents(HostEvents());
}

Module ScriptHostModule() {
    return {.classes = RegisterScriptClasses, .events = DeclareHostEvents, .connect = ConnectScriptHost};
}

}  // namespace qv
