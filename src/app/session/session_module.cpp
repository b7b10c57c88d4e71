/*
 * Wires the session into the hooks of the layers below, which call back without knowing it.
 * Requests from the room start a map load or move the player's share of the loading bar, the
 * script host asks for official templates, and the web layer asks which game is running and what
 * proves the right to its data. The answers are worked out at each call from the current room,
 * editor or account state, so the functions can be connected once, before there is any game.
 */
#include "app/session/session_module.h"

#include "app/i18n/speech_service.h"
#include "app/session/game_process_bindings.h"
#include "app/session/official_templates.h"
#include "app/session/scene_service.h"
#include "app/session/session_players.h"
#include "characters/avatar/avatar.h"
#include "characters/avatar/avatar_hooks.h"
#include "core/object_model/app_shared_data.h"
#include "core/runtime/app_const.h"
#include "core/runtime/app_service.h"
#include "engine/base/text.h"
#include "net/room/input_msg_system.h"
#include "net/room/messages/avatar_messages.h"
#include "net/room/network_utility.h"
#include "net/web/web_hooks.h"
#include "online/sync/client/client_network_service.h"
#include "online/sync/server/physic_network_service_helper.h"
#include "online/sync/server/room_server_hooks.h"
#include "online/sync/server/server_state.h"
#include "online/sync/team_edit/te_state_controller.h"
#include "scripting/host/script_hooks.h"
#include "scripting/host/states/lua_service.h"
#include "world/settings/map_load_state.h"

namespace qv {
namespace {

// A GUID that is no number gives 0 and not an error.
int64_t MapIdOf(std::string_view guid) {
    return ParseNumber<int64_t>(guid).value_or(0);
}

CurrentGame DescribeEditedGame() {
    // The map that the editor has open, as far as the services know it.
    const std::optional<RuntimeScene>& scene = AppSharedData::RuntimeActiveScene;
    CurrentGame game;
    if (scene) {
        // The ids are signed here and gameId is not. Without the lower bound, a record id of -1
        // would turn into 18446744073709551615; with it, it becomes 0.
        game = {.gameId = static_cast<uint64_t>(std::max<int64_t>(scene->MapRecid, 0)),
                .mapId = std::max<int64_t>(scene->MapGuid, 0),
                .mapName = scene->MapName};
    }
    // The co-edited map keeps its data under its own id.
    if (const uint64_t edited = TEStateController::Instance().mapId; edited != 0) game.gameId = edited;
    return game;
}

// The order of the tests matters. The editor comes first, because it can add the map's id and name
// to a co-edited game; elsewhere a co-edited map hides the room and is described by its id alone.
CurrentGame DescribeCurrentGame() {
    if (CoreFunction::IsStudioAppType()) return DescribeEditedGame();
    if (const uint64_t edited = TEStateController::Instance().mapId; edited != 0) return {.gameId = edited};
    if (CoreFunction::IsServerAppType()) {
        const ServerState& room = ServerState::Instance();
        return {.gameId = room.GameId, .mapId = MapIdOf(room.MapGuid), .authorAccount = room.MapAccount};
    }
    const ClientNetworkService& room = ClientNetworkService::Singleton();
    return {room.matchInfo.gameId, MapIdOf(room.MapGuid), room.MapAccount, room.sign};
}

/// What the backend is shown for the game's data and its players' goods.
std::string DataStoreProof() {
    if (CoreFunction::IsServerAppType()) {
        const std::string& key = PhysicNetworkServiceHelper::Singleton().config.RoomServerKey;
        return fmt::format("room={}&key={}", ServerState::Instance().RoomGuid, PercentEncode(key));
    }
    // The editor and a player's client speak for their own account, which the backend takes for the editor's test
    // data and the account's own goods alone.
    if (AppConst().Token.empty()) return {};
    // Both values are escaped because a stray "&" or "=" would break the pairs apart: "a&b" goes
    // out as "a%26b".
    return fmt::format("account={}&token={}", PercentEncode(AppConst().UserId), PercentEncode(AppConst().Token));
}

void RaisePlayerProgress(float share) {
    float& progress = MapLoadState::Get().g_curCreatePlayerSchedule;
    // The share never falls and never passes 1. From 0.4, a late report of 0.25 leaves 0.4, 0.7
    // gives 0.7, and 1.5 gives 1.
    progress = std::clamp(share, progress, 1.0f);
}

void ConnectRoom() {
    RoomServerHooks::Get()
        .loadMap.Connect([](const ServerState&) { CoreFunction::ServerLoadRemoteScene(false, SERVER_OWNER); })
        .Detach();

    ClientCmdProcessSystem::On<SC_CreatePlayerProgressMsg>([](const SC_CreatePlayerProgressMsg& message) {
        // The message counts in percent: 45 becomes 0.45.
        RaisePlayerProgress(static_cast<float>(message.Progress) / 100);
    });
}

void ConnectScripts() {
    ScriptHostHooks& scripts = ScriptHostHooks::Get();
    scripts.usesOfficialTemplate = [](int32_t owner, OfficialTagType type) -> std::optional<bool> {
        const QVInnerProcessComponent* procedure = GameProcessService::GetOfficialConfig(owner);
        // No value means that the world has no game settings, which the script host can tell apart
        // from a template that was not chosen.
        if (!procedure) return std::nullopt;
        return GameProcessService::CheckAddOfficial(*procedure, type);
    };
    scripts.addOfficialServerScripts.Connect(GameProcessService::CheckServerOfficialScript).Detach();
    scripts.addOfficialClientFirst.Connect(GameProcessService::CheckClientFirstLogic).Detach();
    AvatarHooks::Get().addStarterCharacterScripts = GameProcessService::AddStarterPlayerCharacterScripsLuaFile;
    scripts.playerScriptsStarted
        .Connect([] {
            // Running scripts prove that the player is there, so the share is filled even if the
            // room's last progress message said less.
            RaisePlayerProgress(1);
            NetworkUtility::SetNetWorkStatus(NetWorkStatus::PlayerScripts);
            XFTTS::Instance().OnEnterGamePlayAudio();
        })
        .Detach();
}

}  // namespace

void ConnectSession() {
    static bool connected = false;
    // The connections below are detached and nothing here can undo them, so a second round would
    // make each listener run twice.
    if (std::exchange(connected, true)) return;
    ConnectRoom();
    ConnectScripts();
    ConnectSessionPlayers();
    WebHooks::Get().currentGame = DescribeCurrentGame;
    WebHooks::Get().dataStoreProof = DataStoreProof;
    LuaService::AddBindings(BindGameProcess);
}

}  // namespace qv
