#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/ordered_map.h"
#include "engine/scene/signal.h"

namespace qv {

namespace proto {
struct SuitItem;
}  // namespace proto

/// The outfit of a room player.
struct PlayerSuitItem {
    std::shared_ptr<const proto::SuitItem> SuitItem;
    uint64_t ItemId = 0;
    uint32_t ItemSubType = 0;
    /// A template file that replaces the default avatar. From a client, only a plain file name gets here.
    std::string RoleTemplate;
};

/// Somebody who has entered the game.
struct Player {
    std::string Account;
    int32_t PlayerUid = 0;
    /// The avatar in the server world; -1 until there is one.
    int32_t EntityGuid = -1;
    std::string NickName;
    int32_t Sex = 0;
    std::string AccMd5;
    std::optional<PlayerSuitItem> curSuitItem;
    std::string Icon;
    /// The player entity in the server world.
    int32_t Guid = 0;
    /// The match service's signature. Never logged.
    std::string Sign;
};

/// The players of the server world. A room admits and removes them through sync/server/player_admission.h; a local
/// game and Studio add their one player directly. Clearing the worlds leaves the registry as it is.
namespace PlayerMgr {

/// Told of each player who enters or leaves; `Reset` tells of each player as leaving.
struct Presence {
    Signal<const Player&> entered;
    Signal<const Player&> left;
};
Presence& GetPresence();

/// Throws std::logic_error when the uid or the account is registered already.
void AddPlayer(Player player);
void RemovePlayer(int32_t uid);
void Reset();
/// Notes the player's avatar, which is what makes it theirs to sender_rights.h.
void SetPlayerEntityGuid(int32_t uid, int32_t entityGuid);

/// By uid, in the order of entry.
const OrderedMap<int32_t, Player>& GetPlayers();
int32_t GetPlayerNum();

// These answer null for a stranger. A record lasts until its player leaves.
const Player* FindByUid(int32_t uid);
const Player* FindByAccount(std::string_view account);
const Player* FindByAvatar(int32_t avatarGuid);

// These log an error for a stranger, and answer -1, "Unknown" or nothing.

/// The GUID of the avatar.
int32_t GetPlayerGuild(int32_t uid);
/// The outfit's body-mass type, or the default one without an outfit.
int32_t GetPlayerSex(int32_t uid);
std::string GetPlyerNickName(int32_t uid);
std::string GetPlyerIcon(int32_t uid);
std::string GetPlayerAccount(int32_t uid);
std::optional<PlayerSuitItem> GetSuitItem(int32_t uid);
std::optional<std::string> Getmd5(int32_t uid);
int32_t GetPlayerUidByAccount(std::string_view account);
std::string GetPlayerSignByAccount(std::string_view account);

}  // namespace PlayerMgr
}  // namespace qv
