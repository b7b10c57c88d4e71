#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>

#include "engine/tasks/task.h"

namespace qv {

namespace proto {
enum class ProductInfoType : int32_t;
}

/// The shop inside a map, as its scripts use it. Each request is posted once. Answers go to the script event
/// `eventParam`, which gets an empty text when the request fails.
class MarketExchange {
public:
    /// What a script offers to a player in the buy panel.
    struct Offer {
        std::string account;
        int64_t productId = 0;
        std::string eventParam;
        proto::ProductInfoType infoType{};
        /// The side whose script asked: "Client" or "Core".
        std::string luaState;
    };

    static MarketExchange& Singleton();

    /// Forgets the answers that have yet to come. What is known about assets stays.
    void Reset();

    void GetProductsInfo(const std::string& eventParam);
    void GetSubscriptionsInfo(const std::string& eventParam);
    void GetCommodityInfo(int64_t commodityId, proto::ProductInfoType infoType, const std::string& eventParam);

    void BuyPanelShow(const Offer& offer);
    static void BuyPanelCancelBtnClick(const Offer& offer);
    static void BuyPanelConfirmBtnClick(const Offer& offer);

    /// Buys one item, and raises the finished event of its kind and, for a product, the receipt event.
    void AcquireProduct(const std::string& account, const std::string& token, int64_t productId,
                        proto::ProductInfoType infoType, const std::string& eventParam);
    /// Answers true if the player may buy, or false and the receipt that must be confirmed first.
    void CheckBuyCommodity(const std::string& account, const std::string& eventParam);
    /// Only logs the player's open receipt.
    void CheckReceiptInfo(const std::string& account, const std::string& eventParam);
    /// Tells the service that the script has delivered a purchase.
    void SetConfirmGoods(const std::string& account, const std::string& purchaseId, const std::string& eventParam);

    void CheckPlayerOwnsAsset(const std::string& account, int64_t id, const std::string& eventParam);
    void CheckUserOwnsSubscription(const std::string& account, int64_t id, const std::string& eventParam);
    /// Here `eventParam` names the function of the buy panel that gets the currency and the balance.
    void GetUserMoney(const std::string& account, int32_t currencyType, const std::string& eventParam);

    void ClearPcAllTestDataStoreAndMarketExchangeData(const std::string& account, const std::string& token);

    /// Asks the file service whether this map's author may use the asset, unless that is known or being asked.
    void CheckAssetAvailable(const std::string& assetId);
    /// What the service answered. Without an answer the asset counts as usable, and the next check asks again.
    std::optional<bool> IsAssetAvailable(const std::string& assetId) const;

private:
    /// Whether a request that fails logs the HTTP status; the buy and the buy panel do not.
    enum class FailureLog { WithStatus, Quiet };

    template <class Answer, class Request, class OnAnswer>
    void Send(const char* route, const Request& request, OnAnswer onAnswer,
              FailureLog failureLog = FailureLog::WithStatus);

    TaskScope requests_;
    std::set<std::string> assetsBeingChecked_;
    std::map<std::string, bool> assetAvailable_;
};

}  // namespace qv
