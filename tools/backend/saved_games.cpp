/*
 * Keeps the latest uploaded save per account and map in memory; the upload handler and `Find`
 * share that map under the server's lock.
 */
#include "backend/saved_games.h"

#include "backend/accounts.h"

namespace qv::backend {

SavedGames::SavedGames(Server& server, const Accounts& accounts) : server_(server), accounts_(accounts) {
    server.OnRecord<proto::C2M_ReqSaveGameData>("main/saveGameData", [this](const auto& asked) {
        using enum proto::RESP;
        proto::M2C_RespSaveGameDatea answer{.Result = static_cast<uint32_t>(EC_REQ_SAVEGAMEDATA_FAILED),
                                            .MapId = asked.MapId};
        // A refused sign-in or map id 0 stores nothing, and the record still goes back, with the
        // failed result set above.
        if (accounts_.SignIn(asked.Account, asked.Token) && asked.MapId != 0) {
            saves_[{asked.Account, asked.MapId}] = asked;
            answer.Result = static_cast<uint32_t>(EC_REQ_SAVEGAMEDATA_OK);
        }
        return answer;
    });
}

std::optional<proto::C2M_ReqSaveGameData> SavedGames::Find(const std::string& account, uint64_t mapId) const {
    const auto lock = server_.Lock();
    const auto found = saves_.find({account, mapId});
    // The copy is made before the lock is released, so a later upload cannot change it.
    return found == saves_.end() ? std::nullopt : std::optional(found->second);
}

}  // namespace qv::backend
