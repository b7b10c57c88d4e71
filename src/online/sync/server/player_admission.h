#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace qv {

namespace proto {
struct BattlePlayerInfo;
}  // namespace proto

struct Player;

namespace PlayerMgr {

/// Brings a player into the game: registers them, starts the map if they are the first, sends it to them and makes
/// their entities. If the account or the uid is in the game already, that player is removed instead.
void OnPlayerEnterGame(const proto::BattlePlayerInfo& enterPlayer);

/// Each in turn, in the list's order.
void OnPlayersEnterGame(const std::vector<proto::BattlePlayerInfo>& enterPlayers);

/// Undoes all of that. Logs an error for null.
void OnPlayerLeaveGame(const Player* player);
/// OnPlayerLeaveGame of the registered player; nothing for a stranger.
void OnPlayerLeaveGameByUid(int32_t uid);
void OnPlayerLeaveGameByAccount(std::string_view account);
/// The room manager's word that a player is back changes nothing here: the player was never let go.
void OnPlayerReconnect(int32_t uid, uint64_t timeStamp);

}  // namespace PlayerMgr
}  // namespace qv
