/*
 * Finds rooms for players and answers who plays where, over the published maps and the room
 * manager's rooms. Match seats one signed-in player and ChangeScene a group that already plays
 * together; both go through Place, then build the reply with Invite and take the seats. FindPlayer
 * and ListMaps regard a seat as playing once it is marked entered, whereas HasSeatsFor counts
 * seats of either sort. The result of Rooms() is held for as long as a Room pointer or reference
 * is in use.
 */
#include "backend/match_server.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <ctime>
#include <set>

#include "backend/caller_proof.h"
#include "backend/im_service.h"
#include "net/protocol/records/map_service.h"

namespace qv::backend {
namespace {

using namespace proto;

// Members who already hold a seat need no second one. With maxPlayers 4, three seats taken and a
// group of two of whom one is seated, 3 + 1 = 4 still fits.
bool HasSeatsFor(const Room& room, const std::vector<std::string>& group) {
    const size_t newcomers = std::ranges::count_if(group, [&](const auto& each) { return !room.seats.contains(each); });
    return room.seats.size() + newcomers <= room.map.maxPlayers;
}

// Fills the fields that the replies of Match and ChangeScene share, hence the template. What is
// set after Describe wins over anything that Describe put in the same fields.
template <class Answer>
Answer Invite(const Room& room, const std::string& backendUrl) {
    Answer answer{.Result = Code(RESP::EC_REQUEST_MATCH_OK), .psAddr = room.address};
    room.Describe(answer, backendUrl);
    answer.matchTimeStamp = static_cast<uint32_t>(std::time(nullptr));
    answer.gameId = room.map.gameId;
    answer.gameName = room.map.name;
    answer.fileServerAddr = answer.forumServerAddr = answer.dataServerAddr = answer.matchServerAddr = backendUrl;
    return answer;
}

// Place answers in the codes for joining a room, while a scene change has its own. An unknown map
// and a full room keep their meaning; waiting, closed and closing all become
// EC_CHANGE_SCENE_NO_ROOM.
RESP AsSceneChangeResult(RESP result) {
    switch (result) {
        case RESP::EC_REQUEST_MATCH_MAPID_ERR: return RESP::EC_CHANGE_SCENE_NO_MAP;
        case RESP::EC_JOIN_ROOM_Full: return RESP::EC_CHANGE_SCENE_NO_ROOM_POS;
        default: return RESP::EC_CHANGE_SCENE_NO_ROOM;
    }
}

}  // namespace

// The handlers capture `this`, and roomServerKey_ is a reference, so both this object and the
// caller's key string must outlive the server's use of these routes.
MatchServer::MatchServer(Server& server, Accounts& accounts, RoomManager& rooms, const std::string& roomServerKey)
    : server_(server), accounts_(accounts), rooms_(rooms), roomServerKey_(roomServerKey) {
    server.On("match/join", [this](const Request& request) { return Reply::Of(Match(request)); });
    server.On("match/playing", [this](const Request& request) { return Playing(request); });
    server.On("match/maps", [this](const Request& request) {
        // Who asks with the token of their sign-in is in the lobby, and so plays in no room, whatever a room server
        // has not reported yet: their own client asks as soon as it is back, before the room has heard it leave.
        const std::string account = request.Param("account");
        const bool signedIn = !account.empty() && accounts_.HoldsToken(account, request.Param("token"));
        // Without a valid token the name passed on is empty and leaves out nobody, so naming
        // another account does not take it out of the count.
        return Reply::Json(ListMaps(signedIn ? account : std::string()));
    });
    server.OnRecord<C2S_GetOneMyMap>("map/info", [this](const C2S_GetOneMyMap& asked) {
        const auto map = maps_.find(uint64_t(asked.mapGuid));
        if (map == maps_.end()) return S2C_GetMapDetailInfo{.ret = ErrorCode::Empty};
        return S2C_GetMapDetailInfo{.mapInfos = MapAllInfo{.mapGuid = int64_t(map->second.mapId),
                                                           .mapName = map->second.name,
                                                           .mapFileName = map->second.fileName,
                                                           .fileMd5 = map->second.fileMd5,
                                                           .mapCreateAccountId = map->second.author}};
    });
    for (const char* route : {"match/changeScene", "match/changeSceneToRoom"}) {
        OnRoomServerRecord<C2Match_ReqChangeScene>(server, route, roomServerKey_,
                                                   [this](const auto& request) { return ChangeScene(request); });
    }
}

std::set<std::string> MatchServer::AuthorsOf(uint64_t gameId) const {
    std::set<std::string> authors;
    for (const auto& [id, map] : maps_) {
        // Maps without an author are passed over, so the set never holds an empty name.
        if (map.gameId == gameId && !map.author.empty()) authors.insert(map.author);
    }
    return authors;
}

std::string MatchServer::AuthorOf(uint64_t mapId) const {
    const auto found = maps_.find(mapId);
    return found == maps_.end() ? std::string() : found->second.author;
}

// The service is not owned and must outlive its use here. While the pointer is null, Playing finds
// no friends and answers only players who ask about themselves.
void MatchServer::SetImService(const ImService* im) {
    const auto lock = server_.Lock();
    im_ = im;
}

void MatchServer::AddMap(const MapEntry& map) {
    const auto lock = server_.Lock();
    // A map whose id is already published replaces the earlier entry.
    maps_[map.mapId] = map;
}

MatchServer::Placement MatchServer::Place(uint64_t mapId, uint64_t roomId, const std::vector<std::string>& group) {
    const auto map = maps_.find(mapId);
    if (map == maps_.end()) {
        return {.result = RESP::EC_REQUEST_MATCH_MAPID_ERR};
    }
    if (roomId == 0) {
        return PlaceInAnyRoom(map->second, group);
    }
    // Callers such as Match already hold the rooms at this point, so Rooms() has to allow a nested
    // call from the same thread.
    const auto rooms = rooms_.Rooms();
    const auto found = rooms->find(roomId);
    if (found == rooms->end() || found->second.map.mapId != mapId) {
        return {.result = RESP::EC_JOIN_ROOM_Closed};
    }
    Room& room = found->second;
    if (room.state == Room::State::Closing) {
        return {.result = RESP::EC_JOIN_ROOM_Closing};
    }
    // Its server has stopped answering; whoever went there would wait for nothing.
    if (!rooms_.IsAnswering(room)) {
        return {.result = RESP::EC_JOIN_ROOM_Closed};
    }
    if (!HasSeatsFor(room, group)) {
        return {.result = RESP::EC_JOIN_ROOM_Full};
    }
    // A room without an address cannot be named to a client yet, so the caller is told to wait.
    // Otherwise the pointer goes out with the default result, EC_REQUEST_MATCH_OK, and is to be
    // used only while the caller holds the rooms.
    return room.address.empty() ? Placement{.result = RESP::EC_REQUEST_MATCH_WAIT} : Placement{&room};
}

MatchServer::Placement MatchServer::PlaceInAnyRoom(const MapEntry& map, const std::vector<std::string>& group) {
    // Without this check, a group larger than the map allows could open a room that can never hold
    // it.
    if (group.size() > map.maxPlayers) {
        return {.result = RESP::EC_JOIN_ROOM_Full};
    }
    const auto rooms = rooms_.Rooms();
    for (const auto& [id, room] : *rooms) {
        // Place repeats its checks for each room, and rooms of other maps drop out there as
        // closed. The reason for a refusal is not kept, since a later room or a new one may still
        // do.
        if (const Placement placement = Place(map.mapId, id, group); placement.room) {
            return placement;
        }
    }
    if (!rooms_.HasFreeServer()) {
        return {.result = RESP::EC_REQUEST_MATCH_WAIT};
    }
    // The id from Open must not be 0, or Place would take it for "any room" and come back here. A
    // new room that has no address yet gives EC_REQUEST_MATCH_WAIT.
    return Place(map.mapId, rooms_.Open(map), group);
}

Reply MatchServer::Playing(const Request& request) {
    // Room servers alone may ask, and only on behalf of a player, about that player or a friend of theirs.
    if (!ShowsKey(request, roomServerKey_)) return {.status = Reply::kForbidden};
    const std::string account = request.Param("account");
    const std::string asker = request.Param("asker");
    const auto isFriend = [&] {
        if (!im_) return false;
        const std::vector<std::string> friends = im_->FriendsOf(asker);
        return std::ranges::find(friends, account) != friends.end();
    };
    // isFriend runs only when asker and account differ, so asking about oneself needs no IM
    // service. A refusal carries the same code as the answer for a player who is in no room.
    if (asker.empty() || (asker != account && !isFriend())) {
        return Reply::Of(Match2C_RespUserPlay{.Result = Code(RESP::EC_FAILED)});
    }
    return Reply::Of(FindPlayer(account));
}

Match2C_RespMatch MatchServer::Match(const Request& request) {
    const std::optional<User> user = accounts_.SignIn(request.Param("account"), request.Param("token"));
    if (!user) {
        return {.Result = Code(RESP::EC_REQUEST_MATCH_ACCOUNT_ERR)};
    }
    // The rooms stay locked until the seat is taken in the room found.
    const auto rooms = rooms_.Rooms();
    const auto [room, result] = Place(request.Number("mapId"), request.Number("roomId"), {user->account});
    if (!room) {
        return {.Result = Code(result)};
    }
    // A player who asks for a room plays in none: a seat that a lost room still holds counts no more.
    for (auto& [id, each] : *rooms) {
        if (const auto seat = each.seats.find(user->account); seat != each.seats.end()) seat->second.entered = false;
    }
    auto answer = Invite<Match2C_RespMatch>(*room, server_.Url());
    answer.nickName = user->nickName;
    answer.sex = user->suit.BodyMassType;
    answer.curUseSuit = user->suit;
    answer.sign = rooms_.TakeSeat(*room, user->account);
    // How the player came, as the client said: following a friend makes it leave its chat room first.
    if (const uint64_t origin = request.Number("origin"); origin <= static_cast<uint64_t>(JoinOrigin::EngineTrace)) {
        answer.origin = static_cast<JoinOrigin>(origin);
    }
    return answer;
}

Match2C_RespChangeScene MatchServer::ChangeScene(const C2Match_ReqChangeScene& request) {
    const auto rooms = rooms_.Rooms();
    // A room server moves the players of its own room: the leader and everyone it takes along play there now.
    const Match2C_RespUserPlay leader = request.leader ? FindPlayer(request.leader->leaderAcc) : Match2C_RespUserPlay{};
    // A request without a leader leaves a default record here, which must therefore not carry
    // EC_SUCCESS. Past this check at() finds the room, because the rooms have been held since
    // before FindPlayer saw it.
    if (leader.Result != Code(RESP::EC_SUCCESS)) {
        return {.Result = Code(RESP::EC_CHANGE_SCENE_NO_AUTH)};
    }
    const Room& origin = rooms->at(leader.roomId);
    std::vector<std::string> group;
    for (const auto& user : request.userList) {
        const auto seat = origin.seats.find(user.account);
        // One member who has not entered the leader's room is enough to refuse the whole group,
        // before any seat is taken. The leader moves along only if userList names them too.
        if (seat == origin.seats.end() || !seat->second.entered) return {.Result = Code(RESP::EC_CHANGE_SCENE_NO_AUTH)};
        group.push_back(user.account);
    }
    if (group.empty()) return {.Result = Code(RESP::EC_CHANGE_SCENE_NO_AUTH)};
    const auto [room, result] = Place(request.dstMapId, request.dstRoomId, group);
    if (!room) {
        return {.Result = Code(AsSceneChangeResult(result))};
    }
    auto answer = Invite<Match2C_RespChangeScene>(*room, server_.Url());
    answer.nickName = room->map.author;
    for (const std::string& account : group) {
        answer.signList.push_back({account, rooms_.TakeSeat(*room, account)});
    }
    return answer;
}

std::string MatchServer::ListMaps(const std::string& inLobby) {
    nlohmann::json maps = nlohmann::json::array();
    const auto rooms = rooms_.Rooms();
    for (const auto& [id, map] : maps_) {
        // Each player once, however many rooms of the map still hold a seat of theirs.
        std::set<std::string_view> players;
        for (const auto& [roomId, room] : *rooms) {
            if (room.map.mapId != id || !rooms_.IsAnswering(room)) continue;
            for (const auto& [account, seat] : room.seats) {
                // The set holds views of the keys in room.seats, which is valid because the rooms
                // are held until the listing is done.
                if (seat.entered && account != inLobby) players.insert(account);
            }
        }
        // Ids travel as text: they are 64 bits wide, which a Lua number cannot hold.
        maps.push_back({{"mapId", std::to_string(id)},
                        {"name", map.name},
                        {"players", players.size()},
                        {"maxPlayers", map.maxPlayers}});
    }
    return nlohmann::json{{"maps", std::move(maps)}}.dump();
}

std::vector<uint64_t> MatchServer::SeatedRooms(const std::string& account) const {
    std::vector<uint64_t> seated;
    const auto rooms = rooms_.Rooms();
    for (const auto& [id, room] : *rooms) {
        // Unlike FindPlayer, this asks neither whether the seat is entered nor whether the room's
        // server answers.
        if (room.seats.contains(account)) seated.push_back(id);
    }
    return seated;
}

Match2C_RespUserPlay MatchServer::FindPlayer(const std::string& account) {
    const auto rooms = rooms_.Rooms();
    for (const auto& [id, room] : *rooms) {
        const auto seat = room.seats.find(account);
        if (seat != room.seats.end() && seat->second.entered && rooms_.IsAnswering(room)) {
            // The braces fill the record by position, so this line depends on the order of its
            // fields. ChangeScene looks the leader's room up by the id given here.
            return {Code(RESP::EC_SUCCESS), id, room.map.gameId, room.map.mapId};
        }
    }
    return {.Result = Code(RESP::EC_FAILED)};
}

}  // namespace qv::backend
