/*
 * Keeps carts, trial lists, owned goods and balances in memory per account and serves the routes
 * that change them. The lists hold goods ids only, and the catalogue is asked again on each
 * request, so a changed price or state shows at once. Handlers check the sign-in before they
 * change a list or buy, and the purchase routes all end in BuyAll, which checks the goods, takes
 * the money and prunes both lists. SetBalance and Owns lock the server themselves; the private
 * helpers do not.
 */
#include "backend/store_lists.h"

#include <algorithm>

#include "backend/accounts.h"
#include "backend/store_catalogue.h"

namespace qv::backend {

using namespace proto;

namespace {

/// The entries of page `index` of `size` entries, or none for a page past the end.
template <class T>
std::vector<T> PageOf(const std::vector<T>& all, int32_t index, int32_t size) {
    // A size below 1 counts as 1, and the product is taken in 64 bits so that a large index cannot
    // overflow. With 45 entries and a size of 20, page 2 gives entries 40 to 44, and page 3 starts
    // at 45 and is empty. The index must not be negative, which the list handlers check first.
    const int64_t length = std::clamp(size, 1, StoreLists::kLargestPage);
    const int64_t first = std::min<int64_t>(int64_t{index} * length, static_cast<int64_t>(all.size()));
    const int64_t last = std::min<int64_t>(first + length, static_cast<int64_t>(all.size()));
    return {all.begin() + first, all.begin() + last};
}

/// The account that a request names; its records require one, which a request may still leave out.
template <class Asked>
std::string Account(const Asked& asked) {
    return asked.account.value_or(std::string());
}

/// Takes the ids out of the list, and gives those that were in it, in the order asked.
std::vector<int64_t> Remove(std::vector<int64_t>& list, const std::vector<int64_t>& ids) {
    std::vector<int64_t> removed;
    for (const int64_t id : ids) {
        // Erasing before reporting means that an id asked for twice is given back once.
        if (std::erase(list, id) > 0) removed.push_back(id);
    }
    return removed;
}

/// Orders a trial list as asked; the kinds of order that the stand-in does not know keep the list's own.
void Sort(std::vector<ResourceInfo>& goods, CreateAndBuySortType order) {
    using enum CreateAndBuySortType;
    // The sort is stable and descending order swaps the operands instead of reversing the result,
    // so goods with equal keys keep the order of the list either way.
    const auto by = [&](auto key, bool descending) {
        std::ranges::stable_sort(goods, [&](const ResourceInfo& a, const ResourceInfo& b) {
            return descending ? key(b) < key(a) : key(a) < key(b);
        });
    };
    switch (order) {
        case Time: return by([](const ResourceInfo& r) { return r.timestamp; }, true);
        case TimeAsc: return by([](const ResourceInfo& r) { return r.timestamp; }, false);
        case sales: return by([](const ResourceInfo& r) { return r.sales; }, true);
        case priceDESC: return by([](const ResourceInfo& r) { return r.price; }, true);
        case priceASC: return by([](const ResourceInfo& r) { return r.price; }, false);
        default: return;
    }
}

}  // namespace

StoreLists::StoreLists(Server& server, const Accounts& accounts, const StoreCatalogue& catalogue)
    : server_(server), accounts_(accounts), catalogue_(catalogue) {
    ServeCart();
    ServeTrials();
    ServePurchases();
}

void StoreLists::SetBalance(const std::string& account, EnumCurrencyType currency, int32_t amount) {
    const auto lock = server_.Lock();
    // Sets the amount rather than adding to it.
    balances_[{account, currency}] = amount;
}

bool StoreLists::Owns(const std::string& account, int64_t goodsId) const {
    const auto lock = server_.Lock();
    const auto found = owned_.find(account);
    return found != owned_.end() && found->second.contains(goodsId);
}

// Turns ids into copies of their resources. Ids that the catalogue no longer lists are skipped
// here but stay in the account's list.
std::vector<ResourceInfo> StoreLists::Known(const std::vector<int64_t>& list) const {
    std::vector<ResourceInfo> goods;
    for (const int64_t id : list) {
        if (const ResourceInfo* resource = catalogue_.Goods(id)) goods.push_back(*resource);
    }
    return goods;
}

// Goods may be listed only while published; unknown goods and goods in another state get different
// errors.
FileErrorCode StoreLists::CanList(int64_t goodsId) const {
    const ResourceInfo* resource = catalogue_.Goods(goodsId);
    if (!resource) return FileErrorCode::NotFindGoods;
    return resource->state == FileStatus::Publish ? FileErrorCode::Ok : FileErrorCode::GoodsUnsale;
}

void StoreLists::ServeCart() {
    server_.OnRecord<C2S_CartResource>("store/cart", [this](const auto& asked) {
        S2C_CartResource answer{.goodsGuid = asked.goodsGuid};
        answer.ret =
            accounts_.SignIn(Account(asked), asked.token) ? CanList(asked.goodsGuid) : FileErrorCode::AuthError;
        std::vector<int64_t>& cart = carts_[Account(asked)];
        // Adding goods that are already in the cart changes nothing and still answers Ok.
        if (answer.ret == FileErrorCode::Ok && std::ranges::find(cart, asked.goodsGuid) == cart.end()) {
            cart.push_back(asked.goodsGuid);
        }
        return answer;
    });
    server_.OnRecord<C2S_DelCartResource>("store/cartDel", [this](const auto& asked) {
        if (!accounts_.SignIn(Account(asked), asked.token)) return S2C_DelCartResource{FileErrorCode::AuthError};
        return S2C_DelCartResource{.goodsGuid = Remove(carts_[Account(asked)], asked.goodsGuid)};
    });
    server_.OnRecord<C2S_CartList>("store/cartList", [this](const auto& asked) {
        S2C_CartList answer{.pageIndex = asked.pageIndex, .pageNums = asked.pageNums};
        if (!accounts_.SignIn(Account(asked), asked.token) || asked.pageIndex < 0) {
            // A negative page index is reported first, even if the sign-in fails too.
            answer.ret = asked.pageIndex < 0 ? FileErrorCode::PageIndexError : FileErrorCode::AuthError;
            return answer;
        }
        const std::vector<ResourceInfo> goods = Known(carts_[Account(asked)]);
        // Counts the goods of every page, so it is taken before the page is cut.
        answer.allCount = static_cast<int32_t>(goods.size());
        // The page's goods, each under its store, the stores in the order of their first goods.
        for (const ResourceInfo& resource : PageOf(goods, asked.pageIndex, asked.pageNums)) {
            auto store = std::ranges::find(answer.storeList, resource.storeGuid, &StoreList::storeGuid);
            if (store == answer.storeList.end()) {
                // Inserting may move the list's storage, so the iterator is taken anew. Goods of
                // stores 7, 9 and 7 give store 7 with two goods, then store 9 with one.
                store = answer.storeList.insert(store, StoreList{.storeGuid = resource.storeGuid});
            }
            store->goodsList.push_back(resource);
        }
        return answer;
    });
    server_.OnRecord<C2S_DeleteUnsale>("store/delUnsale", [this](const auto& asked) {
        if (!accounts_.SignIn(Account(asked), asked.token)) return S2C_DeleteUnsale{FileErrorCode::AuthError};
        S2C_DeleteUnsale answer;
        // Drops whatever could not be put in the cart now, both goods off sale and goods gone from
        // the catalogue. Only the former can be returned, as the latter have no resource left.
        std::erase_if(carts_[Account(asked)], [&](int64_t id) {
            if (CanList(id) == FileErrorCode::Ok) return false;
            if (const ResourceInfo* resource = catalogue_.Goods(id)) answer.goodsList.push_back(*resource);
            return true;
        });
        return answer;
    });
}

void StoreLists::ServeTrials() {
    // The same request puts goods on the list and takes them off again.
    server_.OnRecord<C2S_TrialResource>("forum/trial", [this](const auto& asked) {
        S2C_TrialResource answer{.goodsGuid = asked.goodsGuid};
        if (!accounts_.SignIn(Account(asked), asked.token)) {
            answer.ret = FileErrorCode::AuthError;
            return answer;
        }
        std::vector<int64_t>& trials = trials_[Account(asked)];
        // Removal comes before the check on the goods, so that goods taken off sale meanwhile can
        // still leave the list.
        if (std::erase(trials, asked.goodsGuid) > 0) return answer;
        answer.ret = CanList(asked.goodsGuid);
        answer.trial = answer.ret == FileErrorCode::Ok;
        if (answer.trial) trials.push_back(asked.goodsGuid);
        return answer;
    });
    server_.OnRecord<C2S_DelTrialResource>("forum/delTrial", [this](const auto& asked) {
        if (!accounts_.SignIn(Account(asked), asked.token)) return S2C_DelTrialResource{FileErrorCode::AuthError};
        return S2C_DelTrialResource{.goodsGuid = Remove(trials_[Account(asked)], asked.goodsGuid)};
    });
    server_.OnRecord<C2S_TrialList>("forum/trialList", [this](const auto& asked) {
        S2C_TrialList answer{.pageIndex = asked.pageIndex, .pageNums = asked.pageNums};
        if (!accounts_.SignIn(Account(asked), asked.token) || asked.pageIndex < 0) {
            answer.ret = asked.pageIndex < 0 ? FileErrorCode::PageIndexError : FileErrorCode::AuthError;
            return answer;
        }
        std::vector<ResourceInfo> goods = Known(trials_[Account(asked)]);
        // An empty search text is found in every name, and a tag of 0 accepts every kind;
        // otherwise the tag must be equal.
        std::erase_if(goods, [&](const ResourceInfo& resource) {
            const bool named = resource.resourceName.find(asked.searchText) != std::string::npos;
            return !named || (asked.resTags != 0 && resource.resTags != asked.resTags);
        });
        // Filtering and sorting come before paging, so the count covers all matches and the order
        // runs on from page to page.
        Sort(goods, asked.sortType);
        answer.allCount = static_cast<int32_t>(goods.size());
        answer.goodsList = PageOf(goods, asked.pageIndex, asked.pageNums);
        return answer;
    });
}

// Compares the price and currency that the client was shown with the catalogue's, so nobody pays
// an amount other than the one seen. Whether the account owns the goods is left to BuyAll.
EnumBuyReturn StoreLists::CanBuy(const SCBuyGoodsInfo& item) const {
    const ResourceInfo* resource = catalogue_.Goods(item.goodsGuid);
    if (!resource) return EnumBuyReturn::EBR_NoGoods;
    if (resource->state != FileStatus::Publish) return EnumBuyReturn::EBR_GoodsUnsale;
    const bool asShown = resource->price == item.goodsPrice && resource->priceType == item.priceType;
    return asShown ? EnumBuyReturn::EBR_Ok : EnumBuyReturn::EBR_GoodsPriceChange;
}

// Buys the items that can be bought and reports the others; the caller must have checked the
// sign-in. If goods 1 cost 10 and goods 2 are off sale, asking for 1, 2 and 1 buys goods 1 once
// for 10 and reports goods 2 as failed.
F2C_Resp_BuyAllResource StoreLists::BuyAll(const std::string& account, const std::vector<SCBuyGoodsInfo>& items) {
    F2C_Resp_BuyAllResource answer;
    std::set<int64_t>& owned = owned_[account];
    std::vector<SCBuyGoodsInfo> buying;
    std::map<EnumCurrencyType, int64_t> cost;
    for (const SCBuyGoodsInfo& item : items) {
        const EnumBuyReturn reason = CanBuy(item);
        if (reason != EnumBuyReturn::EBR_Ok) {
            // Keeps the reason of the first item that fails, while the ids of all failing items
            // are gathered.
            if (answer.errCode == EnumBuyReturn::EBR_Ok) answer.errCode = reason;
            answer.failGoodsGuid.push_back(item.goodsGuid);
        } else if (!owned.contains(item.goodsGuid) &&
                   std::ranges::find(buying, item.goodsGuid, &SCBuyGoodsInfo::goodsGuid) == buying.end()) {
            // Goods already owned and repeats within the request do not get here: they cost
            // nothing and are no failure.
            buying.push_back(item);
            // Summed per currency in 64 bits, so that many large prices cannot overflow. A
            // negative price counts as 0 and cannot add to a balance.
            cost[item.priceType] += std::max(item.goodsPrice, 0);
        }
    }
    // These references stay valid while the map changes, so they show the amounts left after the
    // purchase. An account without a balance starts at 0.
    int32_t& diamonds = balances_[{account, EnumCurrencyType::ET_Currency_Diamond}];
    int32_t& gold = balances_[{account, EnumCurrencyType::ET_Currency_Gold}];
    // Each currency must be covered before any is touched. Costs of 30 diamonds and 50 gold
    // against balances of 100 and 40 buy nothing. A cost of 0 needs no balance entry.
    const bool covered = std::ranges::all_of(cost, [&](const auto& price) {
        const auto held = balances_.find({account, price.first});
        return price.second == 0 || (held != balances_.end() && held->second >= price.second);
    });
    if (!covered) {
        // Replaces any earlier reason, and each item asked for is reported as failed, since none
        // was bought.
        answer.errCode = EnumBuyReturn::EBR_YuEBuZhu;
        answer.failGoodsGuid.clear();
        for (const SCBuyGoodsInfo& item : items) answer.failGoodsGuid.push_back(item.goodsGuid);
    } else {
        // The cast loses nothing: a cost that was covered is no larger than the 32-bit balance
        // that covers it.
        for (const auto& [currency, amount] : cost) balances_[{account, currency}] -= static_cast<int32_t>(amount);
        for (const SCBuyGoodsInfo& item : buying) owned.insert(item.goodsGuid);
        // What is bought leaves the list it was bought from, and the other one.
        const auto isOwned = [&](int64_t id) { return owned.contains(id); };
        // Prunes everything the account owns, not just what this request bought.
        std::erase_if(carts_[account], isOwned);
        std::erase_if(trials_[account], isOwned);
    }
    answer.userDiamond = diamonds;
    answer.userMofang = gold;
    return answer;
}

void StoreLists::ServePurchases() {
    // The cart and the trial list are bought from alike.
    const auto buyAll = [this](const C2F_Req_BuyAllResource& asked) {
        if (!accounts_.SignIn(Account(asked), asked.token)) {
            // Sent without balances, as the account has not proved who it is.
            return F2C_Resp_BuyAllResource{.errCode = EnumBuyReturn::EBR_Error};
        }
        return BuyAll(Account(asked), asked.goodsInfos);
    };
    server_.OnRecord<C2F_Req_BuyAllResource>("store/buyallres", buyAll);
    server_.OnRecord<C2F_Req_BuyAllResource>("store/buytrialallres", buyAll);
    server_.OnRecord<C2F_Req_DownLoadRes>("store/downloadres", [this](const auto& asked) {
        // A request without goods goes on with a default item, which BuyAll judges like any other.
        const SCBuyGoodsInfo item = asked.goodsInfo ? *asked.goodsInfo : SCBuyGoodsInfo{};
        F2C_Resp_DownLoadRes answer{.goodsGuid = item.goodsGuid, .coinType = static_cast<int32_t>(item.priceType)};
        if (!accounts_.SignIn(Account(asked), asked.token.value_or(std::string()))) {
            answer.errCode = EnumBuyReturn::EBR_Error;
            return answer;
        }
        // A download is a purchase of one item. Goods already owned are not charged again, but
        // they must still pass CanBuy, so the price sent has to match the catalogue.
        const F2C_Resp_BuyAllResource bought = BuyAll(Account(asked), {item});
        answer.errCode = bought.errCode;
        answer.userDiamond = bought.userDiamond;
        // The file name is given only if the item did not fail, so a refused purchase does not
        // reveal it.
        if (const ResourceInfo* resource = catalogue_.Goods(item.goodsGuid); resource && bought.failGoodsGuid.empty()) {
            answer.resName = resource->FileName;
        }
        return answer;
    });
}

}  // namespace qv::backend
