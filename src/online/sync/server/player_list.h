#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "net/protocol/records/room_connection.h"

namespace qv {

/// A client's place in the room, from its request to enter until it leaves.
struct ClientPlayer {
    int32_t uid = 0;
    /// The account that it entered under.
    std::string playerguid;
    uint32_t conv = 0;
    /// Real seconds.
    double startTime = 0;
    proto::PlatPublicParam publicParam;
    /// 1 once it has been sent to another game.
    int32_t leaveType = 0;
    int32_t EnterType = 0;
    std::string initkey;
    bool isChangeScening = false;
    std::string userCode;
};

/// The room's slots. A client's uid is the number of its slot, counted from 1.
class PlayerList {
public:
    /// As many as the physics stream can tell apart.
    static constexpr int32_t kCapacity = 20;

    /// The lowest free uid; nothing when the room is full.
    std::optional<int32_t> GetNextUid() const;
    /// Fills a free slot.
    void AddPlayer(int32_t uid, uint32_t conv, const proto::CSEnterRoom& request);
    void RemovePlayer(uint32_t conv);
    /// Frees that client's slot; nothing for null.
    void RemovePlayer(const ClientPlayer* client);
    /// Frees the slot of the account, and logs an error where no slot holds it.
    void RemovePlayerByGuid(std::string_view playerguid);
    bool HasPlayer(std::string_view playerguid) { return FindByAccount(playerguid) != nullptr; }
    /// The uid of the first slot that holds the same account on the same connection, a free slot matching an empty
    /// account on connection 0; 0 where none does.
    int32_t GetUidByPlayer(const ClientPlayer& client) const;
    /// The connection of the slot; 0 for a free one or a uid outside the room.
    uint32_t GetCovByUid(int32_t uid) const;
    /// The user code of the slot's client; empty for a free one or a uid outside the room.
    std::string GetUserCodeByUid(int32_t uid) const;
    /// Frees every slot, logging each release as `RemovePlayer` does.
    void Clear();

    // Null when no client matches.
    ClientPlayer* FindByUid(int32_t uid);
    ClientPlayer* FindByAccount(std::string_view account);
    ClientPlayer* FindByConv(uint32_t conv);

private:
    template <class Predicate>
    ClientPlayer* FindIf(Predicate matches);

    std::array<std::optional<ClientPlayer>, kCapacity> slots_;
};

}  // namespace qv
