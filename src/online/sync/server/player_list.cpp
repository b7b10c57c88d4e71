#include "online/sync/server/player_list.h"

#include "core/runtime/log_service.h"
#include "engine/base/text.h"
#include "engine/tasks/clock.h"

namespace qv {

std::optional<int32_t> PlayerList::GetNextUid() const {
    for (int32_t index = 0; index < kCapacity; ++index) {
        if (!slots_[index]) return index + 1;
    }
    return std::nullopt;
}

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
    if (!client) return;
    LogService::Log("Release:{0}\t{1}\t{2}\t{3}", client->playerguid, conv, client->leaveType,
                    BoolText(client->isChangeScening));
    slots_[client->uid - 1].reset();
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
