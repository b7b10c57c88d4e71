#include "app/modules/modules.h"

#include <utility>

#include "characters/appearance/register_classes.h"
#include "characters/avatar/register_classes.h"
#include "characters/players/players_module.h"
#include "characters/tools/register_classes.h"
#include "characters/vehicles/register_classes.h"
#include "core/object_model/register_classes.h"
#include "core/scene_format/scene_file_hooks.h"
#include "net/sync/connect_rooms.h"
#include "resources/store/asset_hooks.h"
#include "resources/store/local_resources.h"
#include "scripting/api/register_api.h"
#include "scripting/host/events/lua_cmd_service.h"
#include "scripting/host/events/script_messages.h"
#include "scripting/host/script_host.h"
#include "ui/containers/register_classes.h"
#include "world/input/register_classes.h"
#include "world/joints/register_classes.h"
#include "world/modelling/connect_modelling.h"
#include "world/parts/register_classes.h"
#include "world/physics/game_update_service.h"
#include "world/physics/physics_module.h"
#include "world/rendering/register_classes.h"
#include "world/settings/register_classes.h"

namespace qv {
namespace {

void RaiseObjectAssetLoaded(int32_t owner, int32_t guid) {
    LuaCmdService::CallLuaEvent(owner, LuaCmdService::OnlyEventType, QVEventType::Lua_EVENT_ObjectAssetLoaded, guid);
}

void ConnectScripting() {
    ConnectScriptHost();
    RegisterScriptApi();
    GameUpdateHooks::Get().flushLuaMsgs.Connect(ScriptMessages::Flush).Detach();
    AssetHooks::Get().objectAssetLoaded.Connect(RaiseObjectAssetLoaded).Detach();
}

}  // namespace

void RegisterAllClasses() {
    RegisterObjectModelClasses();
    RegisterScriptClasses();
    RegisterRenderingClasses();
    RegisterPartClasses();
    RegisterJointClasses();
    RegisterPhysicsClasses();
    RegisterSettingClasses();
    RegisterInputClasses();
    RegisterUiClasses();
    RegisterPlayerClasses();
    RegisterToolClasses();
    RegisterVehicleClasses();
    RegisterAvatarClasses();
    RegisterAppearanceClasses();
}

void ConnectAllModules() {
    static bool connected = false;
    if (std::exchange(connected, true)) return;
    RegisterAllClasses();
    ConnectScripting();
    SceneFileHooks::Get().loadTemplateBundle = ABReadManager::LoadTemplateBundle;
    ConnectRendering();
    ConnectPhysics();
    ConnectJoints();
    ConnectModelling();
    ConnectSettings();
    ConnectInput();
    ConnectPlayers();
    ConnectTools();
    ConnectVehicles();
    ConnectRooms();
    ConnectAvatars();
    // The chat and voice folder follows the game through SessionLifecycle: it joins when a world has entered, leaves
    // the voice channel while leaving and disconnects when left. It pauses with FrameLoop::PauseChanged, handles
    // MsgTypeScLAgoraByServerMsg itself, turns its results into script events in a custom update of the client world,
    // and connects the voice and chat signals of PlayerHooks, ClientRoomHooks and WebHooks. It binds the text-filter,
    // friend and message properties of ScriptApiHelper itself, and lists them in the maps' allow list.
    // TODO(net/chat): connect the chat and voice module here
}

}  // namespace qv
