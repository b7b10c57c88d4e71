#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "backend/accounts.h"
#include "net/protocol/records/game_goods.h"

namespace qv::backend {

class DataStoreRights;

/// The shop inside maps: goods, balances, purchases and receipts, in memory. Purchases from the editor are free and
/// are kept apart from real ones. What an account owns and has to confirm is told and changed only for that account
/// itself or the room server of the room where it plays (`DataStoreRights::ActsFor`); others get status 403. A map's
/// author, signed in, creates, edits and deletes its goods and searches them; anyone else gets `AuthError`.
class GameShop {
public:
    /// The most goods that one page of a search holds.
    static constexpr int32_t kLargestSearchPage = 100;

    GameShop(Server& server, Accounts& accounts, const DataStoreRights& rights);

    /// Offers an item, under its `goodsId`, in the map that its `mapGuid` names.
    void Add(const proto::GoodsInfo& goods);
    void SetBalance(const std::string& account, proto::EnumCurrencyType currency, int32_t amount);

    /// Forgets what the account has bought from the editor.
    void ClearTestPurchases(const std::string& account);

private:
    struct Purchases {
        /// Assets and subscriptions; products are used up.
        std::set<int64_t> owned;
        /// Of products that the map has yet to confirm.
        std::vector<proto::ReceiptInfo> openReceipts;
    };

    void ServeGoods();
    void ServePurchases();
    void ServeManagement();
    proto::S2C_SearchGameGoods Search(const proto::C2S_SearchGameGoods& asked) const;
    /// Whether the signed-in account of the request wrote the map.
    template <class Asked>
    bool ByAuthor(const Asked& asked, int64_t mapId) const;
    /// Serves a record that names the account it is about, for whom `rights` say may act for that account.
    template <class Asked, class Answerer>
    void OnAccountRecord(const char* route, Answerer answerer);

    /// Null unless the map offers such an item of that kind.
    const proto::GoodsInfo* Find(int64_t mapId, int64_t goodsId, proto::ProductInfoType kind) const;
    std::vector<proto::GoodsInfo> List(int64_t mapId, proto::ProductInfoType kind) const;
    proto::FileErrorCode Buy(const proto::C2S_BuyGameGoods& asked, proto::S2C_BuyGameGoods& answer);

    template <class Asked>
    Purchases& PurchasesOf(const Asked& asked) {
        return purchases_[{asked.account, asked.gameDataType}];
    }

    Server& server_;
    Accounts& accounts_;
    const DataStoreRights& rights_;
    std::map<int64_t, proto::GoodsInfo> goods_;
    std::map<std::pair<std::string, proto::EnumCurrencyType>, int32_t> balances_;
    std::map<std::pair<std::string, proto::GameDataType>, Purchases> purchases_;
    int64_t lastPurchaseId_ = 0;
    int64_t lastGoodsId_ = 0;
};

}  // namespace qv::backend
