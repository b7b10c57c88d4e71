/*
 * Runs the shop of each map: it lists goods, sells them and lets a map's author manage them.
 * Goods, balances and purchases sit in maps that the routes share. Buy takes the price and leaves
 * either an open receipt, which checkReceipt hands out until confirm closes it, or an entry among
 * the owned goods. Routes on an account's own records go through OnAccountRecord, while Buy and
 * the management routes check the sign-in themselves. Find decides what a map offers, for lists,
 * purchases and receipts alike.
 */
#include "backend/game_shop.h"

#include "backend/data_store_rights.h"

namespace qv::backend {

using namespace proto;
using enum ProductInfoType;

// Decodes the request first because the account to check is inside it. A refusal is a bare HTTP
// status, and the handler runs only for an account that the request may act for.
template <class Asked, class Answerer>
void GameShop::OnAccountRecord(const char* route, Answerer answerer) {
    server_.On(route, [this, answerer](const Request& request) {
        const auto asked = ProtoTool::GetStruct<Asked>(AsBytes(request.body));
        if (!rights_.ActsFor(request, asked.account)) return Reply{Reply::kForbidden};
        return Reply::Of(answerer(asked));
    });
}

GameShop::GameShop(Server& server, Accounts& accounts, const DataStoreRights& rights)
    : server_(server), accounts_(accounts), rights_(rights) {
    ServeGoods();
    ServePurchases();
    ServeManagement();
}

void GameShop::Add(const GoodsInfo& goods) {
    const auto lock = server_.Lock();
    goods_[goods.goodsId] = goods;
    // Keeps the numbering of data/goods/create above the ids added here: after id 40 the next
    // created goods get 41, not the id of goods already there.
    lastGoodsId_ = std::max(lastGoodsId_, goods.goodsId);
}

void GameShop::SetBalance(const std::string& account, EnumCurrencyType currency, int32_t amount) {
    const auto lock = server_.Lock();
    balances_[{account, currency}] = amount;
}

void GameShop::ClearTestPurchases(const std::string& account) {
    const auto lock = server_.Lock();
    // Purchases outside test runs stay. Balances need no refund, as Buy charges nothing for
    // GDT_Pc.
    purchases_.erase({account, GameDataType::GDT_Pc});
}

void GameShop::ServeGoods() {
    server_.OnRecord<C2S_GetProductsInfo>("data/map/product", [this](const auto& asked) {
        return S2C_GetProductsInfo{.goodsInfos = List(asked.mapGuid, PIT_Product), .EventParam = asked.EventParam};
    });
    server_.OnRecord<C2S_GetSubscriptionesInfo>("data/map/subscription", [this](const auto& asked) {
        return S2C_GetSubscriptionesInfo{.goodsInfos = List(asked.mapGuid, PIT_Subscription),
                                         .EventParam = asked.EventParam};
    });
    server_.OnRecord<C2S_GetCommodityInfo>("data/map/getCommodityInfo", [this](const auto& asked) {
        const GoodsInfo* goods = Find(asked.mapGuid, asked.ID, asked.TypeID);
        if (!goods) {
            return S2C_GetCommodityInfo{.ErrCode = FileErrorCode::InnerGoodsNotExist, .EventParam = asked.EventParam};
        }
        const CommodityInfo item{.Name = goods->goodsName,
                                 .ID = goods->goodsId,
                                 .TypeID = goods->typeID,
                                 .Description = goods->context,
                                 .Price = goods->price,
                                 .CurrencyType = goods->priceType,
                                 .IconID = goods->thumbName,
                                 .IsForSale = true};
        return S2C_GetCommodityInfo{.goodsInfo = item, .EventParam = asked.EventParam};
    });
    OnAccountRecord<C2G_GetUserMoney>("data/currency/getCurrency", [this](const auto& asked) {
        G2C_GetUserMoney answer{.EventParam = asked.EventParam};
        for (const EnumCurrencyType currency : asked.currencyType) {
            answer.currencyInfo.push_back({currency, balances_[{asked.account, currency}]});
        }
        return answer;
    });
}

void GameShop::ServePurchases() {
    server_.OnRecord<C2S_BuyGameGoods>("data/goods/buy", [this](const auto& asked) {
        S2C_BuyGameGoods answer{.EventParam = asked.EventParam};
        answer.ErrCode = Buy(asked, answer);
        return answer;
    });
    OnAccountRecord<C2S_ReceiptInfo>("data/goods/checkReceipt", [this](const auto& asked) {
        for (const ReceiptInfo& receipt : PurchasesOf(asked).openReceipts) {
            // Goods that the map no longer offers are passed over. Only the first match is
            // returned, so a later receipt shows up once this one is confirmed.
            if (Find(asked.mapGuid, receipt.ProductId, PIT_Product)) {
                return S2C_ReceiptInfo{receipt, asked.EventParam};
            }
        }
        return S2C_ReceiptInfo{.EventParam = asked.EventParam};
    });
    OnAccountRecord<C2S_ConfirmGoods>("data/goods/confirm", [this](const auto& asked) {
        const auto isAsked = [&](const ReceiptInfo& receipt) { return receipt.PurchaseId == asked.PurchaseId; };
        const bool wasOpen = std::erase_if(PurchasesOf(asked).openReceipts, isAsked) > 0;
        return S2C_ConfirmGoods{wasOpen ? FileErrorCode::Ok : FileErrorCode::InnerGoodsError, asked.EventParam};
    });
    OnAccountRecord<C2S_PlayerOwnsAsset>("data/goods/ownsAsset", [this](const auto& asked) {
        return S2C_PlayerOwnsAsset{PurchasesOf(asked).owned.contains(asked.ID), asked.EventParam};
    });
    OnAccountRecord<C2S_UserOwnsSubscription>("data/goods/ownsSubscription", [this](const auto& asked) {
        return S2C_UserOwnsSubscription{PurchasesOf(asked).owned.contains(asked.ID), asked.EventParam};
    });
}

// The sign of mapId is checked before the cast, which would turn -1 into 18446744073709551615. The
// account must also sign in, as being named as the author is not enough.
template <class Asked>
bool GameShop::ByAuthor(const Asked& asked, int64_t mapId) const {
    return mapId > 0 && accounts_.SignIn(asked.account, asked.token) &&
           rights_.IsMapAuthor(asked.account, static_cast<uint64_t>(mapId));
}

void GameShop::ServeManagement() {
    server_.OnRecord<C2S_SearchGameGoods>("data/goods/search", [this](const auto& asked) { return Search(asked); });
    server_.OnRecord<C2S_CreateGameGoods>("data/goods/create", [this](const auto& asked) {
        if (!asked.goodsInfo || !ByAuthor(asked, asked.mapGuid)) return S2C_CreateGameGoods{FileErrorCode::AuthError};
        GoodsInfo goods = *asked.goodsInfo;
        // The id and the map are set here whatever the request holds, so new goods cannot replace
        // others or land in a map whose author was not checked.
        goods.goodsId = ++lastGoodsId_;
        goods.mapGuid = asked.mapGuid;
        goods_[goods.goodsId] = goods;
        return S2C_CreateGameGoods{.goodsInfo = goods};
    });
    server_.OnRecord<C2S_EditGameGoods>("data/goods/edit", [this](const auto& asked) {
        if (!asked.goodsInfo || !ByAuthor(asked, asked.mapGuid)) return S2C_EditGameGoods{FileErrorCode::AuthError};
        const auto found = goods_.find(asked.goodsInfo->goodsId);
        // Authorship was checked for the asked map alone, so goods of another map count as missing
        // here.
        if (found == goods_.end() || found->second.mapGuid != asked.mapGuid) {
            return S2C_EditGameGoods{FileErrorCode::InnerGoodsNotExist};
        }
        // The whole record is replaced. Its id is the one it was found by, and the map is set
        // again so that an edit cannot move the goods elsewhere.
        found->second = *asked.goodsInfo;
        found->second.mapGuid = asked.mapGuid;
        return S2C_EditGameGoods{.goodsInfo = found->second};
    });
    server_.OnRecord<C2S_DeleteGameGoods>("data/goods/del", [this](const auto& asked) {
        // The goods are found first because their own map decides who may delete them.
        const auto found = goods_.find(asked.goodsId);
        if (found == goods_.end()) return S2C_DeleteGameGoods{FileErrorCode::InnerGoodsNotExist};
        if (!ByAuthor(asked, found->second.mapGuid)) return S2C_DeleteGameGoods{FileErrorCode::AuthError};
        goods_.erase(found);
        return S2C_DeleteGameGoods{};
    });
}

S2C_SearchGameGoods GameShop::Search(const C2S_SearchGameGoods& asked) const {
    S2C_SearchGameGoods answer{.pageIndex = asked.pageIndex, .EventParam = asked.EventParam};
    // Fewer than one per page is refused as well, as a size of 0 would make the page count below
    // divide by zero.
    if (!ByAuthor(asked, asked.mapGuid) || asked.pageIndex < 0 || asked.nums < 1) {
        answer.ErrCode = ByAuthor(asked, asked.mapGuid) ? FileErrorCode::PageIndexError : FileErrorCode::AuthError;
        return answer;
    }
    std::vector<const GoodsInfo*> found;
    for (const auto& [id, goods] : goods_) {
        // PIT_None, an empty text and a goods id of 0 each switch their filter off. The name need
        // only contain the text, in the same case.
        const bool kind = asked.typeId == PIT_None || goods.typeID == asked.typeId;
        const bool named =
            asked.searchContext.empty() || goods.goodsName.find(asked.searchContext) != std::string::npos;
        if (goods.mapGuid == asked.mapGuid && kind && named && (asked.goodsId == 0 || id == asked.goodsId)) {
            found.push_back(&goods);
        }
    }
    const int64_t size = std::min(asked.nums, kLargestSearchPage);
    // Rounds up: 25 goods at 10 a page give (25 + 9) / 10 = 3 pages. Pages count from 0, so page 2
    // starts at 20 and holds the last 5, and page 3 comes back empty.
    answer.pageNums = static_cast<int32_t>((static_cast<int64_t>(found.size()) + size - 1) / size);
    for (int64_t at = int64_t{asked.pageIndex} * size; at < static_cast<int64_t>(found.size()); ++at) {
        if (static_cast<int64_t>(answer.goodsInfos.size()) == size) break;
        answer.goodsInfos.push_back(*found[static_cast<size_t>(at)]);
    }
    return answer;
}

// Null unless the id, the map and the kind all agree, so goods of one map cannot be bought through
// another. The pointer leads into goods_ and must not outlive the entry.
const GoodsInfo* GameShop::Find(int64_t mapId, int64_t goodsId, ProductInfoType kind) const {
    const auto found = goods_.find(goodsId);
    const bool offered = found != goods_.end() && found->second.mapGuid == mapId && found->second.typeID == kind;
    return offered ? &found->second : nullptr;
}

std::vector<GoodsInfo> GameShop::List(int64_t mapId, ProductInfoType kind) const {
    std::vector<GoodsInfo> list;
    for (const auto& [id, goods] : goods_) {
        if (Find(mapId, id, kind)) {
            list.push_back(goods);
        }
    }
    return list;
}

// The refusals all come before the balance changes, so a refused purchase costs nothing and opens
// no receipt.
FileErrorCode GameShop::Buy(const C2S_BuyGameGoods& asked, S2C_BuyGameGoods& answer) {
    if (!accounts_.SignIn(asked.account, asked.token)) {
        return FileErrorCode::AuthError;
    }
    const GoodsInfo* goods = Find(asked.mapGuid, asked.goodsId, asked.TypeID);
    if (!goods || asked.nums != 1) {
        return goods ? FileErrorCode::RequestError : FileErrorCode::InnerGoodsNotExist;
    }
    Purchases& purchases = PurchasesOf(asked);
    // Goods of the PIT_Product kind are not entered in this set, so they can be bought repeatedly.
    if (purchases.owned.contains(goods->goodsId)) {
        return FileErrorCode::InnerGoodsHaving;
    }
    // Test runs pay nothing: goods priced 30 leave a balance of 100 as it is, where another
    // purchase leaves 70.
    const int32_t price = asked.gameDataType == GameDataType::GDT_Pc ? 0 : goods->price;
    int32_t& balance = balances_[{asked.account, goods->priceType}];
    if (balance < price) {
        return FileErrorCode::InnerGoodsMoneyNotEnough;
    }
    balance -= price;

    answer.PurchaseId = std::to_string(++lastPurchaseId_);
    // A product stays an open receipt until data/goods/confirm removes it; anything else is owned
    // at once and gets no receipt.
    if (goods->typeID == PIT_Product) {
        answer.rInfo = purchases.openReceipts.emplace_back(ReceiptInfo{.PurchaseId = answer.PurchaseId,
                                                                       .account = asked.account,
                                                                       .ProductId = goods->goodsId,
                                                                       .CurrencySpent = price,
                                                                       .CurrencyType = goods->priceType,
                                                                       .Status = ReceiptStatu::ERS_UnCheck});
    } else {
        purchases.owned.insert(goods->goodsId);
    }
    return FileErrorCode::Ok;
}

}  // namespace qv::backend
