#pragma once

#include <cstdint>
#include <string>

#include "backend/server.h"
#include "net/protocol/records/game_data.h"

namespace qv::backend {

class Accounts;
class MatchServer;
class RoomManager;

/// Who may read and change a game's stored data, its scores and its rankings: the room server of a room of that game,
/// which shows its key ("key") and names the room ("room"), for the game's own data; and the editor of the game's
/// author, signed in (`account`, `token`), for the data that its test runs keep. Nobody else, players included: their
/// scripts reach the store through their room's server. The shops of games answer the same two about a player.
class DataStoreRights {
public:
    DataStoreRights(const std::string& roomServerKey, RoomManager& rooms, const Accounts& accounts,
                    const MatchServer& match);

    /// Whether the request may use the data of `gameId` of that type. Needs the server's lock.
    bool Admits(const Request& request, uint64_t gameId, proto::GameDataType type) const;
    /// What room servers show, which alone may keep the data that players take along to another game.
    const std::string& RoomServerKey() const { return roomServerKey_; }
    /// Whether the request comes from `account` itself, signed in (`account`, `token`), or from the room server of the
    /// room where that account plays now (key and `room`). Needs the server's lock.
    bool ActsFor(const Request& request, const std::string& account) const;
    /// Whether `account` is the author of a published map of `gameId`. Needs the server's lock.
    bool IsAuthor(const std::string& account, uint64_t gameId) const;
    /// Whether `account` wrote the published map `mapId`. Needs the server's lock.
    bool IsMapAuthor(const std::string& account, uint64_t mapId) const;

private:
    const std::string& roomServerKey_;
    RoomManager& rooms_;
    const Accounts& accounts_;
    const MatchServer& match_;
};

}  // namespace qv::backend
