#pragma once

#include <string>
#include <vector>

#include "engine/scene/behaviour.h"
#include "engine/scene/signal.h"
#include "net/web/market_exchange.h"

namespace qv {

namespace lua {
class Binder;
}

/// What the buy panel shows of an item: as the shop describes it.
struct BuyPanelItem {
    std::string name;
    int32_t price = 0;
    /// 1 diamonds, 2 gold.
    int32_t currency = 0;
    /// The content server's name of its picture; none when empty.
    std::string icon;
};

/// The panel in which the player confirms or refuses a purchase that a map offers. Its Confirm button is the only way
/// to buy with the player's login: the map learns the outcome from the events that the buttons raise.
class BuyPanel final : public Behaviour {
public:
    static constexpr const char* kTemplate = "UIPrefabs/BuyPanel";

    /// Shows the panel for that offer under the current scene's interface, with the cursor free, making it on first
    /// use; null without an interface. An offer shown before is replaced, and refused.
    static BuyPanel* Show(const MarketExchange::Offer& offer, const BuyPanelItem& item);
    /// The shown panel, or null.
    static BuyPanel* Shown();

    /// Shows how much of a currency the player has, when it is the item's.
    void SetBalance(int32_t currency, int64_t amount);

    /// Buys the offer with the player's login and closes.
    void Confirm();
    /// Tells the map that the player did not buy, and closes.
    void Cancel();

    /// The offer on show.
    const MarketExchange::Offer& Offered() const { return offer_; }

private:
    void Start() override;
    /// A panel that goes with its scene while open gives the cursor back.
    void OnDestroy() override;
    void Fill(const MarketExchange::Offer& offer, const BuyPanelItem& item);
    /// Hides the last item's picture, and shows this one's once it has been fetched.
    void ShowIcon(const std::string& icon);

    MarketExchange::Offer offer_;
    BuyPanelItem item_;
    bool open_ = false;
    /// Counts the offers shown, so that a picture that comes late for an earlier one is dropped.
    uint64_t offers_ = 0;
    std::vector<Subscription> listening_;
};

/// The buy panel's Lua table, for the application's MarketExchangePanelCtrl module.
void BindBuyPanel(lua::Binder& binder);

}  // namespace qv
