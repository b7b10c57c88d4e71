/*
 * Keeps the server world's players in one table, in order of entry, and signals each arrival and
 * departure after the table has changed. The `Find` functions return null quietly, while the
 * getters go through `Expect`, which logs a missing player before they return their substitute
 * value. Nothing here locks, so calls from different threads must not overlap.
 */
#include "net/room/player_mgr.h"

#include <stdexcept>
#include <vector>

#include "core/runtime/log_service.h"
#include "engine/scene/frame_loop.h"
#include "net/protocol/records/outfit.h"

namespace qv::PlayerMgr {
namespace {

constexpr const char* kUnknown = "Unknown";

OrderedMap<int32_t, Player>& Players() {
    static OrderedMap<int32_t, Player> players;
    // Subscribed together with the table's creation; before that there are no players to reset.
    static const Subscription onReset = FrameLoop::Resetting().Connect(Reset);
    return players;
}

// Walks the table in order of entry and returns the first match, so its cost grows with the number
// of players, unlike a lookup by uid.
template <class Predicate>
const Player* FindIf(Predicate matches) {
    for (const auto& [uid, player] : Players()) {
        if (matches(player)) return &player;
    }
    return nullptr;
}

const Player* Expect(std::string_view asker, int32_t uid) {
    const Player* player = FindByUid(uid);
    if (!player) LogService::LogError("PlayerMgr::{0} playerUid={1} Not Exist", asker, uid);
    return player;
}

const Player* Expect(std::string_view account) {
    const Player* player = FindByAccount(account);
    if (!player) LogService::LogError("PlayerMgr account={0} Not Exist", account);
    return player;
}

}  // namespace

// The signals live apart from the table, so `Reset` removes the players but leaves the listeners
// connected.
Presence& GetPresence() {
    static Presence presence;
    return presence;
}

void AddPlayer(Player player) {
    const int32_t uid = player.PlayerUid;
    // The account is checked first, and the player is moved only if it is new. Either clash throws
    // before the signal and leaves the table as it was: with account "a" under uid 1, adding "a"
    // under uid 2 fails and names uid 2.
    if (FindByAccount(player.Account) || !Players().TryAdd(uid, std::move(player))) {
        throw std::logic_error(fmt::format("Player {} is registered already", uid));
    }
    GetPresence().entered.Emit(*Players().Find(uid));
}

// An unknown uid does nothing and signals nothing, so removing a player twice reports one
// departure.
void RemovePlayer(int32_t uid) {
    if (const Player* player = Players().Find(uid)) {
        // A copy, since the record goes first: whoever hears of it finds the player gone.
        const Player leaving = *player;
        Players().Remove(uid);
        GetPresence().left.Emit(leaving);
    }
}

void Reset() {
    // All records are copied and the table is emptied before the first signal, so even the first
    // listener finds nobody left, and a listener that calls `RemovePlayer` cannot disturb the
    // loop.
    std::vector<Player> leaving;
    for (const auto& [uid, player] : Players()) leaving.push_back(player);
    Players().Clear();
    for (const Player& player : leaving) GetPresence().left.Emit(player);
}

void SetPlayerEntityGuid(int32_t uid, int32_t entityGuid) {
    if (Player* player = Players().Find(uid)) player->EntityGuid = entityGuid;
}

const OrderedMap<int32_t, Player>& GetPlayers() {
    return Players();
}

int32_t GetPlayerNum() {
    return static_cast<int32_t>(Players().Size());
}

const Player* FindByUid(int32_t uid) {
    return Players().Find(uid);
}

const Player* FindByAccount(std::string_view account) {
    return FindIf([&](const Player& player) { return player.Account == account; });
}

const Player* FindByAvatar(int32_t avatarGuid) {
    return FindIf([&](const Player& player) { return player.EntityGuid == avatarGuid; });
}

int32_t GetPlayerGuild(int32_t uid) {
    const Player* player = Expect("GetPlayerGuild", uid);
    // The answer -1 has two meanings: no such player, which is logged, or a player without an
    // avatar yet, which is not.
    return player ? player->EntityGuid : -1;
}

int32_t GetPlayerSex(int32_t uid) {
    const Player* player = Expect("GetPlayerSex", uid);
    if (!player) return -1;
    // An outfit may lack its item record, so both are checked before the record is read. If either
    // is missing, the default of a fresh `SuitItem` answers; `Player::Sex` is not consulted.
    const bool dressed = player->curSuitItem && player->curSuitItem->SuitItem;
    return static_cast<int32_t>(dressed ? player->curSuitItem->SuitItem->BodyMassType : proto::SuitItem().BodyMassType);
}

std::string GetPlyerNickName(int32_t uid) {
    const Player* player = Expect("GetPlyerNickName", uid);
    // Returned by value, so the text stays valid after the player leaves.
    return player ? player->NickName : kUnknown;
}

std::string GetPlyerIcon(int32_t uid) {
    const Player* player = Expect("GetPlyerIcon", uid);
    return player ? player->Icon : kUnknown;
}

std::string GetPlayerAccount(int32_t uid) {
    const Player* player = Expect("GetPlayerAccount", uid);
    return player ? player->Account : kUnknown;
}

std::optional<PlayerSuitItem> GetSuitItem(int32_t uid) {
    const Player* player = Expect("GetSuitItem", uid);
    // An empty answer also comes for a registered player without an outfit; only a stranger is
    // logged.
    return player ? player->curSuitItem : std::nullopt;
}

std::optional<std::string> Getmd5(int32_t uid) {
    const Player* player = Expect("Getmd5", uid);
    return player ? std::optional(player->AccMd5) : std::nullopt;
}

int32_t GetPlayerUidByAccount(std::string_view account) {
    const Player* player = Expect(account);
    return player ? player->PlayerUid : -1;
}

std::string GetPlayerSignByAccount(std::string_view account) {
    const Player* player = Expect(account);
    return player ? player->Sign : std::string();
}

}  // namespace qv::PlayerMgr
