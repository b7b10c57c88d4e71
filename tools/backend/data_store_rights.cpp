/*
 * Decides who may use game data, by one of two proofs: the room server's key together with a room
 * that fits, or an account's sign-in token. The answers depend on the state of rooms, accounts and
 * published maps at the moment of the call, and nothing is cached.
 */
#include "backend/data_store_rights.h"

#include "backend/accounts.h"
#include "backend/caller_proof.h"
#include "backend/match_server.h"
#include "backend/room_manager.h"

namespace qv::backend {

// Keeps references, the key's included, so all four arguments must outlive this object.
DataStoreRights::DataStoreRights(const std::string& roomServerKey, RoomManager& rooms, const Accounts& accounts,
                                 const MatchServer& match)
    : roomServerKey_(roomServerKey), rooms_(rooms), accounts_(accounts), match_(match) {}

bool DataStoreRights::Admits(const Request& request, uint64_t gameId, proto::GameDataType type) const {
    if (gameId == 0) return false;
    if (type == proto::GameDataType::GDT_Pc) {
        const std::string account = request.Param("account");
        return accounts_.SignIn(account, request.Param("token")) && IsAuthor(account, gameId);
    }
    // The key alone is not enough: the room named must exist and be running a map of this very
    // game.
    if (!ShowsKey(request, roomServerKey_)) return false;
    const std::optional<Room> room = rooms_.Find(request.Number("room"));
    return room && room->map.gameId == gameId;
}

bool DataStoreRights::ActsFor(const Request& request, const std::string& account) const {
    if (account.empty()) return false;
    // With the key shown, only the room decides; a token in the same request is not looked at. A
    // seat that has not been entered does not count.
    if (!ShowsKey(request, roomServerKey_)) {
        return request.Param("account") == account && accounts_.SignIn(account, request.Param("token"));
    }
    const std::optional<Room> room = rooms_.Find(request.Number("room"));
    if (!room) return false;
    const auto seat = room->seats.find(account);
    return seat != room->seats.end() && seat->second.entered;
}

bool DataStoreRights::IsAuthor(const std::string& account, uint64_t gameId) const {
    return !account.empty() && match_.AuthorsOf(gameId).contains(account);
}

// Without the check for an empty account, it would match an empty author.
bool DataStoreRights::IsMapAuthor(const std::string& account, uint64_t mapId) const {
    return !account.empty() && match_.AuthorOf(mapId) == account;
}

}  // namespace qv::backend
