#include "app/chat/buy_panel.h"

#include <fmt/format.h>

#include "app/ui_kit/panels/ui_game_object_handle.h"
#include "core/helpers/language_utils.h"
#include "core/runtime/app_const.h"
#include "engine/base/text.h"
#include "engine/render/texture.h"
#include "engine/scene/handle.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_prefab.h"
#include "net/protocol/records/game_goods.h"
#include "resources/store/game_resource_manager.h"
#include "scripting/host/lua/binder.h"
#include "world/input/mouse_service.h"

namespace qv {
namespace {

/// The currencies' names and the balance's line, in the language table.
constexpr int32_t kDiamondsText = 263004;
constexpr int32_t kGoldText = 263005;
constexpr int32_t kCoinsText = 263006;
constexpr int32_t kBalanceText = 263007;

/// In the player's language; in English where the table lacks the row.
std::string InWords(int32_t id, const char* english) {
    std::string text = LanguageUtils::GetLanguage(id);
    return text.empty() ? english : text;
}

std::string CurrencyName(int32_t currency) {
    switch (currency) {
        case 1: return InWords(kDiamondsText, "diamonds");
        case 2: return InWords(kGoldText, "gold");
        default: return InWords(kCoinsText, "coins");
    }
}

void SetText(Node& root, std::string_view path, const std::string& text) {
    if (auto* shown = ui::PartAt<ui::Text>(root, path)) shown->SetText(text);
}

/// The player needs the cursor to choose, also in a game that holds it; the game has it back once the panel closes.
void FreeCursor(bool free) {
    MouseService& mouse = MouseService::ShareInstance();
    if (free) mouse.MouseVisible = true;
    mouse.ChangeMouseState(MouseService::Requester::SettingsMenu,
                           free ? MouseService::Request::Unlock : MouseService::Request::NoPreference);
}

BuyPanel* Find() {
    UIGameObjectHandle* handle = UIGameObjectHandle::Instance();
    return handle ? handle->GetNode().GetComponentInChildren<BuyPanel>(Inactive::Include) : nullptr;
}

}  // namespace

BuyPanel* BuyPanel::Show(const MarketExchange::Offer& offer, const BuyPanelItem& item) {
    BuyPanel* panel = Find();
    if (panel) {
        // A map that offers again before the player has chosen is told that the first offer was not taken.
        if (panel->open_) panel->Cancel();
        panel->GetNode().SetActive(true);
    } else if (UIGameObjectHandle* handle = UIGameObjectHandle::Instance()) {
        Node* node = ui::LoadUiPrefab(kTemplate, &handle->GetNode());
        panel = node ? node->GetComponent<BuyPanel>() : nullptr;
    }
    if (panel) panel->Fill(offer, item);
    return panel;
}

BuyPanel* BuyPanel::Shown() {
    BuyPanel* panel = Find();
    return panel && panel->open_ && panel->GetNode().IsActiveInHierarchy() ? panel : nullptr;
}

void BuyPanel::Fill(const MarketExchange::Offer& offer, const BuyPanelItem& item) {
    offer_ = offer;
    item_ = item;
    open_ = true;
    FreeCursor(true);
    SetText(GetNode(), "Name", item.name);
    SetText(GetNode(), "Price", fmt::format("{} {}", item.price, CurrencyName(item.currency)));
    SetText(GetNode(), "Balance", "");
    ShowIcon(item.icon);
}

void BuyPanel::ShowIcon(const std::string& icon) {
    const uint64_t offer = ++offers_;
    auto* image = ui::PartAt<ui::Image>(GetNode(), "Icon");
    if (!image) return;
    image->GetNode().SetActive(false);
    if (icon.empty()) return;
    // The shop names a picture on the content server, unless it gives a whole asset id. The picture comes later,
    // when the panel may show another offer or be gone with its scene.
    const std::string assetId = Contains(icon, "://") ? icon : "image://" + icon;
    GameResourceManager::Instance().LoadQVAsset<render::Texture>(
        assetId,
        [node = Handle<Node>(&GetNode()), offer](render::TexturePtr texture) {
            BuyPanel* panel = node ? node->GetComponent<BuyPanel>() : nullptr;
            if (!panel || panel->offers_ != offer || !texture) return;
            if (auto* shown = ui::PartAt<ui::Image>(*node, "Icon")) {
                shown->SetSprite(ui::Sprite::Make(texture));
                shown->GetNode().SetActive(true);
            }
        },
        {.priority = PriorityEnum::Texture});
}

void BuyPanel::SetBalance(int32_t currency, int64_t amount) {
    if (!open_ || currency != item_.currency) return;
    const std::string line = InWords(kBalanceText, "You have {0} {1}");
    SetText(GetNode(), "Balance", fmt::format(fmt::runtime(line), amount, CurrencyName(currency)));
}

void BuyPanel::Start() {
    if (auto* confirm = ui::PartAt<ui::Button>(GetNode(), "Confirm")) {
        listening_.push_back(confirm->onClick.Connect([this] { Confirm(); }));
    }
    if (auto* cancel = ui::PartAt<ui::Button>(GetNode(), "Cancel")) {
        listening_.push_back(cancel->onClick.Connect([this] { Cancel(); }));
    }
}

void BuyPanel::OnDestroy() {
    if (std::exchange(open_, false)) FreeCursor(false);
}

void BuyPanel::Confirm() {
    if (!std::exchange(open_, false)) return;
    GetNode().SetActive(false);
    FreeCursor(false);
    MarketExchange::BuyPanelConfirmBtnClick(offer_);
}

void BuyPanel::Cancel() {
    if (!std::exchange(open_, false)) return;
    GetNode().SetActive(false);
    FreeCursor(false);
    MarketExchange::BuyPanelCancelBtnClick(offer_);
}

void BindBuyPanel(lua::Binder& binder) {
    binder.Table("BuyPanel", lua::Audience::Application)
        .Function(
            "Show",
            [](int32_t infoType, const std::string& account, int64_t productId, const std::string& event,
               const std::string& side, int32_t price, int32_t currency, const std::string& name,
               const std::string& icon) {
                BuyPanel::Show({.account = account,
                                .productId = productId,
                                .eventParam = event,
                                .infoType = static_cast<proto::ProductInfoType>(infoType),
                                .luaState = side},
                               {.name = name, .price = price, .currency = currency, .icon = icon});
            },
            "infoType, account, productId, eventName, side, price, currency, name, icon: asks the player to buy; icon "
            "is the content server's name of the item's picture, or empty")
        .Function(
            "AskBalance",
            // The balance shown is the player's own, whatever account the map's offer names.
            [](int32_t currency, const std::string& function) {
                MarketExchange::Singleton().GetUserMoney(AppConst().UserId, currency, function);
            },
            "currency, function: the shop's answer calls MarketExchangePanelCtrl[function](currency, amount) with the "
            "player's balance")
        .Function(
            "SetBalance",
            [](int32_t currency, int64_t amount) {
                if (BuyPanel* panel = BuyPanel::Shown()) panel->SetBalance(currency, amount);
            },
            "currency, amount: what the player has, shown beside the price");
}

}  // namespace qv
