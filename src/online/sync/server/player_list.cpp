/*
 * Keeps the room's clients in a fixed array in which the position gives the uid, so a lookup by
 * uid goes straight to its slot while lookups by account or connection scan from the lowest slot.
 * Removal by pointer or account is turned into removal by connection, and from there, as in Clear,
 * the client is logged and destroyed. Pointers handed out point into the array and hold only until
 * their slot is freed or filled again.
 */
#include "online/sync/server/player_list.h"

#include "core/runtime/log_service.h"
#include "engine/base/text.h"
#include "engine/tasks/clock.h"

namespace qv {

namespace {

void Release(std::optional<ClientPlayer>& slot) {
    // Logged before the reset, which destroys the fields shown here.
    LogService::Log("Release:{0}\t{1}\t{2}\t{3}", slot->playerguid, slot->conv, slot->leaveType,
                    BoolText(slot->isChangeScening));
    slot.reset();
}

}  // namespace

// A uid that was freed is given out again: with 1 and 3 taken the answer is 2.
std::optional<int32_t> PlayerList::GetNextUid() const {
    for (int32_t index = 0; index < kCapacity; ++index) {
        if (!slots_[index]) return index + 1;
    }
    return std::nullopt;
}

// The uid must be 1 to 20; at() throws std::out_of_range for 0 or 21. emplace starts from a fresh
// ClientPlayer, so nothing of a previous occupant, such as its leaveType, carries over.
void PlayerList::AddPlayer(int32_t uid, uint32_t conv, const proto::CSEnterRoom& request) {
    ClientPlayer& client = slots_.at(uid - 1).emplace();
    client.uid = uid;
    client.playerguid = request.player_guid;
    client.conv = conv;
    client.startTime = Clock::RealTime();
    if (request.publicParam) client.publicParam = *request.publicParam;
    client.EnterType = request.enterType;
    client.initkey = request.initKey;
    client.userCode = request.userCode;
}

void PlayerList::RemovePlayer(uint32_t conv) {
    const ClientPlayer* client = FindByConv(conv);
    if (client) Release(slots_[client->uid - 1]);
}

void PlayerList::Clear() {
    for (std::optional<ClientPlayer>& slot : slots_) {
        if (slot) Release(slot);
    }
}

// Only the connection number is passed on, so a copy of the client works as well as a pointer into
// the list.
void PlayerList::RemovePlayer(const ClientPlayer* client) {
    if (client) RemovePlayer(client->conv);
}

void PlayerList::RemovePlayerByGuid(std::string_view playerguid) {
    const ClientPlayer* client = FindByAccount(playerguid);
    if (!client) return LogService::LogError("没有找到该玩家无法删除玩家");
    RemovePlayer(client->conv);
}

int32_t PlayerList::GetUidByPlayer(const ClientPlayer& client) const {
    for (int32_t index = 0; index < kCapacity; ++index) {
        const std::optional<ClientPlayer>& slot = slots_[index];
        const uint32_t conv = slot ? slot->conv : 0;
        const std::string_view account = slot ? std::string_view(slot->playerguid) : std::string_view();
        if (conv == client.conv && account == client.playerguid) return index + 1;
    }
    return 0;
}

uint32_t PlayerList::GetCovByUid(int32_t uid) const {
    if (uid < 1 || uid > kCapacity || !slots_[uid - 1]) return 0;
    return slots_[uid - 1]->conv;
}

std::string PlayerList::GetUserCodeByUid(int32_t uid) const {
    if (uid < 1 || uid > kCapacity || !slots_[uid - 1]) return {};
    return slots_[uid - 1]->userCode;
}

template <class Predicate>
ClientPlayer* PlayerList::FindIf(Predicate matches) {
    for (std::optional<ClientPlayer>& slot : slots_) {
        if (slot && matches(*slot)) return &*slot;
    }
    return nullptr;
}

ClientPlayer* PlayerList::FindByUid(int32_t uid) {
    // A uid is its slot's number: every frame sent to a player asks.
    if (uid < 1 || uid > kCapacity) return nullptr;
    std::optional<ClientPlayer>& slot = slots_[uid - 1];
    return slot ? &*slot : nullptr;
}

ClientPlayer* PlayerList::FindByAccount(std::string_view account) {
    return FindIf([&](const ClientPlayer& client) { return client.playerguid == account; });
}

ClientPlayer* PlayerList::FindByConv(uint32_t conv) {
    return FindIf([&](const ClientPlayer& client) { return client.conv == conv; });
}

}  // namespace qv
