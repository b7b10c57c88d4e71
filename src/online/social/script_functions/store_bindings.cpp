/*
 * Lets scripts use a map's stored data, rankings, shop and activity goods. Most functions are thin
 * wrappers that find the `DataStore` or `MarketExchange` singleton when called and pass their
 * arguments on. A request does not return its result: the script names an event, and the answer
 * arrives there. `CheckMapDataStoreAvailable` only informs the script, as the wrappers do not
 * consult it before they send. Purchases, the clearing of test data and goods requests add rules
 * of their own before they forward.
 */
#include <algorithm>

#include "core/object_model/app_shared_data.h"
#include "core/runtime/app_const.h"
#include "core/runtime/app_service.h"
#include "core/runtime/log_service.h"
#include "net/web/data_store.h"
#include "net/web/market_exchange.h"
#include "net/web/web_hooks.h"
#include "online/social/activity_goods.h"
#include "online/social/script_functions/script_functions.h"
#include "online/sync/team_edit/te_state_controller.h"
#include "scripting/api/script_api.h"
#include "scripting/api/script_routine.h"

namespace qv {
namespace {

// Looked up at each call, so that binding the functions does not itself touch the store.
DataStore& Store() {
    return DataStore::Singleton();
}

MarketExchange& Shop() {
    return MarketExchange::Singleton();
}

// A plain conversion with no limits: the number reaches the shop as the script gave it, unlike a
// goods kind, which `SendGoodsRequest` clamps.
proto::ProductInfoType InfoType(int32_t type) {
    return static_cast<proto::ProductInfoType>(type);
}

/// Whether the map is co-edited or published. Where the game has no id, as a local game has none, the store is
/// asked nothing, and the map has none to keep its data in.
bool IsMapPublished() {
    // Co-editing is asked first and settles the matter in any program. Here any id but 0 will do,
    // while the two later tests want one above 0, so a negative id counts as unpublished there.
    if (TEStateController::Instance().mapId != 0) return true;
    if (CoreFunction::IsStudioAppType()) {
        // In the editor the active scene decides alone: with no scene, or with a `MapGuid` of 0,
        // the answer is false even if the current game has a `mapId` of 7.
        const std::optional<RuntimeScene>& scene = AppSharedData::RuntimeActiveScene;
        return scene && scene->MapGuid > 0;
    }
    return WebHooks::Get().currentGame().mapId > 0;
}

bool CheckMapDataStoreAvailable() {
    // Both ids are needed: a published map with id 12 in a game with id 0 gives false.
    return IsMapPublished() && WebHooks::Get().currentGame().gameId != 0;
}

/// The editor's own tests leave data under the id of the map that it edits. Anywhere else the game's id is that of a
/// published game, whose players' data a map must not wipe, and a further instance of test play is a player's.
void ClearEditorTestData(const std::string& account, const std::string& token) {
    const QVAppService& app = QVAppService::sharedInstance();
    if (!app.IsStudioAppType() || app.IsStudioClient()) {
        // Throwing stops the call before the shop is reached, and keeps a refusal from being taken
        // for data that was cleared.
        throw std::runtime_error("only the editor clears the data of its tests");
    }
    Shop().ClearPcAllTestDataStoreAndMarketExchangeData(account, token);
}

MarketExchange::Offer MakeOffer(const std::string& account, int64_t productId, const std::string& event,
                                int32_t infoType, const std::string& side) {
    // Designated initialisers must keep the order in which `Offer` declares its members;
    // reordering them there stops this from compiling.
    return {.account = account,
            .productId = productId,
            .eventParam = event,
            .infoType = InfoType(infoType),
            .luaState = side};
}

// `GetGameRankData`, `GetMyGameRankData` and `GetStoreValueByAccount` accept their arguments and
// raise no event, so a script must not wait for an answer from them.
void BindDataStore(lua::TableBinder helper) {
    // The plain functions carry values as JSON text, the `Rank` ones as 32-bit integers. A change
    // that depends on the old value takes two steps: `DataStoreUpdateRequestOldValue`, then
    // `DataStoreUpdate` with what was read. Say 5 is stored and two servers both read it: the
    // first writes 6; the second, still naming 5 as `oldValue`, gets -2 together with the 6, and
    // has to work from 6 and try again. `DataStoreIncrement` needs no such round.
    helper
        .Function(
            "DataStoreSet", [](const std::string& value, const std::string& e) { Store().DataStoreSet(value, e); },
            "record, eventName: record is the JSON text {\"key\": key, \"value\": any JSON value}; the answer event "
            "gets the error code (0 done, -4 the record lacks its key or value, -5 it is not JSON)")
        .Function(
            "DataStoreGet", [](const std::string& key, const std::string& e) { Store().DataStoreGet(key, e); },
            "key, eventName: the answer event gets the error code (0 found, 1 no value under the key, -1 no store or "
            "no answer, -3 a key beyond 128 bytes) and the value as JSON text")
        .Function(
            "DataStoreRemove", [](const std::string& key, const std::string& e) { Store().DataStoreRemove(key, e); },
            "key, eventName")
        .Function(
            "DataStoreUpdateRequestOldValue",
            [](const std::string& key, const std::string& e) { Store().DataStoreUpdateRequestOldValue(key, e); },
            "key, eventName")
        .Function(
            "DataStoreUpdate", [](const std::string& data, const std::string& e) { Store().DataStoreUpdate(data, e); },
            "record, eventName: as DataStoreSet's record with \"oldValue\" (null for a new key); the answer event "
            "gets the error code (-2 when the stored value is not oldValue) and the value now stored")
        .Function(
            "DataStoreIncrement",
            [](const std::string& key, int32_t delta, const std::string& e) {
                // A delta of 3 leaves 3 under a key without a value, and 7 where 4 was stored.
                Store().DataStoreIncrement(key, delta, e);
            },
            "key, delta, eventName: the answer event gets the error code (-4 the value is not a whole number) and the "
            "sum, which a key without a value starts from 0")
        .Function(
            "RankDataStoreSet",
            [](const std::string& key, int32_t value, const std::string& e) {
                Store().RankDataStoreSet(key, value, e);
            },
            "key, value, eventName")
        .Function(
            "RankDataStoreGet", [](const std::string& key, const std::string& e) { Store().RankDataStoreGet(key, e); },
            "key, eventName")
        .Function(
            "RankDataStoreRemove",
            [](const std::string& key, const std::string& e) { Store().RankDataStoreRemove(key, e); }, "key, eventName")
        .Function(
            "RankDataStoreUpdateRequestOldValue",
            [](const std::string& key, const std::string& e) { Store().RankDataStoreUpdateRequestOldValue(key, e); },
            "key, eventName")
        .Function(
            "RankDataStoreUpdate",
            [](const std::string& key, int32_t oldValue, int32_t newValue, const std::string& e) {
                // The old value comes before the new one; both are int32_t, so exchanging them
                // would still compile.
                Store().RankDataStoreUpdate(key, oldValue, newValue, e);
            },
            "key, oldValue, newValue, eventName")
        .Function(
            "RankDataStoreIncrement",
            [](const std::string& key, int32_t delta, const std::string& e) {
                Store().RankDataStoreIncrement(key, delta, e);
            },
            "key, delta, eventName")
        .Function(
            "RankDataStoreGetRank",
            [](const std::string& key, bool ascending, int32_t count, int32_t min, int32_t max, const std::string& e) {
                // `count`, `min` and `max` are neighbouring integers that the compiler cannot tell
                // apart, so their order has to match the store's declaration.
                Store().RankDataStoreGetRank(key, ascending, count, min, max, e);
            },
            "key, ascending, count, min, max, eventName: the answer event gets the error code and the places")
        .Function("CheckMapDataStoreAvailable", &CheckMapDataStoreAvailable,
                  "whether the map is co-edited or published, and so has a data store; never in a local game")
        .Function(
            "GetGameRankData", [](const std::string&, int32_t, const std::string&) {}, "does nothing")
        .Function(
            "GetMyGameRankData", [](const std::string&, const std::string&, const std::string&) {}, "does nothing")
        .Function(
            "GetStoreValueByAccount", [](const std::string&, const std::string&, const std::string&) {}, "does nothing")
        .Function("FindDataStore", &DataStore::FindDataStore, "key, eventName: raised at once with the key")
        .Function("FindRankDataStore", &DataStore::FindRankDataStore, "key, eventName: raised at once with the key");
}

// The shop's queries, purchases and buy panel. `CheckBuyCommodity` takes a product id in its
// script signature but forwards only the account and the event.
void BindShop(lua::TableBinder helper) {
    helper
        .Function(
            "GetProductsInfo", [](const std::string& e) { Shop().GetProductsInfo(e); }, "eventName")
        .Function(
            "GetSubscriptionsInfo", [](const std::string& e) { Shop().GetSubscriptionsInfo(e); }, "eventName")
        .Function(
            "GetCommodityInfo",
            [](int64_t id, int32_t type, const std::string& e) { Shop().GetCommodityInfo(id, InfoType(type), e); },
            "id, infoType, eventName")
        .Function(
            "CheckBuyCommodity",
            [](const std::string& account, int64_t, const std::string& e) { Shop().CheckBuyCommodity(account, e); },
            "account, productId, eventName")
        .Function(
            "CheckReceiptInfo",
            [](const std::string& account, const std::string& e) { Shop().CheckReceiptInfo(account, e); },
            "account, eventName")
        .Function(
            "AcquireProduct",
            [](const std::string& account, const std::string& token, int64_t id, int32_t type, const std::string& e) {
                // Map code is never given the login token: what it buys with is what it passes. The player's own
                // purchase is made by the program when the player confirms it in the buy panel, whose handlers get an
                // empty token; a map that buys again with it would only earn the player a refusal after the purchase.
                if (token.empty()) {
                    // Only the log tells of this: the event is not raised from here, and the shop
                    // is not asked.
                    return LogService::LogWarning("No purchase of {0} without a token: the buy panel has made it", id);
                }
                Shop().AcquireProduct(account, token, id, InfoType(type), e);
            },
            "account, token, goodsId, infoType, eventName")
        .Function(
            "CheckPlayerOwnsAsset",
            [](const std::string& account, int64_t id, const std::string& e) {
                Shop().CheckPlayerOwnsAsset(account, id, e);
            },
            "account, id, eventName")
        .Function(
            "CheckUserOwnsSubscription",
            [](const std::string& account, int64_t id, const std::string& e) {
                Shop().CheckUserOwnsSubscription(account, id, e);
            },
            "account, id, eventName")
        .Function(
            "SetConfirmGoods",
            [](const std::string& account, const std::string& purchase, const std::string& e) {
                Shop().SetConfirmGoods(account, purchase, e);
            },
            "account, purchaseId, eventName")
        .Function(
            "GetUserMoney",
            [](const std::string& account, int32_t currency, const std::string& function) {
                // Kept from maps: the answer calls the buy panel's function of that name.
                Shop().GetUserMoney(account, currency, function);
            },
            "framework only; account, currencyType, the buy panel's function that gets the currency and amount")
        .Function(
            "BuyPanelShow",
            [](const std::string& account, int64_t id, const std::string& e, int32_t type, const std::string& side) {
                // The panel's three functions take the same five arguments, and each builds its
                // offer afresh from them. Cancel and confirm therefore act on the offer that their
                // own arguments describe, which have to be those given to show.
                Shop().BuyPanelShow(MakeOffer(account, id, e, type, side));
            },
            "account, productId, eventName, infoType, side")
        .Function(
            "BuyPanelCancelBtnClick",
            [](const std::string& account, int64_t id, const std::string& e, int32_t type, const std::string& side) {
                MarketExchange::BuyPanelCancelBtnClick(MakeOffer(account, id, e, type, side));
            },
            "account, productId, eventName, infoType, side")
        .Function(
            "BuyPanelConfirmBtnClick",
            [](const std::string& account, int64_t id, const std::string& e, int32_t type, const std::string& side) {
                MarketExchange::BuyPanelConfirmBtnClick(MakeOffer(account, id, e, type, side));
            },
            "account, productId, eventName, infoType, side")
        .Function("ClearPcAllTestDataStoreAndMarketExchangeData", &ClearEditorTestData,
                  "editor only; account, token: forgets the edited map's stored data and the account's test purchases");
}

/// A script's own activity-goods request; a kind past the three reads its answer as the nearest one.
RunningTask SendGoodsRequest(const std::string& path, const std::string& request, int32_t kind,
                             const std::string& event, int32_t owner) {
    // The clamp comes before the cast, so the enum gets one of the three known kinds: 7 becomes 2
    // (buy) and -3 becomes 0 (info).
    const auto known = static_cast<ActivityGoods::Kind>(std::clamp(kind, 0, 2));
    // The text's bytes go out as they are; copying by iterators keeps a zero byte inside the
    // request from cutting it short.
    return ActivityGoods::Send(path, Bytes(request.begin(), request.end()), known, event, owner);
}

// `GetGoodsInfo` is one name for two calls, told apart by their arguments: three for a goods id,
// five for a script's own request.
void BindActivityGoods(lua::TableBinder helper) {
    helper
        .Function("GetGoodsInfo", &ActivityGoods::GetGoodsInfo,
                  "goodsId, eventName, owner: the event gets the goods' file names")
        .Function(
            "GetGoodsInfo",
            [](const std::string& path, const std::string& request, int32_t kind, const std::string& event,
               int32_t owner) { SendGoodsRequest(path, request, kind, event, owner); },
            "path (info, isOwner or buy), request, kind (0 info, 1 owner check, 2 buy), eventName, owner")
        .Function(
            "GetServerGoodsInfo",
            [](const std::string& path, const std::string& request, int32_t kind, const std::string& event,
               int32_t owner) {
                // The inner lambda copies its arguments because it runs when the routine is
                // started or stepped, by when this call has returned and its parameters are gone.
                // A routine that is made and never started sends no request.
                return ScriptRoutine::Awaiting([=] { return SendGoodsRequest(path, request, kind, event, owner); });
            },
            "path, request, kind, eventName, owner: as GetGoodsInfo, as a routine that posts the request once it is "
            "started or stepped, and is done once the answer has come")
        .Function("GetPlayerProductInfo", &ActivityGoods::GetPlayerProductInfo,
                  "account, goodsId, eventName, owner: the event gets whether the player owns them")
        .Function("AcquireGoods", &ActivityGoods::AcquireGoods,
                  "account, goodsId, eventName, owner: the event gets whether the purchase went through");
}

}  // namespace

void BindStores(ScriptApi& api) {
    // The three groups share only the helper table and do not depend on each other's order, so
    // long as their names stay distinct.
    BindDataStore(api.Helper());
    BindShop(api.Helper());
    BindActivityGoods(api.Helper());
}

}  // namespace qv
