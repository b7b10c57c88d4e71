#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "backend/server.h"
#include "net/protocol/records/shop.h"

namespace qv::backend {

class Accounts;
class StoreCatalogue;

/// Each account's cart and trial list of the store's goods, in memory, in the order in which the goods were put there.
/// Every route acts for the account that its record names and proves with its token; one that does not prove itself
/// gets `AuthError` and changes nothing. Only goods on sale go in; pages count from 0.
class StoreLists {
public:
    /// The most goods that one page holds, whatever is asked for.
    static constexpr int32_t kLargestPage = 100;

    StoreLists(Server& server, const Accounts& accounts, const StoreCatalogue& catalogue);

private:
    /// The goods of the list that the store still knows, in list order.
    std::vector<proto::ResourceInfo> Known(const std::vector<int64_t>& list) const;
    /// `Ok`, or why the goods cannot go in a list.
    proto::FileErrorCode CanList(int64_t goodsId) const;

    void ServeCart();
    void ServeTrials();

    Server& server_;
    const Accounts& accounts_;
    const StoreCatalogue& catalogue_;
    /// Goods ids by account, under the server's lock.
    std::map<std::string, std::vector<int64_t>> carts_, trials_;
};

}  // namespace qv::backend
