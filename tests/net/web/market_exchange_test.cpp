/*
 * Checks how a script's market calls become web requests and how the answers come back as script
 * callbacks. A test calls the market, then takes the next recorded callback with Next() as one
 * line of text: the name called and its arguments. Ann's balance, and the proof that the WebHooks
 * hook supplies, decide what the service grants her. The calls of a test share her balance and
 * purchases, so their order is part of what is expected.
 */
#include "net/web/market_exchange.h"

#include "net/protocol/records/resource_file.h"
#include "web_test.h"

namespace qv {
namespace {

using enum proto::ProductInfoType;
constexpr auto kGold = proto::EnumCurrencyType::ET_Currency_Gold;

class MarketExchangeTest : public test::WebTest {
protected:
    MarketExchangeTest() {
        backend.accounts.Add({.account = "ann", .token = "ann-token"});
        // 25 gold pays for the potion at 10 or the cape at 20, but not for both: after the cape
        // only 5 are left.
        backend.shop.SetBalance("ann", kGold, 25);
        backend.shop.Add({.goodsId = 1,
                          .goodsName = "potion",
                          .price = 10,
                          .priceType = kGold,
                          .mapGuid = 3,
                          .typeID = PIT_Product});
        backend.shop.Add(
            {.goodsId = 2, .goodsName = "cape", .price = 20, .priceType = kGold, .mapGuid = 3, .typeID = PIT_Asset});
        // Ann's own client asks about her.
        WebHooks::Get().dataStoreProof = [] { return std::string("account=ann&token=ann-token"); };
    }

    MarketExchange& market = MarketExchange::Singleton();
};

TEST_F(MarketExchangeTest, AProductIsPaidForAndItsReceiptStaysOpenUntilConfirmed) {
    market.GetProductsInfo("products");
    // The cape is an asset, so the list of products holds the potion alone.
    EXPECT_EQ(Next(), "products(list of 1)");
    market.BuyPanelShow({"ann", 1, "ev", PIT_Product, "Client"});
    EXPECT_EQ(Next(), "MarketExchangePanelCtrl.ShowMessage(2, ann, 1, ev, Client, 10, 2, potion, )");

    market.AcquireProduct("ann", "ann-token", 1, PIT_Product, "Core");
    // The last argument of AcquireProduct is added to the end of the event names: "Core" gives
    // ...NameCore, an empty string the bare name. A bought product gives two callbacks, first the
    // finished purchase and then its receipt.
    EXPECT_EQ(Next(), "Market_Exchange___AcquireProductFinishedEventNameCore(ann, 1, true)");
    EXPECT_EQ(Next(), "Market_Exchange___ProcessReceiptEventNameCore(ann, ReceiptInfo, Core)");
    market.GetUserMoney("ann", 2, "OnMoney");
    // 25 gold less the potion's 10 leaves 15. The currency asked for comes back ahead of the
    // amount.
    EXPECT_EQ(Next(), "MarketExchangePanelCtrl.OnMoney(2, 15)");

    market.CheckBuyCommodity("ann", "may");
    // While a receipt is open the answer is false, together with that receipt. This is an
    // assertion because the next step reads the receipt out of lastArguments[1].
    ASSERT_EQ(Next(), "may(false, ReceiptInfo)");
    market.SetConfirmGoods("ann", std::get<proto::DynamicRecord>(lastArguments[1]).As<proto::ReceiptInfo>()->PurchaseId,
                           "");
    // No callback follows a confirmation, so the test waits until the service has received it;
    // asking earlier could still find the receipt open.
    ASSERT_TRUE(test::StepUntil([&] { return !backend.server.Received("data/goods/confirm").empty(); }));
    market.CheckBuyCommodity("ann", "may");
    EXPECT_EQ(Next(), "may(true, )");
}

TEST_F(MarketExchangeTest, AnAssetIsSoldOnceAndOnlyToTheTokensOwner) {
    // The order of the rounds matters. The wrong token must spend nothing, the right one then buys
    // the cape, and the repeat must neither succeed nor cost anything, which leaves 25 - 20 = 5
    // gold for the check at the end.
    for (const auto& [token, bought] : {std::pair{"stolen", false}, {"ann-token", true}, {"ann-token", false}}) {
        market.AcquireProduct("ann", token, 2, PIT_Asset, "");
        EXPECT_EQ(Next(), fmt::format("Market_Exchange___AcquireAssetFinishedEventName(ann, 2, {})", bought));
    }
    market.CheckPlayerOwnsAsset("ann", 2, "owns");
    EXPECT_EQ(Next(), "owns(true)");
    market.AcquireProduct("ann", "ann-token", 1, PIT_Product, "");
    EXPECT_EQ(Next(), "Market_Exchange___AcquireProductFinishedEventName(ann, 1, false)") << "5 gold are left";
}

TEST_F(MarketExchangeTest, NobodyElseLearnsOrConfirmsWhatAPlayerOwns) {
    market.AcquireProduct("ann", "ann-token", 2, PIT_Asset, "");
    EXPECT_EQ(Next(), "Market_Exchange___AcquireAssetFinishedEventName(ann, 2, true)");
    // The proofs are none at all, another account with Ann's token, and Ann's account with a wrong
    // token: both parts have to fit the player asked about.
    for (const char* proof : {"", "account=bob&token=ann-token", "account=ann&token=guessed"}) {
        WebHooks::Get().dataStoreProof = [proof] { return std::string(proof); };
        market.CheckPlayerOwnsAsset("ann", 2, "owns");
        // A refusal calls back with no arguments rather than with false, so a script can tell it
        // from a real "does not own".
        EXPECT_EQ(Next(), "owns()") << proof;
        market.GetUserMoney("ann", 2, "OnMoney");
        // The refused answer calls the bare name, while a granted one goes to
        // MarketExchangePanelCtrl.OnMoney.
        EXPECT_EQ(Next(), "OnMoney()") << proof;
    }
}

TEST_F(MarketExchangeTest, FailuresReachTheScript) {
    market.GetCommodityInfo(99, PIT_Product, "unknown");
    EXPECT_EQ(Next(), "unknown()");
    backend.server.Override("data/map/subscription", {500});
    market.GetSubscriptionsInfo("broken");
    EXPECT_EQ(Next(), "broken()");
    EXPECT_THAT(console.Text(), ::testing::HasSubstr("Response code is 500"));
    // The buy and the buy panel tell the script, but leave the status out of the log.
    backend.server.Override("data/goods/buy", {502});
    market.AcquireProduct("ann", "ann-token", 1, PIT_Product, "Core");
    // On a failed request the last argument is itself the name called, and not the ending of an
    // event name as after an answered one.
    EXPECT_EQ(Next(), "Core()");
    backend.server.Override("data/map/getCommodityInfo", {502});
    market.BuyPanelShow({"ann", 1, "panel", PIT_Product, "Client"});
    EXPECT_EQ(Next(), "panel()");
    EXPECT_THAT(console.Text(), ::testing::Not(::testing::HasSubstr("Response code is 502")));
    game.mapId = 0;
    market.GetProductsInfo("unpublished");
    // With map id 0 the callback gets a single string in place of the list of products.
    EXPECT_EQ(Next(), "unpublished(Guid___PrintLogErrorLua_Market_Exchange)");
}

TEST_F(MarketExchangeTest, OnlyARealAnswerAboutAnAssetIsRemembered) {
    backend.store.Add({.resGuid = 1, .state = proto::FileStatus::ReJect, .FileName = "T1"});
    backend.server.Override("file/check", {503});
    // The check is repeated on each step, yet only two requests may arrive: the one answered with
    // 503, which must leave nothing remembered, and the one that brings the real answer.
    ASSERT_TRUE(test::StepUntil([&] {
        market.CheckAssetAvailable("qvid://T1");
        return market.IsAssetAvailable("qvid://T1").has_value();
    }));
    // False is a real answer here, since T1 is rejected; an empty optional would mean that nothing
    // is known yet.
    EXPECT_EQ(market.IsAssetAvailable("qvid://T1"), false);
    EXPECT_EQ(backend.server.Received("file/check").size(), 2u);
    EXPECT_EQ(Sent<proto::C2F_Req_CheckFile>("file/check").account, "author");
    EXPECT_EQ(Sent<proto::C2F_Req_CheckFile>("file/check").caller, 1);
}

}  // namespace
}  // namespace qv
