#include "app/chat/buy_panel.h"
#include "app/shell/shell_test.h"
#include "app/ui_kit/panels/loading_view.h"
#include "core/helpers/language_utils.h"
#include "core/runtime/app_const.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/render/surface.h"
#include "engine/scene/node.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_input.h"
#include "fixtures/render/screen_picture.h"
#include "net/protocol/proto_tool.h"
#include "net/protocol/records/game_goods.h"
#include "scenarios/process.h"
#include "world/input/mouse_service.h"

namespace qv {
namespace {

using enum proto::ProductInfoType;
constexpr auto kGold = proto::EnumCurrencyType::ET_Currency_Gold;
constexpr Color32 kOrange{230, 120, 20, 255};

/// A player in a room whose map sells a potion, offered in the buy panel as soon as the player is in.
class BuyPanelGame : public test::ShellTest {
protected:
    BuyPanelGame() {
        options.account = "ann";
        backend.accounts.Add({.account = "ann", .token = "ann-token"});
        backend.shop.SetBalance("ann", kGold, 25);
        backend.shop.Add({.goodsId = 5,
                          .goodsName = "potion",
                          .thumbName = "T1potion",
                          .price = 10,
                          .priceType = kGold,
                          .mapGuid = 1,
                          .typeID = PIT_Product});
        // The potion's picture on the content server: one orange colour, which the panel must draw.
        backend.content.Add("T1potion", render::Image(8, 8, kOrange).EncodePng());
        Write("map/client/main.lua",
              R"(ScriptApiHelper.QVMouse_EnterMouseLockModeQueue()
                                        ScriptApiHelper.BuyPanelShow("ann", 5, "potion", 2, "Client")
                                        print("offered"))");
        Write("config/server_cfg.json", backend.RoomServerConfig());
        backend.rooms.Open(backend.Publish({.mapId = 1, .name = "shop"}, packer::PackMap(dataFolder / "map")));
    }

    /// The panel, once it shows the item and the balance over a game that has loaded.
    BuyPanel* WaitForTheOffer() {
        BuyPanel* panel = nullptr;
        EXPECT_TRUE(test::StepUntil(
            [&] {
                panel = BuyPanel::Shown();
                const LoadingView* loading = LoadingView::Instance();
                return panel && !Text(*panel, "Balance").empty() &&
                       !(loading && loading->GetNode().IsActiveInHierarchy());
            },
            90))
            << log.Text();
        return panel;
    }

    static std::string Text(const BuyPanel& panel, std::string_view part) {
        return panel.GetNode().Find(part)->GetComponent<ui::Text>()->GetText();
    }

    static void Click(const Node& node) { test::ClickAt(test::ScreenCentreOf(node)); }

    static const Node* Icon(const BuyPanel& panel) {
        const Node* icon = panel.GetNode().Find("Icon");
        return icon && icon->IsActiveInHierarchy() && icon->GetComponent<ui::Image>()->GetSprite() ? icon : nullptr;
    }

    /// Draws the frame once the panel has been laid out.
    render::Image Picture(const std::string& name) {
        test::StepFrames(2);
        return test::ShootScreen(*drawing, name);
    }

    std::optional<render::Renderer> drawing{render::OpenOffscreen({1280, 720})};

    std::vector<proto::C2S_BuyGameGoods> Purchases() {
        std::vector<proto::C2S_BuyGameGoods> made;
        for (const auto& request : backend.server.Received("data/goods/buy")) {
            made.push_back(ProtoTool::GetStruct<proto::C2S_BuyGameGoods>(AsBytes(request.body)));
        }
        return made;
    }
};

TEST_F(BuyPanelGame, TheMapsOfferIsBoughtWithThePlayersLoginOnlyWhenThePlayerConfirmsIt) {
    test::Process server({"--type", "server", "--config", dataFolder / "config", "0"});
    // As the launch would bring it.
    options.token = "ann-token";
    Start();
    BuyPanel* panel = WaitForTheOffer();
    ASSERT_TRUE(panel) << server.Errors();
    EXPECT_EQ(Text(*panel, "Name"), "potion");
    EXPECT_EQ(Text(*panel, "Price"), "10 gold");
    EXPECT_EQ(Text(*panel, "Balance"), "You have 25 gold");
    EXPECT_EQ(printed, std::vector<std::string>{"offered"});
    EXPECT_TRUE(Purchases().empty()) << "nothing is bought before the player chooses";
    EXPECT_FALSE(MouseService::ShareInstance().IsMouseLocked()) << "the player has the cursor to choose with";
    // The shop's picture of the item comes from the content server, and is drawn beside its name.
    ASSERT_TRUE(test::StepUntil([&] { return Icon(*panel) != nullptr; }, 30)) << log.Text();
    EXPECT_EQ(test::PixelAt(Picture("offer"), *Icon(*panel)), kOrange);

    Click(*panel->GetNode().Find("Confirm"));
    ASSERT_TRUE(test::StepUntil([&] { return !Purchases().empty(); }, 60)) << log.Text();
    const proto::C2S_BuyGameGoods bought = Purchases().front();
    EXPECT_EQ(bought.token, "ann-token");
    EXPECT_EQ(bought.goodsId, 5);
    EXPECT_EQ(bought.mapGuid, 1);
    EXPECT_EQ(BuyPanel::Shown(), nullptr);
    EXPECT_TRUE(MouseService::ShareInstance().IsMouseLocked()) << "the map has the cursor back";

    // Offered again with what is left shown; a refusal buys nothing.
    RunLua(R"(MarketExchangePanelCtrl.ShowMessage(2, "ann", 5, "potion", "Client", 10, 2, "potion"))");
    panel = WaitForTheOffer();
    ASSERT_TRUE(panel);
    EXPECT_EQ(Text(*panel, "Balance"), "You have 15 gold");
    EXPECT_EQ(Icon(*panel), nullptr) << "an offer without a picture shows none, nor the last one's";
    Click(*panel->GetNode().Find("Cancel"));
    ASSERT_TRUE(test::StepUntil([] { return BuyPanel::Shown() == nullptr; }, 30));
    test::StepFrames(10);
    EXPECT_EQ(Purchases().size(), 1u);

    // An offer that names another account still shows the player's own balance.
    {
        const auto lock = backend.server.Lock();
        backend.shop.SetBalance("bob", kGold, 99);
    }
    RunLua(R"(MarketExchangePanelCtrl.ShowMessage(2, "bob", 5, "potion", "Client", 10, 2, "potion"))");
    panel = WaitForTheOffer();
    ASSERT_TRUE(panel);
    EXPECT_EQ(Text(*panel, "Balance"), "You have 15 gold");
    Click(*panel->GetNode().Find("Cancel"));
    ASSERT_TRUE(test::StepUntil([] { return BuyPanel::Shown() == nullptr; }, 30));

    // In another language the price and the balance speak it too.
    const SystemLanguage before = LanguageUtils::GetLanguageType();
    LanguageUtils::SetLanguageTypeByCode("zh_CN");
    RunLua(R"(MarketExchangePanelCtrl.ShowMessage(2, "ann", 5, "potion", "Client", 10, 2, "potion"))");
    panel = WaitForTheOffer();
    LanguageUtils::SetLanguageType(before);
    ASSERT_TRUE(panel);
    EXPECT_EQ(Text(*panel, "Price"), "10 金币");
    EXPECT_EQ(Text(*panel, "Balance"), "你有 15 金币");
}

}  // namespace
}  // namespace qv
