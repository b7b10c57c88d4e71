#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "backend/accounts.h"
#include "backend/room_manager.h"
#include "net/protocol/records/match.h"

namespace qv::backend {

class ImService;

/// Places players in rooms, moves groups between maps, and tells room servers where an account is playing
/// ("match/playing", which shows the room servers' key and asks on behalf of that player or a friend of theirs).
class MatchServer {
public:
    /// `roomServerKey` is what room servers show for what only they may ask.
    MatchServer(Server& server, Accounts& accounts, RoomManager& rooms, const std::string& roomServerKey);

    /// The IM service whose friends may learn where their friends play, once there is one.
    void SetImService(const ImService* im);

    void AddMap(const MapEntry& map);
    /// The authors of the published maps of the game. Needs the server's lock.
    std::set<std::string> AuthorsOf(uint64_t gameId) const;
    /// The author of a published map, or nothing when it has none or is not published. Needs the server's lock.
    std::string AuthorOf(uint64_t mapId) const;
    /// The room that the account plays in, if any.
    proto::Match2C_RespUserPlay FindPlayer(const std::string& account);
    /// The rooms in which the account holds a seat, entered or not. Needs the server's lock.
    std::vector<uint64_t> SeatedRooms(const std::string& account) const;

private:
    /// A room, or why there is none.
    struct Placement {
        Room* room = nullptr;
        proto::RESP result = proto::RESP::EC_REQUEST_MATCH_OK;
    };

    Reply Playing(const Request& request);
    proto::Match2C_RespMatch Match(const Request& request);
    proto::Match2C_RespChangeScene ChangeScene(const proto::C2Match_ReqChangeScene& request);
    /// The published maps, in the order of their ids, with how many play each, leaving out the account that looks at
    /// the lobby (none when empty): JSON for the lobby.
    std::string ListMaps(const std::string& inLobby);

    /// Finds a room with seats for the whole group: the one named, or else any of the map, opening one if need be.
    Placement Place(uint64_t mapId, uint64_t roomId, const std::vector<std::string>& group);
    Placement PlaceInAnyRoom(const MapEntry& map, const std::vector<std::string>& group);

    Server& server_;
    Accounts& accounts_;
    RoomManager& rooms_;
    const std::string& roomServerKey_;
    const ImService* im_ = nullptr;
    std::map<uint64_t, MapEntry> maps_;
};

}  // namespace qv::backend
