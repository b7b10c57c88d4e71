#include <fmt/format.h>

#include "net/web/endpoints/maps.h"
#include "web_test.h"

namespace qv::ShopResImport {
namespace {

using namespace proto;
using enum ProductInfoType;

/// Ann manages the goods of map 3, which she wrote, through the client's calls; bob wrote map 5.
class MapGoodsTest : public test::WebTest {
protected:
    MapGoodsTest() {
        backend.Publish({.mapId = 3, .gameId = 7, .author = "ann"}, {});
        backend.Publish({.mapId = 5, .gameId = 8, .author = "bob"}, {});
        backend.accounts.Add({.account = "bob", .token = "bob-token"});
        // Item 40 goes straight into the service's shop, past the author check that a create call
        // would meet, so that Ann has someone else's goods to aim at.
        backend.shop.Add({.goodsId = 40, .goodsName = "bob's hat", .mapGuid = 5, .typeID = PIT_Asset});
    }

    template <class Answer, class Request>
    Answer Ask(const Endpoint<Request, Answer>& endpoint, Request asked) {
        // The optional tells an answer that has not come yet from one that happens to equal a
        // default Answer.
        std::optional<Answer> answer;
        endpoint(asked, [&](const Answer& got) { answer = got; });
        EXPECT_TRUE(test::StepUntil([&] { return answer.has_value(); }));
        return answer.value_or(Answer{});
    }

    /// Creates an item in map 3 and gives its id.
    int64_t Create(const std::string& name, ProductInfoType kind) {
        const auto made = Ask(CreatMapGoods, {.mapGuid = 3, .goodsInfo = GoodsInfo{.goodsName = name, .typeID = kind}});
        EXPECT_EQ(made.ErrCode, FileErrorCode::Ok) << name;
        return made.goodsInfo ? made.goodsInfo->goodsId : 0;
    }

    /// The names that a search finds, and the number of pages, or the error.
    std::string Found(C2S_SearchGameGoods asked) {
        // A search that leaves mapGuid at 0 means Ann's map 3, so a test names a map only when it
        // wants a foreign one.
        asked.mapGuid = asked.mapGuid == 0 ? 3 : asked.mapGuid;
        const auto answer = Ask(SearchMapGoods, asked);
        if (answer.ErrCode != FileErrorCode::Ok) return fmt::format("error {}", static_cast<int32_t>(answer.ErrCode));
        std::vector<std::string> names;
        for (const GoodsInfo& goods : answer.goodsInfos) names.push_back(goods.goodsName);
        return fmt::format("{} / {}", fmt::join(names, ", "), answer.pageNums);
    }
};

TEST_F(MapGoodsTest, TheAuthorCreatesSearchesEditsAndDeletesTheGoodsOfHerMap) {
    const int64_t sword = Create("sword", PIT_Asset);
    const int64_t potion = Create("potion", PIT_Product);
    Create("gold pass", PIT_Subscription);
    EXPECT_EQ(Sent<C2S_CreateGameGoods>("data/goods/create").account, "ann");
    EXPECT_EQ(Sent<C2S_CreateGameGoods>("data/goods/create").token, "ann-token");

    EXPECT_EQ(Found({}), "sword, potion, gold pass / 1");
    // The page count is rounded up and pageIndex starts at 0: three items at two a page make 2
    // pages, and page 1 holds the third item alone.
    EXPECT_EQ(Found({.nums = 2}), "sword, potion / 2");
    EXPECT_EQ(Found({.pageIndex = 1, .nums = 2}), "gold pass / 2");
    EXPECT_EQ(Found({.searchContext = "o"}), "sword, potion, gold pass / 1");
    EXPECT_EQ(Found({.searchContext = "ion"}), "potion / 1");
    EXPECT_EQ(Found({.goodsId = sword}), "sword / 1");
    EXPECT_EQ(Found({.typeId = PIT_Subscription}), "gold pass / 1");
    // A page size of 0 is an error, not an empty page. The searches that name no size succeed, so
    // the request's own default is another number.
    EXPECT_EQ(Found({.nums = 0}), "error -6");

    const auto edited = Ask(
        UpdateMapGoods, {.mapGuid = 3, .goodsInfo = GoodsInfo{.goodsId = potion, .goodsName = "elixir", .price = 9}});
    EXPECT_EQ(edited.ErrCode, FileErrorCode::Ok);
    EXPECT_EQ(Found({.goodsId = potion}), "elixir / 1");

    EXPECT_EQ(Ask(DeleteMapGoods, {.goodsId = sword}).ErrCode, FileErrorCode::Ok);
    EXPECT_EQ(Ask(DeleteMapGoods, {.goodsId = sword}).ErrCode, FileErrorCode::InnerGoodsNotExist);
    EXPECT_EQ(Found({}), "elixir, gold pass / 1");
}

TEST_F(MapGoodsTest, NobodyButTheMapsAuthorTouchesItsGoods) {
    EXPECT_EQ(Found({.mapGuid = 5}), "error -3");
    const auto made = Ask(CreatMapGoods, {.mapGuid = 5, .goodsInfo = GoodsInfo{.goodsName = "forged"}});
    EXPECT_EQ(made.ErrCode, FileErrorCode::AuthError);
    const auto edited = Ask(UpdateMapGoods, {.mapGuid = 5, .goodsInfo = GoodsInfo{.goodsId = 40, .goodsName = "mine"}});
    EXPECT_EQ(edited.ErrCode, FileErrorCode::AuthError);
    // The request names only the item, so the refusal has to come from the map that item 40
    // belongs to.
    EXPECT_EQ(Ask(DeleteMapGoods, {.goodsId = 40}).ErrCode, FileErrorCode::AuthError);
    // Her own map cannot take in another map's item by its id.
    const auto moved = Ask(UpdateMapGoods, {.mapGuid = 3, .goodsInfo = GoodsInfo{.goodsId = 40, .goodsName = "mine"}});
    // Map 3 passes the author check, so the code differs from the AuthErrors above: the item is
    // looked up within the named map and is not there.
    EXPECT_EQ(moved.ErrCode, FileErrorCode::InnerGoodsNotExist);

    AppConst().UserId = "bob";
    AppConst().Token = "bob-token";
    EXPECT_EQ(Found({.mapGuid = 5}), "bob's hat / 1") << "nothing of bob's was changed";
    AppConst().Token = "ann-token";
    EXPECT_EQ(Found({.mapGuid = 5}), "error -3") << "bob's account with another's token";
}

}  // namespace
}  // namespace qv::ShopResImport
