#pragma once

#include <cstdint>
#include <string>

#include "net/room/player_mgr.h"
#include "online/sync/client/client_network_service.h"

namespace qv {
struct SC_ChangeSceneMsg;
}

/// How the Lua modules leave one state of the game for another. Each of these ends in a change of scene, and checks
/// nothing: a wrong value shows when the game scene connects or loads.
namespace qv::LuaCallCsharpHelper {

using MatchInfo = ClientNetworkService::MatchInfo;

/// A map for a local game, and who plays it.
struct LocalGame {
    int32_t uId = 0;
    std::string account, nickName, cover;
    PlayerSuitItem playerSuitItem;
    std::string mapFilename, sceneName, md5, mapGuid, mapAccount;
};

void ChangeGameStateToPlatform();
void ChangeGameStateToGameWorld(const MatchInfo& match, const std::string& playerGuid);
/// The same, and the systems of the present scene are not ended.
void ChangeGameStateToReentry(const MatchInfo& match, const std::string& playerGuid);
void ChangeGameStateToLocalGameWorld(const LocalGame& game);

/// What a change of game tells beside the match: how its map is shown, and what the invitation to it names.
struct ChangedGame {
    uint32_t screenType = 0;  ///< 0 is a map played on a horizontal screen.
    std::string mapCreateUserNickName, mapCreateUserHeadUrl, gameName;
};

/// A teleport to another game. `match` is the present match with the new room and map; the player, the outfit and the
/// account stay, and so do `PlayerGuid` and `IsReconnect`.
void ChangeScene(const MatchInfo& match, const ChangedGame& game);
/// The same, as the room server orders it.
void ChangeSceneAsOrdered(const std::string& ip, int32_t port, const SC_ChangeSceneMsg& order);

/// Opens the editor's scene "Studio".
void ChangeGameStateToStudioMain();
/// A further instance of the editor's test play enters the room of the editor that started it, on loopback, and plays
/// its temporary scene.
void ChangeGameStateToStudioTestRoom();

}  // namespace qv::LuaCallCsharpHelper
