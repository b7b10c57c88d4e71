#pragma once

#include <map>
#include <set>
#include <string>

#include "backend/server.h"
#include "net/protocol/records/activity.h"

namespace qv::backend {

class DataStoreRights;

/// The goods of games, and who owns which: `main/v4/editor/activityGoods/info`, `isOwner` and `buy`, the last two
/// for whom `DataStoreRights::ActsFor` admits for the account; others get status 403.
class ActivityGoodsService {
public:
    ActivityGoodsService(Server& server, const DataStoreRights& rights);

    /// Offers `goods` in the game `gameId`.
    void Add(int64_t gameId, proto::ActivityGoodsInfo goods);

private:
    struct Entry {
        int64_t gameId = 0;
        proto::ActivityGoodsInfo goods;
    };

    Server& server_;
    std::map<int64_t, Entry> goods_;
    std::set<std::pair<std::string, int64_t>> owned_;
};

}  // namespace qv::backend
