#pragma once

#include <cstdint>

namespace qv {

namespace proto {
struct BattlePlayerInfo;
}  // namespace proto

namespace PlayerMgr {

/// Brings a player into the game: registers them, starts the map if they are the first, sends it to them and makes
/// their entities. If the account or the uid is in the game already, that player is removed instead.
void OnPlayerEnterGame(const proto::BattlePlayerInfo& enterPlayer);

/// Undoes all of that. Nothing for a stranger.
void OnPlayerLeaveGameByUid(int32_t uid);

}  // namespace PlayerMgr
}  // namespace qv
