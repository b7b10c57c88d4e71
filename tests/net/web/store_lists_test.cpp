#include <fmt/format.h>

#include "net/web/endpoints/store.h"
#include "web_test.h"

namespace qv::ShopResImport {
namespace {

using namespace proto;

/// Ann's cart and trial list of the store's goods, through the client's calls. Goods 11 and 12 are of store 1, goods 13
/// of store 2 and goods 14 is no longer on sale.
class StoreListsTest : public test::WebTest {
protected:
    StoreListsTest() {
        const auto sold = [](int64_t goods, int64_t store, const char* name, int32_t price) {
            return ResourceInfo{.resGuid = goods * 10,
                                .resourceName = name,
                                .state = FileStatus::Publish,
                                .price = price,
                                .goodsId = goods,
                                .storeGuid = store};
        };
        backend.store.Add(sold(11, 1, "red hat", 5));
        backend.store.Add(sold(12, 1, "blue hat", 9));
        backend.store.Add(sold(13, 2, "boots", 7));
        ResourceInfo withdrawn = sold(14, 2, "old cape", 1);
        withdrawn.state = FileStatus::Remove;
        backend.store.Add(withdrawn);
    }

    static SCBuyGoodsInfo Shown(int64_t goods, int32_t price) {
        return {.goodsGuid = goods, .goodsPrice = price, .priceType = EnumCurrencyType::ET_Currency_None};
    }

    /// What a purchase answered: "code, diamonds left: failed goods".
    template <class Request>
    std::string Bought(const Endpoint<Request, F2C_Resp_BuyAllResource>& route, std::vector<SCBuyGoodsInfo> goods) {
        const auto answer = Ask(route, {.goodsInfos = std::move(goods)});
        return fmt::format("{}, {}: {}", static_cast<int32_t>(answer.errCode), answer.userDiamond,
                           fmt::join(answer.failGoodsGuid, " "));
    }

    template <class Answer, class Request>
    Answer Ask(const Endpoint<Request, Answer>& endpoint, Request asked) {
        std::optional<Answer> answer;
        endpoint(asked, [&](const Answer& got) { answer = got; });
        EXPECT_TRUE(test::StepUntil([&] { return answer.has_value(); }));
        return answer.value_or(Answer{});
    }

    FileErrorCode Cart(int64_t goods) { return Ask(SlashCargoods, {.goodsGuid = goods}).ret; }

    /// The cart's page as "store: goods; store: goods / all", or the error.
    std::string CartPage(int32_t index, int32_t size) {
        const auto answer = Ask(StoreCartList, {.pageIndex = index, .pageNums = size});
        if (answer.ret != FileErrorCode::Ok) return fmt::format("error {}", static_cast<int32_t>(answer.ret));
        std::vector<std::string> stores;
        for (const StoreList& store : answer.storeList) {
            std::vector<int64_t> goods;
            for (const ResourceInfo& resource : store.goodsList) goods.push_back(resource.goodsId);
            stores.push_back(fmt::format("{}: {}", store.storeGuid, fmt::join(goods, " ")));
        }
        return fmt::format("{} / {}", fmt::join(stores, "; "), answer.allCount);
    }

    std::string Trials(C2S_TrialList asked) {
        asked.pageNums = asked.pageNums == 0 ? 10 : asked.pageNums;
        const auto answer = Ask(GetTrialList, asked);
        if (answer.ret != FileErrorCode::Ok) return fmt::format("error {}", static_cast<int32_t>(answer.ret));
        std::vector<std::string> names;
        for (const ResourceInfo& resource : answer.goodsList) names.push_back(resource.resourceName);
        return fmt::format("{} / {}", fmt::join(names, ", "), answer.allCount);
    }
};

TEST_F(StoreListsTest, TheCartHoldsGoodsOnSaleOnceEachGroupedByStore) {
    EXPECT_EQ(Cart(13), FileErrorCode::Ok);
    EXPECT_EQ(Cart(11), FileErrorCode::Ok);
    EXPECT_EQ(Cart(12), FileErrorCode::Ok);
    EXPECT_EQ(Cart(11), FileErrorCode::Ok) << "already there";
    EXPECT_EQ(Cart(14), FileErrorCode::GoodsUnsale);
    EXPECT_EQ(Cart(99), FileErrorCode::NotFindGoods);
    EXPECT_EQ(Sent<C2S_CartResource>("store/cart").account, "ann");
    EXPECT_EQ(Sent<C2S_CartResource>("store/cart").token, "ann-token");

    EXPECT_EQ(CartPage(0, 10), "2: 13; 1: 11 12 / 3");
    EXPECT_EQ(CartPage(0, 2), "2: 13; 1: 11 / 3");
    EXPECT_EQ(CartPage(1, 2), "1: 12 / 3");
    EXPECT_EQ(CartPage(5, 2), " / 3");
    EXPECT_EQ(CartPage(-1, 2), "error -6");

    EXPECT_EQ(Ask(StoreDelCart, {.goodsGuid = {11, 99, 13}}).goodsGuid, (std::vector<int64_t>{11, 13}));
    EXPECT_EQ(CartPage(0, 10), "1: 12 / 1");
}

TEST_F(StoreListsTest, GoodsThatLeaveTheStoreAreClearedFromTheCartOnRequest) {
    Cart(11);
    Cart(12);
    ResourceInfo withdrawn = *backend.store.Get(110);
    withdrawn.state = FileStatus::Remove;
    backend.store.Add(withdrawn);

    const auto cleared = Ask(DelUnsale, {});
    ASSERT_EQ(cleared.goodsList.size(), 1u);
    EXPECT_EQ(cleared.goodsList[0].goodsId, 11);
    EXPECT_EQ(CartPage(0, 10), "1: 12 / 1");
}

TEST_F(StoreListsTest, OneRequestPutsGoodsOnTheTrialListAndTakesThemOff) {
    for (const int64_t goods : {11, 12, 13}) {
        const auto answer = Ask(AddGoodToTrialList, {.goodsGuid = goods});
        EXPECT_EQ(answer.ret, FileErrorCode::Ok);
        EXPECT_TRUE(answer.trial) << goods;
    }
    const auto off = Ask(DeleteGoodToTrialList, {.goodsGuid = 12});
    EXPECT_EQ(off.ret, FileErrorCode::Ok);
    EXPECT_FALSE(off.trial);
    EXPECT_EQ(Ask(AddGoodToTrialList, {.goodsGuid = 14}).ret, FileErrorCode::GoodsUnsale);
    EXPECT_EQ(Trials({}), "red hat, boots / 2");

    Ask(AddGoodToTrialList, {.goodsGuid = 12});
    EXPECT_EQ(Trials({.searchText = "hat"}), "red hat, blue hat / 2");
    EXPECT_EQ(Trials({.sortType = CreateAndBuySortType::priceDESC}), "blue hat, boots, red hat / 3");
    EXPECT_EQ(Trials({.sortType = CreateAndBuySortType::priceASC}), "red hat, boots, blue hat / 3");
    EXPECT_EQ(Trials({.pageIndex = 1, .pageNums = 2}), "blue hat / 3");

    EXPECT_EQ(Ask(DelTrialResource, {.goodsGuid = {11, 12}}).goodsGuid, (std::vector<int64_t>{11, 12}));
    EXPECT_EQ(Trials({}), "boots / 1");
}

TEST_F(StoreListsTest, AnotherAccountsListsNeedItsToken) {
    Cart(11);
    Ask(AddGoodToTrialList, {.goodsGuid = 11});
    AppConst().UserId = "bob";
    EXPECT_EQ(Cart(12), FileErrorCode::AuthError);
    EXPECT_EQ(CartPage(0, 10), "error -3");
    EXPECT_EQ(Ask(StoreDelCart, {.goodsGuid = {11}}).ret, FileErrorCode::AuthError);
    EXPECT_EQ(Ask(DelUnsale, {}).ret, FileErrorCode::AuthError);
    EXPECT_EQ(Ask(AddGoodToTrialList, {.goodsGuid = 11}).ret, FileErrorCode::AuthError);
    EXPECT_EQ(Trials({}), "error -3");

    AppConst().UserId = "ann";
    EXPECT_EQ(CartPage(0, 10), "1: 11 / 1");
    EXPECT_EQ(Trials({}), "red hat / 1");
}

TEST_F(StoreListsTest, APurchaseTakesWhatIsOnSaleAtThePriceShownAndPaysForItWholeOrNotAtAll) {
    for (const int64_t goods : {11, 12, 13}) Cart(goods);
    backend.storeLists.SetBalance("ann", EnumCurrencyType::ET_Currency_Diamond, 10);
    const auto diamonds = [](int64_t goods, int32_t price) {
        return SCBuyGoodsInfo{
            .goodsGuid = goods, .goodsPrice = price, .priceType = EnumCurrencyType::ET_Currency_Diamond};
    };
    // Prices in the fixture are of no currency; the store now asks diamonds.
    for (const int64_t goods : {11, 12, 13}) {
        ResourceInfo resource = *backend.store.Get(goods * 10);
        resource.priceType = EnumCurrencyType::ET_Currency_Diamond;
        backend.store.Add(resource);
    }

    EXPECT_EQ(Bought(StoreBuyallres, {diamonds(11, 5), diamonds(12, 9)}), "6, 10: 11 12") << "14 diamonds of 10";
    EXPECT_FALSE(backend.storeLists.Owns("ann", 11));
    EXPECT_EQ(Bought(StoreBuyallres, {diamonds(11, 5), diamonds(12, 8), Shown(14, 1)}), "9, 5: 12 14");
    EXPECT_TRUE(backend.storeLists.Owns("ann", 11));
    EXPECT_FALSE(backend.storeLists.Owns("ann", 12)) << "the price shown was not the price";
    EXPECT_EQ(CartPage(0, 10), "1: 12; 2: 13 / 2") << "what was bought leaves the cart";
    EXPECT_EQ(Bought(StoreBuyallres, {diamonds(11, 5)}), "0, 5: ") << "owned already, and not paid again";

    Ask(AddGoodToTrialList, {.goodsGuid = 13});
    backend.storeLists.SetBalance("ann", EnumCurrencyType::ET_Currency_Diamond, 12);
    EXPECT_EQ(Bought(BuyAllTrialRes, {diamonds(13, 7)}), "0, 5: ");
    EXPECT_EQ(Trials({}), " / 0");
    EXPECT_EQ(CartPage(0, 10), "1: 12 / 1") << "what is bought leaves both lists";

    backend.storeLists.SetBalance("ann", EnumCurrencyType::ET_Currency_Diamond, 9);
    const auto one = Ask(StoreDownloadres, {.goodsInfo = diamonds(12, 9)});
    EXPECT_EQ(one.errCode, EnumBuyReturn::EBR_Ok);
    EXPECT_EQ(one.goodsGuid, 12);
    EXPECT_EQ(one.userDiamond, 0);
    EXPECT_EQ(one.coinType, 1);
    EXPECT_EQ(Ask(StoreDownloadres, {.goodsInfo = Shown(99, 0)}).errCode, EnumBuyReturn::EBR_NoGoods);

    AppConst().UserId = "bob";
    EXPECT_EQ(Bought(StoreBuyallres, {Shown(13, 7)}), "1, 0: ");
    EXPECT_EQ(Ask(StoreDownloadres, {.goodsInfo = Shown(13, 7)}).errCode, EnumBuyReturn::EBR_Error);
    EXPECT_FALSE(backend.storeLists.Owns("bob", 13));
}

}  // namespace
}  // namespace qv::ShopResImport
