/*
 * Carries a map script's shop calls to the data service and brings the answers back as script
 * events or calls to the purchase panel. Requests pass through `Send`, which picks the server,
 * adds the proof and reports network failures; the asset check alone posts by itself, to the file
 * service. Callers name an event in `EventParam`, and answers are mostly routed by the copy that
 * the server returns, so both sides must agree on it. A purchase runs from `BuyPanelShow` through
 * the confirm button to `AcquireProduct`, which raises the finished and receipt events. Requests
 * in flight and asset results are state of the one shared instance.
 */
#include "net/web/market_exchange.h"

#include "core/runtime/app_const.h"
#include "core/runtime/app_service.h"
#include "core/runtime/log_service.h"
#include "engine/scene/frame_loop.h"
#include "net/protocol/proto_tool.h"
#include "net/protocol/records/game_goods.h"
#include "net/protocol/records/resource_file.h"
#include "net/web/data_store.h"
#include "net/web/http_url.h"
#include "net/web/web_hooks.h"
#include "net/web/web_request.h"

namespace qv {

using namespace proto;

namespace {

constexpr const char* kPanelModule = "MarketExchangePanelCtrl";
constexpr const char* kNotPublished = "Guid___PrintLogErrorLua_Market_Exchange";

// Below 1 means that the map is not published and so has no shop.
int64_t MapId() {
    return WebHooks::Get().currentGame().mapId;
}

/// False, after telling the script so, if the map has no shop because it is not published.
bool RequirePublished(const std::string& eventParam) {
    if (MapId() < 1) {
        WebHooks::QueueScriptEvent(eventParam, {std::string(kNotPublished)});
    }
    return MapId() >= 1;
}

/// Hands `value` to the event that the answer names, or reports `failure`.
template <class Answer, class Value>
void Deliver(const Answer& answer, const Value& value, const char* failure) {
    // The event is queued on failure too, with an empty text, so a script waiting for it is not
    // left hanging.
    const bool ok = answer.ErrCode == FileErrorCode::Ok;
    if (!ok) {
        WebHooks::PrintScriptError(failure);
    }
    WebHooks::QueueScriptEvent(answer.EventParam, {ok ? ToWebValue(value) : std::string()});
}

// The event name is the base for the type plus `suffix`: `PIT_Asset` with "Client" gives
// "Market_Exchange___AcquireAssetFinishedEventNameClient". Handlers must register the joined name.
// A type that is not in the table raises nothing.
void RaiseFinished(ProductInfoType infoType, const std::string& suffix, WebValues arguments) {
    static const std::map<ProductInfoType, std::string> kEvents{
        {ProductInfoType::PIT_Product, "Market_Exchange___AcquireProductFinishedEventName"},
        {ProductInfoType::PIT_Asset, "Market_Exchange___AcquireAssetFinishedEventName"},
        {ProductInfoType::PIT_Subscription, "Market_Exchange___AcquireSubscriptionFinishedEventName"},
    };
    if (const auto event = kEvents.find(infoType); event != kEvents.end()) {
        WebHooks::QueueScriptEvent(event->second + suffix, std::move(arguments));
    }
}

C2F_Req_CheckFile AssetCheck(const std::string& assetId) {
    constexpr size_t kSchemeLength = std::string_view("qvid://").size();
    constexpr int32_t kCheckByAuthor = 2;
    const bool inEditor = CoreFunction::IsStudioAppType();
    return {
        .fileName = assetId.substr(std::min(kSchemeLength, assetId.size())),
        .account = inEditor ? AppConst().UserId : WebHooks::Get().currentGame().authorAccount,
        .token = AppConst().Token,
        .checkMethod = kCheckByAuthor,
        .caller = !inEditor || CoreFunction::IsStudioServer(),
    };
}

}  // namespace

MarketExchange& MarketExchange::Singleton() {
    static MarketExchange exchange;
    // Connected once, on first use. The handler also drops the known asset results, which `Reset`
    // by itself keeps. The subscription is created after `exchange` and is therefore destroyed
    // before it.
    static const Subscription resetting = FrameLoop::Resetting().Connect([] {
        exchange.Reset();
        exchange.assetAvailable_.clear();
    });
    return exchange;
}

void MarketExchange::Reset() {
    requests_.StopAll();
    // An id left in this set would make `CheckAssetAvailable` skip that asset from then on, so it
    // is emptied together with the requests that would have erased it.
    assetsBeingChecked_.clear();
}

// Posts the request and runs `onAnswer` only with an answer that was parsed. `Answer` has to be
// named by the caller, while the other types are deduced. `Request` must have an `EventParam`,
// which is copied because the request itself is gone by the time the response comes.
template <class Answer, class Request, class OnAnswer>
void MarketExchange::Send(const char* route, const Request& request, OnAnswer onAnswer, FailureLog failureLog) {
    const std::string& base = CoreFunction::IsServerAppType() ? AppConst().QVDataStoreUrl : AppConst().GatewayUrl;
    const auto done = [onAnswer, failureLog, eventParam = request.EventParam](HttpResponse& response) {
        if (!response.IsOk()) {
            // `Quiet` leaves out just this line; the script still gets the error text and the
            // event.
            if (failureLog == FailureLog::WithStatus) LogService::LogError("Response code is {0}", response.status);
            WebHooks::PrintScriptError("请求网络失败!");
            WebHooks::QueueScriptEvent(eventParam, {std::string()});
        } else if (const auto answer = ProtoTool::TryGetStruct<Answer>(response.body)) {
            onAnswer(*answer);
        }
    };
    // What a player owns and has yet to confirm is told only to the player and to the server of the room it plays in.
    const std::string proof = WebHooks::Get().dataStoreProof();
    // The question mark is added only when there is a proof, so without one the address is simply
    // base and route.
    const std::string url = base + route + (proof.empty() ? "" : "?" + proof);
    SendWebRequest(requests_, HttpRequest::Post(url, ProtoTool::GetPacket(request)), done);
}

void MarketExchange::GetProductsInfo(const std::string& eventParam) {
    // When the map is unpublished, `RequirePublished` has already queued the event with its marker
    // text, so there is nothing more to do here.
    if (RequirePublished(eventParam)) {
        const C2S_GetProductsInfo request{.mapGuid = MapId(), .EventParam = eventParam};
        Send<S2C_GetProductsInfo>("data/map/product", request, [](const auto& answer) {
            Deliver(answer, answer.goodsInfos, "获取当前游戏的所有的商品信息 失败!");
        });
    }
}

void MarketExchange::GetSubscriptionsInfo(const std::string& eventParam) {
    if (RequirePublished(eventParam)) {
        const C2S_GetSubscriptionesInfo request{.mapGuid = MapId(), .EventParam = eventParam};
        Send<S2C_GetSubscriptionesInfo>("data/map/subscription", request, [](const auto& answer) {
            Deliver(answer, answer.goodsInfos, "获取当前游戏的所有的游戏订阅 失败!");
        });
    }
}

void MarketExchange::GetCommodityInfo(int64_t commodityId, ProductInfoType infoType, const std::string& eventParam) {
    if (RequirePublished(eventParam)) {
        const C2S_GetCommodityInfo request{
            .mapGuid = MapId(), .ID = commodityId, .TypeID = infoType, .EventParam = eventParam};
        Send<S2C_GetCommodityInfo>("data/map/getCommodityInfo", request, [](const auto& answer) {
            Deliver(answer, answer.goodsInfo, "获取该物品的信息表 失败!");
        });
    }
}

// Fetches the current price, currency, name and icon before opening the panel, so the player sees
// the server's data and not what the script claims. The panel is not opened if the item cannot be
// fetched.
void MarketExchange::BuyPanelShow(const Offer& offer) {
    if (MapId() < 1) {
        return WebHooks::PrintScriptError("需要将地图发布后才能正常使用内购功能");
    }
    const C2S_GetCommodityInfo request{
        .mapGuid = MapId(), .ID = offer.productId, .TypeID = offer.infoType, .EventParam = offer.eventParam};
    // `offer` is captured by value, as the caller's object may be gone when the answer arrives.
    const auto show = [offer](const auto& answer) {
        if (answer.ErrCode != FileErrorCode::Ok || !answer.goodsInfo) {
            return WebHooks::PrintScriptError("获取该物品的信息表 失败!!");
        }
        const CommodityInfo& item = *answer.goodsInfo;
        // The arguments are matched by position in the panel's `ShowMessage`, so their order and
        // number must change on both sides together.
        WebHooks::CallApplication(
            kPanelModule, "ShowMessage",
            {ToWebValue(offer.infoType), offer.account, offer.productId, answer.EventParam, offer.luaState,
             ToWebValue(item.Price), ToWebValue(item.CurrencyType), item.Name, item.IconID});
    };
    Send<S2C_GetCommodityInfo>("data/map/getCommodityInfo", request, show, FailureLog::Quiet);
}

// An offer from "Client" ends as a finished purchase with `false` for paid, under the event name
// with the suffix "Client". One from "Core" raises the cancel event, which also carries the type.
// Other values of `luaState` raise nothing.
void MarketExchange::BuyPanelCancelBtnClick(const Offer& offer) {
    if (offer.luaState == "Client") {
        RaiseFinished(offer.infoType, offer.luaState, {offer.account, offer.productId, false, offer.luaState});
    } else if (offer.luaState == "Core") {
        WebHooks::QueueScriptEvent("Market_Exchange___AcquireProductCancelEventName",
                                   {offer.account, offer.productId, offer.luaState, ToWebValue(offer.infoType)});
    }
}

void MarketExchange::BuyPanelConfirmBtnClick(const Offer& offer) {
    // The login token goes to no map script, which could send it anywhere: the map's handlers get an empty text where
    // it stood, and the purchase that the player has just confirmed is made here, with the player's own token.
    WebHooks::QueueScriptEvent(
        "Market_Exchange___AcquireProductConfirmEventName",
        {offer.account, offer.productId, offer.luaState, std::string(), ToWebValue(offer.infoType)});
    // Sent after the confirm event is queued, so that event stands in the queue ahead of the
    // result.
    Singleton().AcquireProduct(offer.account, AppConst().Token, offer.productId, offer.infoType, offer.eventParam);
}

// Buys one piece and reports the outcome under the finished event for the type, with
// `answer.EventParam` as suffix. On an unpublished map it returns without an event. If the network
// fails, the plain `eventParam` event comes from `Send` instead of the finished one.
void MarketExchange::AcquireProduct(const std::string& account, const std::string& token, int64_t productId,
                                    ProductInfoType infoType, const std::string& eventParam) {
    if (MapId() < 1) {
        return;
    }
    const C2S_BuyGameGoods request{.account = account,
                                   .token = token,
                                   .goodsId = productId,
                                   .nums = 1,
                                   .mapGuid = MapId(),
                                   .TypeID = infoType,
                                   .gameDataType = DataStore::DataType(),
                                   .EventParam = eventParam};
    // Copies its captures, since account, product and type are needed after this method has
    // returned.
    const auto bought = [=](const auto& answer) {
        const bool paid = answer.ErrCode == FileErrorCode::Ok;
        RaiseFinished(infoType, answer.EventParam, {account, productId, paid});
        // Only products have a receipt to process; assets and subscriptions end with the finished
        // event. The receipt event is queued second, so the script learns of the payment first.
        if (paid && infoType == ProductInfoType::PIT_Product) {
            WebHooks::QueueScriptEvent("Market_Exchange___ProcessReceiptEventName" + answer.EventParam,
                                       {account, ToWebValue(answer.rInfo), answer.EventParam});
        }
    };
    Send<S2C_BuyGameGoods>("data/goods/buy", request, bought, FailureLog::Quiet);
}

void MarketExchange::CheckBuyCommodity(const std::string& account, const std::string& eventParam) {
    if (RequirePublished(eventParam)) {
        const C2S_ReceiptInfo request{account, MapId(), eventParam, DataStore::DataType()};
        Send<S2C_ReceiptInfo>("data/goods/checkReceipt", request, [](const auto& answer) {
            // The first argument is true when there is no receipt left to confirm; otherwise it is
            // false and the second holds the receipt.
            WebHooks::QueueScriptEvent(answer.EventParam, {!answer.rInfo, ToWebValue(answer.rInfo)});
        });
    }
}

// Asks the same route as `CheckBuyCommodity` but leaves the data type at its default, and writes
// the answer to the log without raising an event.
void MarketExchange::CheckReceiptInfo(const std::string& account, const std::string& eventParam) {
    if (RequirePublished(eventParam)) {
        const C2S_ReceiptInfo request{account, MapId(), eventParam};
        Send<S2C_ReceiptInfo>("data/goods/checkReceipt", request, [](const auto& answer) {
            LogService::LogError("{0}: receipt {1}", answer.EventParam,
                                 answer.rInfo ? answer.rInfo->PurchaseId : "none");
        });
    }
}

void MarketExchange::SetConfirmGoods(const std::string& account, const std::string& purchaseId,
                                     const std::string& eventParam) {
    const C2S_ConfirmGoods request{
        .account = account, .PurchaseId = purchaseId, .EventParam = eventParam, .gameDataType = DataStore::DataType()};
    // The answer is ignored, so a script hears back only when the network fails, through the event
    // that `Send` queues.
    Send<S2C_ConfirmGoods>("data/goods/confirm", request, [](const auto&) {});
}

// The request holds no map id, so unlike the product queries this works without the check for a
// published map. `CheckUserOwnsSubscription` follows the same pattern.
void MarketExchange::CheckPlayerOwnsAsset(const std::string& account, int64_t id, const std::string& eventParam) {
    const C2S_PlayerOwnsAsset request{account, id, eventParam, DataStore::DataType()};
    Send<S2C_PlayerOwnsAsset>("data/goods/ownsAsset", request, [](const auto& answer) {
        WebHooks::QueueScriptEvent(answer.EventParam, {answer.isOwnsAsset});
    });
}

void MarketExchange::CheckUserOwnsSubscription(const std::string& account, int64_t id, const std::string& eventParam) {
    const C2S_UserOwnsSubscription request{account, id, eventParam, DataStore::DataType()};
    Send<S2C_UserOwnsSubscription>("data/goods/ownsSubscription", request, [](const auto& answer) {
        WebHooks::QueueScriptEvent(answer.EventParam, {answer.isOwnsSubscription});
    });
}

void MarketExchange::GetUserMoney(const std::string& account, int32_t currencyType, const std::string& eventParam) {
    // A number that names no known currency has an empty name and is sent as `ET_Currency_None`,
    // so the server never gets an undefined value.
    const auto currency = NameOf(EnumCurrencyType{currencyType}).empty() ? EnumCurrencyType::ET_Currency_None
                                                                         : EnumCurrencyType{currencyType};
    const C2G_GetUserMoney request{.account = account, .currencyType = {currency}, .EventParam = eventParam};
    Send<G2C_GetUserMoney>("data/currency/getCurrency", request, [](const auto& answer) {
        if (answer.ErrCode != FileErrorCode::Ok) {
            WebHooks::PrintScriptError("获取玩家金币 失败!!");
        } else if (!answer.currencyInfo.empty()) {
            // One currency was asked for, so the first entry is the balance. An empty list is
            // tested before this, as `front` on it would be undefined.
            const CurrencyInfo& balance = answer.currencyInfo.front();
            // Here `EventParam` names a function of the panel and not a script event.
            WebHooks::CallApplication(kPanelModule, answer.EventParam,
                                      {ToWebValue(balance.currencyType), ToWebValue(balance.currencyNum)});
        }
    });
}

void MarketExchange::ClearPcAllTestDataStoreAndMarketExchangeData(const std::string& account,
                                                                  const std::string& token) {
    // Test data is cleared by game and not by map, so this tests `gameId` where the shop calls
    // test the map id.
    const auto gameId = static_cast<int64_t>(WebHooks::Get().currentGame().gameId);
    if (gameId < 1) {
        return WebHooks::QueueScriptEvent("", {std::string(kNotPublished)});
    }
    Send<D2C_ClearGameData>("data/clear", C2D_ClearGameData{account, token, gameId}, [](const auto& answer) {
        if (answer.ErrCode == FileErrorCode::Ok) {
            WebHooks::PrintScriptLine("编辑器存储和编辑器内购测试数据 清理完成");
        }
    });
}

void MarketExchange::CheckAssetAvailable(const std::string& assetId) {
    // Asks once per asset. The known results are looked at first, so an answered id does not enter
    // the set again; `insert` then both marks the id and tells whether a request for it is already
    // under way.
    if (assetAvailable_.contains(assetId) || !assetsBeingChecked_.insert(assetId).second) {
        return;
    }
    const std::string url = CoreFunction::GetAssetServerInfoUrl(ServerType::SERVER_TYPE_FILE) + "file/check";
    SendWebRequest(requests_, HttpRequest::Post(url, ProtoTool::GetPacket(AssetCheck(assetId))),
                   [this, assetId](HttpResponse& response) {
                       // Erased before the status is looked at, or a failed request would block
                       // later checks of this asset.
                       assetsBeingChecked_.erase(assetId);
                       // A failed request says nothing of the asset, so it may be used and is asked about again.
                       if (!response.IsOk()) return;
                       const auto answer = ProtoTool::TryGetStruct<F2C_Resp_CheckFile>(response.body);
                       // An answer that cannot be parsed counts as available; only a readable
                       // answer with an error code marks the asset as unavailable.
                       assetAvailable_[assetId] = !answer || answer->errCode == FileErrorCode::Ok;
                   });
}

// An empty result means that no answer is known, because the asset was not asked about, is still
// being checked, or its request failed. Callers must keep that apart from `false`, which is a
// refusal by the server.
std::optional<bool> MarketExchange::IsAssetAvailable(const std::string& assetId) const {
    const auto found = assetAvailable_.find(assetId);
    return found == assetAvailable_.end() ? std::nullopt : std::optional(found->second);
}

}  // namespace qv
