#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "backend/server.h"
#include "net/protocol/records/result_codes.h"
#include "net/protocol/records/user_data.h"

namespace qv::backend {

class Accounts;

/// The saves of games played alone, which clients upload at "main/saveGameData" for the account that their record
/// names and proves with its token; each replaces the account's earlier save of that map.
class SavedGames {
public:
    SavedGames(Server& server, const Accounts& accounts);

    /// The account's save of the map, if it uploaded one.
    std::optional<proto::C2M_ReqSaveGameData> Find(const std::string& account, uint64_t mapId) const;

private:
    Server& server_;
    const Accounts& accounts_;
    /// By account and map id, under the server's lock.
    std::map<std::pair<std::string, uint64_t>, proto::C2M_ReqSaveGameData> saves_;
};

}  // namespace qv::backend
