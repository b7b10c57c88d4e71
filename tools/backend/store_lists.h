#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "backend/server.h"
#include "net/protocol/records/shop.h"

namespace qv::backend {

class Accounts;
class StoreCatalogue;

/// Each account's cart and trial list of the store's goods, in memory, in the order in which the goods were put there,
/// and its purchases of them with its diamonds and gold. Every route acts for the account that its record names and
/// proves with its token; one that does not prove itself gets `AuthError` (`EBR_Error` for a purchase) and changes
/// nothing. Only goods on sale go in; pages count from 0. A purchase is of goods on sale at the price that the buyer
/// was shown; it is made whole or, when the balance does not cover it, not at all.
class StoreLists {
public:
    /// The most goods that one page holds, whatever is asked for.
    static constexpr int32_t kLargestPage = 100;

    StoreLists(Server& server, const Accounts& accounts, const StoreCatalogue& catalogue);

    /// Sets what the account holds of diamonds or gold.
    void SetBalance(const std::string& account, proto::EnumCurrencyType currency, int32_t amount);
    /// Whether the account has bought the goods.
    bool Owns(const std::string& account, int64_t goodsId) const;

private:
    /// The goods of the list that the store still knows, in list order.
    std::vector<proto::ResourceInfo> Known(const std::vector<int64_t>& list) const;
    /// `Ok`, or why the goods cannot go in a list.
    proto::FileErrorCode CanList(int64_t goodsId) const;

    void ServeCart();
    void ServeTrials();
    void ServePurchases();
    /// Why `item` cannot be bought as shown, or `EBR_Ok`.
    proto::EnumBuyReturn CanBuy(const proto::SCBuyGoodsInfo& item) const;
    /// Buys what can be bought of `items` for `account`, takes it off its lists, and says what failed.
    proto::F2C_Resp_BuyAllResource BuyAll(const std::string& account, const std::vector<proto::SCBuyGoodsInfo>& items);

    Server& server_;
    const Accounts& accounts_;
    const StoreCatalogue& catalogue_;
    /// Goods ids by account, under the server's lock.
    std::map<std::string, std::vector<int64_t>> carts_, trials_;
    std::map<std::string, std::set<int64_t>> owned_;
    std::map<std::pair<std::string, proto::EnumCurrencyType>, int32_t> balances_;
};

}  // namespace qv::backend
