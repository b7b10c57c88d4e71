#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <future>
#include <limits>
#include <map>
#include <mutex>
#include <thread>

#include "app/dressing/diy_shop.h"
#include "app/dressing/dressing_room_view.h"
#include "app/import/object_to_texture.h"
#include "app/shell/app_need_interface.h"
#include "app/shell/screen_overlaps.h"
#include "app/shell/shell_test.h"
#include "app/ui_kit/lua_panels/lua_handles.h"
#include "app/ui_kit/panels/lobby_views.h"
#include "app/ui_kit/panels/ui_game_object_handle.h"
#include "characters/avatar/avatar.h"
#include "characters/avatar/avatar_hooks.h"
#include "characters/avatar/outfit/body_colors.h"
#include "characters/avatar/outfit/body_size.h"
#include "characters/avatar/outfit/garments.h"
#include "characters/dances/frame_emoji.h"
#include "characters/dressing/human_change_cloth.h"
#include "core/helpers/digest.h"
#include "core/object_model/entity_class.h"
#include "core/object_model/placed/scene_info.h"
#include "core/runtime/app_const.h"
#include "engine/io/folders.h"
#include "engine/render/drawable.h"
#include "engine/render/renderer.h"
#include "engine/render/surface.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_input.h"
#include "engine/ui/ui_prefab.h"
#include "fixtures/render/screen_picture.h"
#include "net/protocol/records/outfit_service.h"
#include "net/protocol/records/result_codes.h"
#include "resources/store/entity_resources.h"
#include "scenarios/process.h"
#include "scripting/host/lua/stack.h"
#include "scripting/host/lua/state.h"

namespace qv {
namespace {

/// The second shirt of the shipped wardrobe.
constexpr int64_t kVioletShirt = 4102;
constexpr const char* kVioletTexture = "qvasset://QVTexture/Wardrobe/ShirtViolet";

/// The outfits of the avatars that a client sees, printed by its map script once there are two: the shirt's texture,
/// the red of the head from 0 to 255, and the height.
constexpr std::string_view kReportOutfits = R"(
local function Child(object, class)
    for _, child in ipairs(object:GetChildren()) do
        if child:IsA(class) then return child end
    end
end
local avatars
repeat
    wait(0.2)
    avatars = {}
    for _, child in ipairs(World.WorkSpace:GetChildren()) do
        if child:IsA("Avatar") and Child(child, "Shirt") then avatars[#avatars + 1] = child end
    end
until #avatars == 2
wait(3)
for _, avatar in ipairs(avatars) do
    local head = Child(avatar, "BodyColors").HeadColor
    print(string.format("outfit %s %s %d %.2f", avatar.Name, Child(avatar, "Shirt").TextureId,
        math.floor(head.x + 0.5), Child(avatar, "BodySize").HeightScale))
end
print("reported")
)";

/// A player who changes an outfit in the dressing room with clicks, saves it and plays a map in it, in this process;
/// a room server and a second player in processes of their own.
class DressingRoomGame : public test::ShellTest {
protected:
    DressingRoomGame() { options.dressingRoom = options.lobby = true; }

    static void Click(const Node& node) { test::ClickAt(test::ScreenCentreOf(node)); }

    /// A lobby of one published map, signed in as ann by the view's own step.
    void StartInTheLobby() {
        options.dressingRoom = false;
        Write("map/client/main.lua", "");
        backend.Publish({.mapId = 1, .name = "Crates"}, packer::PackMap(dataFolder / "map"));
        Start();
    }

    /// The lobby's button that opens the dressing room, once it shows; null if it never does.
    static Node* DressingRoomEntry() {
        Node* entry = nullptr;
        const bool shown = test::StepUntil(
            [&] {
                entry = UIGameObjectHandle::Instance()->GetNode().Find("DressingRoomEntry");
                return entry && entry->IsActiveInHierarchy();
            },
            60);
        return shown ? entry : nullptr;
    }

    /// Waits for the login and signs in as `name` with a real click, or by the view's own step when `click` is false.
    /// An empty password signs in with the launch's token, which is the launch's account's.
    void SignIn(const std::string& name, bool click, const std::string& password = "secret") {
        if (!password.empty()) backend.accounts.SignUp(name, password);
        const auto loginView = [] {
            UIGameObjectHandle* handle = UIGameObjectHandle::Instance();
            return handle ? handle->GetNode().GetComponentInChildren<LoginView>() : nullptr;
        };
        ASSERT_TRUE(test::StepUntil([&] { return loginView() != nullptr; }, 60));
        Node& login = loginView()->GetNode();
        login.Find("Body/Name")->GetComponent<ui::InputField>()->SetText(name);
        login.Find("Body/Password")->GetComponent<ui::InputField>()->SetText(password);
        if (click) {
            Click(*login.Find("Body/Enter"));
        } else {
            loginView()->SignIn();
        }
    }

    /// The shirts of the shipped wardrobe, as the launcher hands them to the backend.
    void StockShirts() {
        const std::filesystem::path wardrobe = ContentFolder() / "wardrobe";
        const auto records = nlohmann::json::parse(AsText(ReadFile(wardrobe / "store.json").value()));
        for (const auto& record : records) {
            const std::string file = record.at("FileName");
            backend.content.Add(file, ReadFile(wardrobe / file).value());
            backend.store.Add({.resGuid = record.at("resGuid"),
                               .resourceName = record.at("resourceName"),
                               .resTags = record.at("resTags"),
                               .FileName = file});
        }
    }

    static QVAvatar* Preview() { return HumanChangeCloth::HumanOf({}); }

    /// The shown dressing room once `ready` holds of it and its preview human; null if the minute runs out first.
    static DressingRoomView* ShownRoom(const std::function<bool(DressingRoomView&, QVAvatar&)>& ready) {
        DressingRoomView* room = nullptr;
        const bool shown = test::StepUntil(
            [&] {
                room = DressingRoomView::Shown();
                return room && Preview() && ready(*room, *Preview());
            },
            60);
        return shown ? room : nullptr;
    }

    /// The lowest point that anything drawn of the human reaches: the soles of its shoes.
    static float LowestPoint(QVAvatar& human) {
        float lowest = std::numeric_limits<float>::infinity();
        for (const render::Drawable* drawn : human.GetGameObject()->GetComponentsInChildren<render::Drawable>())
            lowest = std::min(lowest, drawn->WorldBounds().Min().y);
        return lowest;
    }

    /// From the soles to the top of the head, in metres.
    static float Height(QVAvatar& human) {
        float highest = -std::numeric_limits<float>::infinity();
        for (const render::Drawable* drawn : human.GetGameObject()->GetComponentsInChildren<render::Drawable>())
            highest = std::max(highest, drawn->WorldBounds().Max().y);
        return highest - LowestPoint(human);
    }

    /// The pixels of the violet shirt between those columns; the blue jeans have more green than red.
    static int VioletPixels(const render::Image& shot, std::pair<int, int> columns = {0, 1280}) {
        int violet = 0;
        for (int y = 0; y < shot.Height(); y += 2) {
            for (int x = columns.first; x < std::min(columns.second, shot.Width()); x += 2) {
                const Color32 pixel = shot.At(x, y);
                violet += pixel.b > pixel.g + 40 && pixel.r > pixel.g + 5;
            }
        }
        return violet;
    }
};

TEST_F(DressingRoomGame, AShirtASkinAndAHeightChosenWithClicksAreWornInTheNextGameForEveryone) {
    Write("map/client/main.lua", std::string(kReportOutfits));
    Write("config/server_cfg.json", backend.RoomServerConfig());
    backend.rooms.Open(backend.Publish({.mapId = 1, .name = "Crates"}, packer::PackMap(dataFolder / "map")));
    test::Process server({"--type", "server", "--config", dataFolder / "config", "0"});
    std::optional<render::Renderer> drawing(render::OpenOffscreen({1280, 720}));

    Start();
    StockShirts();
    ASSERT_NO_FATAL_FAILURE(SignIn("ann", true)) << log.Text();

    DressingRoomView* room = ShownRoom([](DressingRoomView& shown, QVAvatar& human) {
        return shown.ShirtRows().size() == 2 && human.Humanoid.Body();
    });
    ASSERT_NE(room, nullptr) << log.Text();
    Node& page = room->GetNode();
    Click(*room->ShirtRows()[1]);
    Click(*page.Find("Side/Skins/Skin3"));
    Click(*page.Find("Side/Heights/Height3"));
    // Each choice is marked, and only it.
    const auto marked = [](const Node& choice) { return choice.Find("Chosen")->IsActiveInHierarchy(); };
    EXPECT_FALSE(marked(*room->ShirtRows()[0]));
    EXPECT_TRUE(marked(*room->ShirtRows()[1]));
    for (const auto& [choice, chosen] : {std::pair{"Skins/Skin3", true},
                                         {"Skins/Skin1", false},
                                         {"Heights/Height3", true},
                                         {"Heights/Height2", false}}) {
        EXPECT_EQ(marked(*page.Find(std::string("Side/") + choice)), chosen) << choice;
    }
    QVAvatar& preview = *Preview();
    ASSERT_TRUE(test::StepUntil([&] { return preview.GetChild<QVShirt>()->Shirt.TextureId() == kVioletTexture; }, 60))
        << log.Text();
    const Vector3 skin = DressingRoomView::kSkins[2];
    EXPECT_LT(Vector3::Distance(preview.GetChild<QVBodyColors>()->BodyColors.HeadColor(), skin), 0.001f);
    EXPECT_EQ(preview.GetChild<QVBodySize>()->BodySize.HeightScale(), DressingRoomView::kHeights[2]);

    Click(*page.Find("Side/Save"));
    ASSERT_TRUE(test::StepUntil([&] { return room->Saved().has_value(); }, 60)) << log.Text();
    ASSERT_TRUE(*room->Saved());
    const proto::SuitItem suit = backend.accounts.Find("ann")->suit;
    ASSERT_TRUE(suit.ClothData && suit.ClothData->Cloth && suit.ClothData->Cloth->Coat);
    EXPECT_EQ(suit.ClothData->Cloth->Coat->uniqueId, std::to_string(kVioletShirt));
    EXPECT_EQ(suit.ScaleData->Scale, 120u);

    Click(*page.Find("Side/Back"));
    Node* row = nullptr;
    ASSERT_TRUE(test::StepUntil(
        [&] {
            auto* lobby = UIGameObjectHandle::Instance()->GetNode().GetComponentInChildren<LobbyView>();
            row = lobby && !lobby->Rows().empty() ? lobby->Rows().front() : nullptr;
            return row != nullptr;
        },
        60))
        << log.Text();
    EXPECT_EQ(DressingRoomView::Shown(), nullptr);

    // Opened again from the lobby, the page shows the saved outfit on its new preview human.
    Node* entry = UIGameObjectHandle::Instance()->GetNode().Find("DressingRoomEntry");
    ASSERT_TRUE(test::StepUntil([&] { return entry->IsActiveInHierarchy(); }, 60));
    Click(*entry);
    ASSERT_TRUE(test::StepUntil(
        [&] {
            QVAvatar* again = Preview();
            return again && again->GetChild<QVShirt>()->Shirt.TextureId() == kVioletTexture &&
                   again->GetChild<QVBodySize>()->BodySize.HeightScale() == DressingRoomView::kHeights[2];
        },
        60))
        << log.Text();
    EXPECT_LT(Vector3::Distance(Preview()->GetChild<QVBodyColors>()->BodyColors.HeadColor(), skin), 0.01f);
    // What it wears is marked, before anything is tried on.
    DressingRoomView& reopened = *DressingRoomView::Shown();
    ASSERT_TRUE(test::StepUntil([&] { return reopened.ShirtRows().size() == 2; }, 60));
    EXPECT_FALSE(marked(*reopened.ShirtRows()[0]));
    EXPECT_TRUE(marked(*reopened.ShirtRows()[1]));
    for (const auto& [choice, chosen] : {std::pair{"Skins/Skin3", true},
                                         {"Skins/Skin1", false},
                                         {"Heights/Height3", true},
                                         {"Heights/Height2", false}}) {
        EXPECT_EQ(marked(*reopened.GetNode().Find(std::string("Side/") + choice)), chosen) << "reopened: " << choice;
    }
    Click(*DressingRoomView::Shown()->GetNode().Find("Side/Back"));
    ASSERT_TRUE(test::StepUntil(
        [&] {
            auto* lobby = UIGameObjectHandle::Instance()->GetNode().GetComponentInChildren<LobbyView>();
            row = lobby && lobby->GetNode().IsActiveInHierarchy() && !lobby->Rows().empty() ? lobby->Rows().front()
                                                                                            : nullptr;
            return row != nullptr;
        },
        60));
    test::Process other({"--headless", "--log", "--config", dataFolder / "config", "--account", "bob", "--map-id", "1"},
                        SignedIn("bob"));
    Click(*row);

    ASSERT_TRUE(test::StepUntil([&] { return std::ranges::count(printed, "reported") == 1; }, 150)) << log.Text();
    ASSERT_TRUE(other.WaitForOutput("reported")) << other.Errors();
    const std::string mine = fmt::format("outfit ann {} {} {:.2f}", kVioletTexture, std::lround(skin.x * 255),
                                         DressingRoomView::kHeights[2]);
    EXPECT_THAT(printed, testing::Contains(mine));
    const render::Image shot = test::ShootScreen(*drawing, "game");
    EXPECT_GT(VioletPixels(shot), 20) << "the player's own figure shows the shirt";
    EXPECT_THAT(other.Output(), testing::HasSubstr(mine));
    EXPECT_THAT(other.Output(), testing::HasSubstr("outfit bob qvasset://QVTexture/Figure/Broad/Shirt"));
    EXPECT_EQ(other.Stop(), 0) << other.Errors();
    EXPECT_EQ(server.Stop(), 0) << server.Errors();
}

TEST_F(DressingRoomGame, AShortAndATallHumanStandOnTheFloorWhereTheMediumOneStandsAsShortAndAsTallAsChosen) {
    Write("map/client/main.lua", "");
    Start();
    ASSERT_NO_FATAL_FAILURE(SignIn("ann", false)) << log.Text();
    DressingRoomView* room = ShownRoom([](DressingRoomView&, QVAvatar& human) {
        return human.GetGameObject() && human.GetGameObject()->IsActiveInHierarchy();
    });
    ASSERT_NE(room, nullptr) << log.Text();
    std::map<int, float> soles, heights;
    for (const int button : {2, 1, 3}) {
        Click(*room->GetNode().Find("Side/Heights/Height" + std::to_string(button)));
        // The body takes its new size and then stands still in its pose.
        float last = std::numeric_limits<float>::quiet_NaN();
        ASSERT_TRUE(test::StepUntil([&] {
            const auto* size = Preview()->GetChild<QVBodySize>();
            const float now = LowestPoint(*Preview());
            const bool still = now == last;
            last = now;
            return size && size->BodySize.HeightScale() == DressingRoomView::kHeights[button - 1] && still;
        })) << button;
        soles[button] = last;
        heights[button] = Height(*Preview());
    }
    // A centimetre is less than a pixel at the camera's distance.
    EXPECT_NEAR(soles[1], soles[2], 0.01f) << "the short human";
    EXPECT_NEAR(soles[3], soles[2], 0.01f) << "the tall human";
    // The body grows with the choice, the head only with its own scale, so the whole grows by a little less.
    for (const int button : {1, 3}) {
        const float chosen = DressingRoomView::kHeights[button - 1], grown = heights[button] / heights[2];
        EXPECT_GT(std::abs(grown - 1), 0.6f * std::abs(chosen - 1)) << button << ": " << heights[button];
        EXPECT_LE(std::abs(grown - 1), std::abs(chosen - 1) + 0.01f) << button << ": " << heights[button];
        EXPECT_EQ(grown > 1, chosen > 1) << button;
    }
}

TEST_F(DressingRoomGame, ThePageWithItsShirtsAndEmojisPrintsNothingOverAnythingElseAtAnySize) {
    Write("map/client/main.lua", "");
    Start();
    StockShirts();
    ASSERT_NO_FATAL_FAILURE(SignIn("ann", false)) << log.Text();
    DressingRoomView* room = ShownRoom([](DressingRoomView& shown, QVAvatar&) {
        return shown.ShirtRows().size() == 2 && !shown.EmojiCells().empty();
    });
    ASSERT_NE(room, nullptr) << log.Text();
    for (const Vector2Int size :
         {Vector2Int{960, 540}, Vector2Int{1280, 720}, Vector2Int{1920, 1080}, Vector2Int{2340, 1080}}) {
        ui::Canvas::SetScreenSize(size);
        test::StepFrames(2);
        EXPECT_THAT(test::OverlapsOf({&room->GetNode()}), testing::IsEmpty()) << size.x << "x" << size.y;
    }
    ui::Canvas::SetScreenSize({1280, 720});
}

TEST_F(DressingRoomGame, TheCartRisesWithWhatIsTriedOnSizedToItsRowsAndSlidesAwayAtAClickBesideIt) {
    Write("map/client/main.lua", "");
    // The smallest window that the page is laid out for, where the cart and the page's buttons lie closest.
    std::optional<render::Renderer> drawing(render::OpenOffscreen({960, 540}));
    Start();
    StockShirts();
    ASSERT_NO_FATAL_FAILURE(SignIn("ann", false)) << log.Text();
    DressingRoomView* room =
        ShownRoom([](DressingRoomView& shown, QVAvatar&) { return shown.ShirtRows().size() == 2; });
    ASSERT_NE(room, nullptr) << log.Text();
    Node& page = room->GetNode();
    Node* cart = room->Cart();
    ASSERT_NE(cart, nullptr);
    ui::RectTransform& panel = *ui::RectTransform::Of(*cart);
    const float designHeight = panel.SizeDelta().y;
    const auto openAt = [&](float y) {
        return test::StepUntil([&] {
            return cart->IsActiveInHierarchy() && panel.AnchoredPosition() == Vector2{0, y};
        });
    };
    const auto cells = [&] {
        std::vector<std::string> shown;
        for (int i = 1; i <= 4; ++i) {
            const Node* cell = cart->Find("Grid/Item" + std::to_string(i));
            if (cell && cell->IsActiveSelf()) shown.push_back(ui::PartAt<ui::Text>(*cell, "Name")->GetText());
        }
        return shown;
    };

    // Nothing tried on: one row that says so, rather than a bare strip.
    Click(*page.Find("CartButton"));
    ASSERT_TRUE(openAt(0)) << log.Text();
    EXPECT_EQ(panel.SizeDelta().y, designHeight + 10);
    EXPECT_THAT(cells(), testing::ElementsAre("The cart is empty."));
    Click(*page.Find("ShopCar/Mask"));
    ASSERT_TRUE(test::StepUntil([&] { return !page.Find("ShopCar")->IsActiveSelf(); }));

    Click(*room->ShirtRows()[1]);
    Click(*page.Find("Side/Skins/Skin3"));
    Click(*page.Find("Side/Heights/Height3"));
    Click(*page.Find("CartButton"));
    // Three lines fill one row of four cells: the design height and one spacing.
    ASSERT_TRUE(openAt(0)) << log.Text();
    EXPECT_EQ(panel.SizeDelta().y, designHeight + 10);
    EXPECT_THAT(cells(), testing::ElementsAre(testing::Not(testing::IsEmpty()), "Skin 3", "Tall"));
    const Vector2 cell = test::ScreenCentreOf(*cart->Find("Grid/Item1"));
    const render::Image open = test::ShootScreen(*drawing, "cart");
    // Above its line of text, which lies across its middle.
    EXPECT_GT(test::ScreenPixel(open, cell + Vector2{0, 35}).r, 200) << "the cell shows above the page";

    // A click beside the cart slides it down out of view, where it hides and takes its design size again.
    Click(*page.Find("ShopCar/Mask"));
    ASSERT_TRUE(test::StepUntil([&] { return !page.Find("ShopCar")->IsActiveSelf(); }));
    EXPECT_EQ(panel.AnchoredPosition(), (Vector2{0, -(designHeight + 10)}));
    EXPECT_EQ(panel.SizeDelta().y, designHeight);
    EXPECT_FALSE(page.Find("ShopCar/Mask")->IsActiveSelf());
}

TEST_F(DressingRoomGame, ANewHeightKeepsTheStoredProportionsAndOnlyTheLatestSavesAnswersEndIt) {
    Write("map/client/main.lua", "");
    // Proportions that the page does not offer, stored before this visit.
    proto::SuitItem suit;
    suit.ScaleData = proto::BodyScale{.ColorR = 253,
                                      .ColorG = 192,
                                      .ColorB = 155,
                                      .Scale = 100,
                                      .Height = 95,
                                      .FitAndThin = 110,
                                      .HeadHigh = 90,
                                      .Arms = 105,
                                      .Legs = 120};
    backend.accounts.Add({.account = "ann", .nickName = "ann", .suit = suit});
    options.account = "ann";
    Start();
    ASSERT_NO_FATAL_FAILURE(SignIn("ann", false, "")) << log.Text();
    DressingRoomView* room = ShownRoom([](DressingRoomView&, QVAvatar& human) {
        return std::abs(human.GetChild<QVBodySize>()->BodySize.WidthScale() - 0.95f) < 1e-4f;
    });
    ASSERT_NE(room, nullptr) << log.Text();
    Node& page = room->GetNode();
    const auto status = [&] { return ui::PartAt<ui::Text>(page, "Side/Status")->GetText(); };

    // With nothing tried on, a save is done at once, and says so.
    Click(*page.Find("Side/Save"));
    EXPECT_EQ(room->Saved(), std::optional(true));
    EXPECT_EQ(status(), "Saved: every game from now on wears it");

    // The first save of a height is refused, and its answer only comes once a second save has begun.
    backend.server.KeepRequests();
    backend.server.Override("outfit/updateBodyScaleParam",
                            backend::Reply::Of(proto::M2C_RespUpdateBodyScaleParam{
                                .Result = proto::Code(proto::RESP::EC_REQ_UpdateBodyScaleParam_FAILED)}));
    Click(*page.Find("Side/Heights/Height1"));
    room->Save();
    // Answers reach the page in frames, so none is taken while this waits for the service to have answered.
    for (int waited = 0; backend.server.Received("outfit/updateBodyScaleParam").empty() && waited < 6000; ++waited) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(backend.server.Received("outfit/updateBodyScaleParam").size(), 1u);
    room->Save();
    ASSERT_TRUE(test::StepUntil([&] { return room->Saved().has_value(); }, 60)) << log.Text();
    EXPECT_EQ(room->Saved(), std::optional(true)) << "the earlier save's refusal does not end this one";
    EXPECT_EQ(status(), "Saved: every game from now on wears it");
    const auto stored = backend.accounts.Find("ann")->suit.ScaleData;
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->Scale, 85u);
    EXPECT_EQ(std::tuple(stored->Height, stored->FitAndThin, stored->HeadHigh, stored->Arms, stored->Legs),
              std::tuple(95u, 110u, 90u, 105u, 120u))
        << "what the page does not offer stays as it was stored";
}

TEST_F(DressingRoomGame, TheLobbysButtonOpensThePageWhoseHumanStandsBesideItInItsNewShirt) {
    std::optional<render::Renderer> drawing(render::OpenOffscreen({1280, 720}));
    StartInTheLobby();
    StockShirts();
    ASSERT_NO_FATAL_FAILURE(SignIn("ann", false)) << log.Text();
    Node* entry = DressingRoomEntry();
    ASSERT_NE(entry, nullptr) << log.Text();
    test::ShootScreen(*drawing, "lobby");
    Click(*entry);
    DressingRoomView* room = ShownRoom([](DressingRoomView& shown, QVAvatar& human) {
        return shown.ShirtRows().size() == 2 && human.Humanoid.Body();
    });
    ASSERT_NE(room, nullptr) << log.Text();
    Click(*room->ShirtRows()[1]);
    Click(*room->GetNode().Find("Side/Skins/Skin4"));
    ASSERT_TRUE(
        test::StepUntil([&] { return Preview()->GetChild<QVShirt>()->Shirt.TextureId() == kVioletTexture; }, 60));
    test::StepFrames(10);
    const render::Image shot = test::ShootScreen(*drawing, "room");
    // The human stands in the middle of the side that the page leaves free.
    EXPECT_GT(VioletPixels(shot, {340, 430}), 20) << "the human wears the shirt";

    // Held for half a second, a shirt's picture opens its detail with that picture under the shirt's name.
    Node& coral = *room->ShirtRows()[0];
    const auto* picture = coral.Find("Press/Image")->GetComponent<ui::Image>();
    ASSERT_TRUE(test::StepUntil([&] { return picture->GetSprite() != nullptr; }, 60)) << "the row shows the shirt";
    Node& detail = *room->GetNode().Find("Detail");
    input::inject::MouseTo(test::ScreenCentreOf(*coral.Find("Press")));
    test::StepFrames(1);
    input::inject::Press(input::KeyCode::Mouse0);
    test::StepFrames(3, 0.1);
    EXPECT_FALSE(detail.IsActiveSelf()) << "not before half a second";
    test::StepFrames(4, 0.1);
    ASSERT_TRUE(detail.IsActiveSelf()) << log.Text();
    input::inject::Release(input::KeyCode::Mouse0);
    test::StepFrames(2);
    EXPECT_EQ(ui::PartAt<ui::Text>(detail, "Name")->GetText(), "Coral");
    EXPECT_EQ(ui::PartAt<ui::Image>(detail, "Image")->GetSprite(), picture->GetSprite());
    EXPECT_EQ(Preview()->GetChild<QVShirt>()->Shirt.TextureId(), kVioletTexture) << "holding is no try-on";
    test::ShootScreen(*drawing, "detail");
    Click(*detail.Find("Close"));
    EXPECT_FALSE(detail.IsActiveSelf());

    // What the host app and the head snapshot tell the shop's Lua reaches the page.
    RunLua(R"(FrameworkShopUtil.displayCommodityDetail("Row 4102", nil))");
    EXPECT_EQ(ui::PartAt<ui::Text>(detail, "Name")->GetText(), "Violet");
    RunLua("FrameworkShopCtrl.ReturnChangeClothPage()");
    EXPECT_FALSE(detail.IsActiveSelf());
    RunLua(R"(FrameworkShopCtrl.SyncUserMoney("250"))");
    EXPECT_EQ(ui::PartAt<ui::Text>(room->GetNode(), "Side/Money")->GetText(), "Coins: 250");
    const auto head = std::make_shared<render::Texture>(render::Image(16, 16));
    ObjectToTexture::selfHeadImage(head);
    const auto* shown = ui::PartAt<ui::Image>(room->GetNode(), "Side/Head");
    ASSERT_TRUE(shown->GetSprite());
    EXPECT_EQ(shown->GetSprite()->texture, head);

    // The store's frame emojis show the first cells of their sheets; a picked one plays its cells, and picking
    // another stops it on its first cell again.
    const auto cellOf = [&](size_t emoji) -> Rect {
        const std::vector<Node*> cells = room->EmojiCells();
        const auto* image = emoji < cells.size() ? ui::PartAt<ui::Image>(*cells[emoji], "Image") : nullptr;
        return image && image->GetSprite() && image->GetSprite()->texture ? image->GetSprite()->rect : Rect{};
    };
    // The heart's four cells lie in two rows of a 128-pixel sheet; rectangles count from its bottom left.
    constexpr Rect kHeartFirst{0, 64, 64, 64}, kHeartSecond{64, 64, 64, 64};
    ASSERT_TRUE(test::StepUntil([&] { return room->EmojiCells().size() == 3 && cellOf(1) == kHeartFirst; }, 60))
        << log.Text();
    EXPECT_EQ(cellOf(2), (Rect{0, 0, 64, 64})) << "the star's first of four cells side by side";
    Click(*room->EmojiCells()[1]);
    ASSERT_TRUE(test::StepUntil([&] { return cellOf(1) == kHeartSecond; }, 60)) << "the heart beats";
    test::ShootScreen(*drawing, "emojis");
    Click(*room->EmojiCells()[2]);
    ASSERT_TRUE(test::StepUntil(
        [&] {
            return cellOf(1) == kHeartFirst && cellOf(2) != Rect{0, 0, 64, 64};
        },
        60))
        << "the heart rests and the star twinkles";
    test::StepFrames(20, 0.1);
    EXPECT_EQ(cellOf(1), kHeartFirst);
}

TEST_F(DressingRoomGame, TheLobbyBehindThePageAsksForNoListAndStaysHiddenUntilThePageIsLeft) {
    StartInTheLobby();
    ASSERT_NO_FATAL_FAILURE(SignIn("ann", false)) << log.Text();
    Node* entry = DressingRoomEntry();
    ASSERT_NE(entry, nullptr) << log.Text();
    Click(*entry);
    DressingRoomView* room = ShownRoom([](DressingRoomView&, QVAvatar&) { return true; });
    ASSERT_NE(room, nullptr) << log.Text();
    Node& lobby =
        UIGameObjectHandle::Instance()->GetNode().GetComponentInChildren<LobbyView>(Inactive::Include)->GetNode();
    ASSERT_FALSE(lobby.IsActiveInHierarchy());

    // The lists that the lobby asks for by itself would bring it back over the human.
    const size_t asked = backend.server.Received("match/maps").size();
    test::StepSeconds(3 * LobbyView::kListEvery);
    EXPECT_EQ(backend.server.Received("match/maps").size(), asked);
    EXPECT_FALSE(lobby.IsActiveInHierarchy());
    EXPECT_FALSE(entry->IsActiveInHierarchy());
    EXPECT_EQ(DressingRoomView::Shown(), room);

    // Back in the lobby, it asks again by itself.
    Click(*room->GetNode().Find("Side/Back"));
    ASSERT_TRUE(test::StepUntil([&] { return lobby.IsActiveInHierarchy(); }, 60)) << log.Text();
    const size_t back = backend.server.Received("match/maps").size();
    EXPECT_TRUE(test::StepUntil([&] { return backend.server.Received("match/maps").size() > back; }, 60));
}

/// Whether the lobby asks by itself, because its refresh button was pressed or because its list was dragged to its
/// end, and whether the backend then fails.
enum class LobbyAsk { ByItself, FromItsButton, FromADrag };

class LobbyAskHeld : public DressingRoomGame, public testing::WithParamInterface<std::tuple<LobbyAsk, bool>> {};

INSTANTIATE_TEST_SUITE_P(ByItselfFromItsButtonOrADragAnsweredOrFailed, LobbyAskHeld,
                         testing::Combine(testing::Values(LobbyAsk::ByItself, LobbyAsk::FromItsButton,
                                                          LobbyAsk::FromADrag),
                                          testing::Bool()));

TEST_P(LobbyAskHeld, AListThatTheLobbyAskedForThatComesOnceThePageIsOpenLeavesTheLobbyBehindIt) {
    StartInTheLobby();
    ASSERT_NO_FATAL_FAILURE(SignIn("ann", false)) << log.Text();
    Node* entry = DressingRoomEntry();
    ASSERT_NE(entry, nullptr) << log.Text();

    // The lobby's next ask of its own waits at the backend until the page is open.
    struct Gate {
        std::promise<void> promise;
        std::shared_future<void> opened = promise.get_future().share();
        std::atomic<int> waiting = 0;
        std::once_flag once;
        void Open() {
            std::call_once(once, [this] { promise.set_value(); });
        }
    };
    const auto gate = std::make_shared<Gate>();
    const struct OpenAtTheEnd {
        std::shared_ptr<Gate> gate;
        ~OpenAtTheEnd() { gate->Open(); }
    } openAtTheEnd{gate};
    const auto [ask, fails] = GetParam();
    backend.server.OnUnlocked("match/maps", [gate, fails](const backend::Request&) {
        ++gate->waiting;
        gate->opened.wait();
        if (fails) return backend::Reply{.status = backend::Reply::kServerError};
        return backend::Reply::Json(R"({"maps": [{"mapId": 9, "name": "Held", "players": 1, "maxPlayers": 8}]})");
    });
    if (ask == LobbyAsk::FromItsButton) Click(*LobbyView::Shown()->GetNode().Find("Refresh"));
    if (ask == LobbyAsk::FromADrag) RunLua("LoadGameCellSprite.Of(AppPanels.LobbyList()):OnEndDrag()");
    ASSERT_TRUE(test::StepUntil([&] { return gate->waiting > 0; }, 60)) << log.Text();
    Click(*entry);
    DressingRoomView* room = ShownRoom([](DressingRoomView&, QVAvatar&) { return true; });
    ASSERT_NE(room, nullptr) << log.Text();
    // A failure asks again as on entering only where the lobby is on show: here that answer would bring the lobby or
    // the network tip back over the page.
    RunLua(R"(local open = Lobby.Open
        Lobby.Open = function() Luvrak.Util.Log("The lobby asks as on entering") open() end)");
    gate->Open();

    const std::string_view answered = fails ? "match/maps failed" : "its list waits until it shows";
    ASSERT_TRUE(test::StepUntil([&] { return log.Text().find(answered) != std::string::npos; }, 60)) << log.Text();
    EXPECT_THAT(log.Text(), testing::Not(testing::HasSubstr("The lobby asks as on entering")));
    test::StepFrames(2);
    EXPECT_FALSE(LobbyView::Shown()->GetNode().IsActiveInHierarchy());
    EXPECT_FALSE(entry->IsActiveInHierarchy());
    EXPECT_EQ(DressingRoomView::Shown(), room);
}

TEST_F(DressingRoomGame, TheHostAppsPicturePreviewHidesThePageUntilTheHostAppLeavesItsPages) {
    Write("map/client/main.lua", "");
    Start();
    StockShirts();
    ASSERT_NO_FATAL_FAILURE(SignIn("ann", false)) << log.Text();
    DressingRoomView* room = ShownRoom([](DressingRoomView& shown, QVAvatar&) {
        return shown.ShirtRows().size() == 2 && HumanChangeCloth::displayMan;
    });
    ASSERT_NE(room, nullptr) << log.Text();
    Node& side = *room->GetNode().Find("Side");
    Node& detail = *room->GetNode().Find("Detail");
    // What the page tells the host app is counted here, and the shell's own hooks come back after the test.
    struct Restore {
        DiyShopHooks saved = DiyShopHooks::Get();
        ~Restore() { DiyShopHooks::Get() = saved; }
    } restore;
    int left = 0;
    DiyShopHooks::Get().leaveDisplayWindow = [&] { ++left; };
    AppConst().isPlatSubmit = true;
    AppNeedInterface& host = Node::Create("Host").AddComponent<AppNeedInterface>();

    // The host app previews a shirt that the player made: the display human stands alone in the page's place.
    DiyShop::Instance()->toEngineForClothData(ToBase64(render::Image(8, 8).EncodePng()) + ";tee.png;mine;110000;1;7");
    EXPECT_FALSE(side.IsActiveSelf());
    EXPECT_TRUE(HumanChangeCloth::displayMan->GetGameObject()->IsActiveSelf());
    EXPECT_FALSE(Preview()->GetGameObject()->IsActiveSelf());

    // Leaving its display page brings back the preview human and the page, once.
    host.toEngineForLeaveDisplayPeoplePage();
    EXPECT_EQ(left, 1);
    EXPECT_TRUE(side.IsActiveSelf());
    EXPECT_TRUE(Preview()->GetGameObject()->IsActiveSelf());
    EXPECT_FALSE(HumanChangeCloth::displayMan->GetGameObject()->IsActiveSelf());
    host.toEngineForLeaveDisplayPeoplePage();
    EXPECT_EQ(left, 1) << "no display page is open";

    // Leaving its page of changing clothes gives the page's lists their clicks back, from the list, not a detail.
    RunLua("DressingRoom.ShowPage(false)");
    RunLua(R"(FrameworkShopUtil.displayCommodityDetail("Row 4102", nil))");
    ASSERT_TRUE(detail.IsActiveSelf());
    host.toEngineForLeaveChangeClothPage();
    EXPECT_TRUE(side.IsActiveSelf());
    EXPECT_FALSE(detail.IsActiveSelf());
}

TEST_F(DressingRoomGame, TheRoomsLuaHoldsItsHumansByGuidAndSharesTheirRecordsAndPartNames) {
    Write("map/client/main.lua", "");
    Start();
    ASSERT_NO_FATAL_FAILURE(SignIn("ann", false)) << log.Text();
    ASSERT_NE(ShownRoom([](DressingRoomView&, QVAvatar& human) {
                  return HumanChangeCloth::displayMan && human.Humanoid.Body();
              }),
              nullptr)
        << log.Text();
    QVAvatar& preview = *Preview();
    QVAvatar& display = *HumanChangeCloth::displayMan;
    // The names and the page's action are the process's; whatever the test leaves of them is put back.
    struct Restore {
        decltype(HumanChangeCloth::BodyPartName) chinese = HumanChangeCloth::BodyPartName;
        decltype(HumanChangeCloth::BodyEnglishName) english = HumanChangeCloth::BodyEnglishName;
        ~Restore() {
            HumanChangeCloth::BodyPartName = chinese, HumanChangeCloth::BodyEnglishName = english;
            HumanChangeCloth::RefeshDisplayPeopleCloth = &DiyShop::ResetShownPreview;
        }
    } restore;
    const auto partNamed = [&](size_t index) -> QVEntity* {
        for (QVEntity* each : preview.GetDescendants()) {
            if (each->Name() == HumanChangeCloth::BodyEnglishName[index] ||
                each->Name() == HumanChangeCloth::BodyPartName[index])
                return each;
        }
        return nullptr;
    };
    QVEntity* chest = partNamed(1);
    ASSERT_NE(chest, nullptr);
    lua::State& lua = *AppFacade::Instance().Lua()->State();
    lua.Protected([&](lua_State* L) {
        for (const auto& [name, entity] :
             {std::pair("preview", static_cast<QVEntity*>(&preview)),
              std::pair("display", static_cast<QVEntity*>(&display)), std::pair("chest", chest)}) {
            lua_pushinteger(L, entity->GetGuid());
            lua_setglobal(L, name);
        }
    });

    // Both humans are read and replaced by GUID; what is no avatar of the room leaves none.
    RunLua("assert(HumanChangeCloth.e1 == preview and HumanChangeCloth.displayMan == display)");
    RunLua("HumanChangeCloth.e1 = display");
    EXPECT_EQ(Preview(), &display);
    RunLua("HumanChangeCloth.e1 = chest; assert(HumanChangeCloth.e1 == nil)");
    EXPECT_EQ(Preview(), nullptr);
    RunLua("HumanChangeCloth.displayMan = nil; assert(HumanChangeCloth.displayMan == nil)");
    EXPECT_EQ(HumanChangeCloth::displayMan.Get(), nullptr);
    RunLua("HumanChangeCloth.e1 = preview; HumanChangeCloth.displayMan = display");
    EXPECT_EQ(Preview(), &preview);
    EXPECT_EQ(HumanChangeCloth::displayMan.Get(), &display);

    // A waiting change reads as a copy, and is replaced whole.
    RunLua(R"(
        local info = HumanChangeCloth.humanInfo
        assert(info.HumanName == "" and info.Leg == 0)
        info.HumanName, info.ColorG, info.Leg = "Avatarshopnv", 0.5, 1.25
        assert(HumanChangeCloth.humanInfo.HumanName == "")
        HumanChangeCloth.humanInfo = info
    )");
    EXPECT_EQ(HumanChangeCloth::humanInfo.HumanName, "Avatarshopnv");
    EXPECT_EQ(HumanChangeCloth::humanInfo.ColorG, 0.5f);
    EXPECT_EQ(HumanChangeCloth::humanInfo.Leg, 1.25f);
    RunLua(R"(HumanChangeCloth.ClearHumanInfo(); assert(HumanChangeCloth.humanInfo.HumanName == ""))");

    // The display human's stored textures are shared: the page's own action, run on leaving the display page, puts
    // back what the Lua wrote into them.
    RunLua(R"(
        assert(HumanChangeCloth.RefeshDisplayPeopleCloth == DiyShop.ResetPreviewPeopleCloth)
        assert(HumanChangeCloth.peopleClothResId.shirt ~= "")
        HumanChangeCloth.peopleClothResId.shirt = ")" +
           std::string(kVioletTexture) + R"("
        DiyShop.curScendMenu = 110000
        HumanChangeCloth.LeaveDisplayPage()
    )");
    EXPECT_EQ(display.GetChild<QVShirt>()->Shirt.TextureId(), kVioletTexture);
    RunLua(R"(
        left = 0
        local counted = function() left = left + 1 end
        HumanChangeCloth.RefeshDisplayPeopleCloth = counted
        assert(HumanChangeCloth.RefeshDisplayPeopleCloth == counted)
        HumanChangeCloth.LeaveDisplayPage()
        HumanChangeCloth.RefeshDisplayPeopleCloth = nil
        HumanChangeCloth.LeaveDisplayPage()
        assert(left == 1 and HumanChangeCloth.RefeshDisplayPeopleCloth == nil)
        left = nil
        HumanChangeCloth.peopleClothResId = PeopleClothResId.New()
        assert(not pcall(function() HumanChangeCloth.peopleClothResId = nil end))
    )");
    EXPECT_EQ(HumanChangeCloth::peopleClothResId->shirt, "");

    // The completeness check finds the head by the names that the Lua gives, sixteen of each.
    RunLua(R"(
        for _, field in ipairs({"BodyPartName", "BodyEnglishName"}) do
            local names = HumanChangeCloth[field]
            assert(names.Count == 16)
            names[0] = names[1]
            HumanChangeCloth[field] = names
            names:RemoveAt(15)
            assert(not pcall(function() HumanChangeCloth[field] = names end))
        end
        assert(HumanChangeCloth.BodyEnglishName[0] == "Chest" and HumanChangeCloth.BodyPartName[15] == "右手掌")
        HumanChangeCloth.IsHumanBodyCompiete()
    )");
    EXPECT_EQ(HumanChangeCloth::HeadObj.Get(), dynamic_cast<QVSceneInfo&>(*chest).GetGameObject());

    // What the preview human waits for, and what came without being waited for, read and written as the store
    // reports them.
    const auto waited = HumanChangeCloth::AvatarPartResources;
    RunLua(R"(
        HumanChangeCloth.AvatarPartResources = {T1waited = false}
        HumanChangeCloth.SetAvatarPartRes("qvid://T1waited")
        HumanChangeCloth.SetAvatarPartRes("T1unwaited")
        local resources = HumanChangeCloth.AvatarPartResources
        assert(resources.T1waited == true and resources.T1unwaited == nil)
        local others = HumanChangeCloth.TakePhotoModelResources
        assert(others[others.Count - 1] == "qvid://T1unwaited")
        -- Outside the lobby, and off an Android host, nothing is asked to close.
        HumanChangeCloth.quitGame()
    )");
    HumanChangeCloth::AvatarPartResources = waited;
    lua.Protected([](lua_State* L) {
        for (const char* name : {"preview", "display", "chest"}) {
            lua_pushnil(L);
            lua_setglobal(L, name);
        }
    });
}

TEST_F(DressingRoomGame, TheShopsLuaPlaysAndStopsAnEntitysSheetInAnImageWithATextureOfItsOwn) {
    Write("map/client/main.lua", "");
    Start();
    ASSERT_NO_FATAL_FAILURE(SignIn("ann", false)) << log.Text();
    ASSERT_TRUE(test::StepUntil([&] { return DressingRoomView::Shown() != nullptr; }, 60)) << log.Text();
    const std::vector<QVEntity*> made = HumanChangeCloth::CreateCloth("FrameEmoji");
    ASSERT_EQ(made.size(), 1u);
    auto& emoji = *made[0]->As<QVFrameEmoji>();
    emoji.FrameEmoji.Image.Set("qvasset://QVTexture/Emoji/Heart");
    QVFrameImageComponent& frames = emoji.FrameImage;
    frames.TilesX.Set(2), frames.TilesY.Set(2), frames.Count.Set(4), frames.Frametime.Set(0.05f);
    frames.Playing.Set(true), frames.Looped.Set(false);
    // The page's own texture of the same shape as the heart's sheet, and an image to show the cells in.
    const auto given = std::make_shared<render::Texture>(render::Image(128, 128));
    Node& image = *DressingRoomView::Shown()->GetNode().Find("Detail/Image");
    const auto shown = [&] { return image.GetComponent<ui::Image>()->GetSprite(); };
    lua::State& lua = *AppFacade::Instance().Lua()->State();
    lua.Protected([&](lua_State* L) {
        lua::Push(L, &image);
        lua_setglobal(L, "image");
        lua::Push(L, LuaTexture{given});
        lua_setglobal(L, "given");
        lua_pushinteger(L, emoji.GetGuid());
        lua_setglobal(L, "emoji");
    });
    // The Lua modules keep an engine object of their own on the page's table.
    RunLua("HumanChangeCloth.avatarCamera = image; assert(HumanChangeCloth.avatarCamera ~= nil)");
    EXPECT_EQ(HumanChangeCloth::avatarCamera.Get(), &image);
    RunLua("HumanChangeCloth.avatarCamera = nil");
    EXPECT_EQ(HumanChangeCloth::avatarCamera.Get(), nullptr);
    // And they may aim the avatar shot and read or replace the pictures that it took.
    RunLua("HumanChangeCloth.HeadObj = image; HumanChangeCloth.BodyObj = image");
    EXPECT_EQ(HumanChangeCloth::HeadObj.Get(), &image);
    EXPECT_EQ(HumanChangeCloth::BodyObj.Get(), &image);
    HumanChangeCloth::playerHeadImage = given;
    HumanChangeCloth::AvatarImage = nullptr;
    RunLua("assert(HumanChangeCloth.playerHeadImage.width == 128 and HumanChangeCloth.AvatarImage == nil)");
    RunLua("HumanChangeCloth.AvatarImage = HumanChangeCloth.playerHeadImage; HumanChangeCloth.playerHeadImage = nil");
    EXPECT_EQ(HumanChangeCloth::AvatarImage, given);
    EXPECT_EQ(HumanChangeCloth::playerHeadImage, nullptr);
    RunLua("HumanChangeCloth.HeadObj = nil; HumanChangeCloth.BodyObj = nil; HumanChangeCloth.AvatarImage = nil");
    // What a preview track that ends does instead is the page's own, until its Lua gives a function of its own.
    RunLua(R"(
        ownStandAnim = HumanChangeCloth.playStandAnim
        assert(ownStandAnim == HumanChangeCloth.playPlayerStandAnim)
        tracksEnded = 0
        local counted = function() tracksEnded = tracksEnded + 1 end
        HumanChangeCloth.playStandAnim = counted
        assert(HumanChangeCloth.playStandAnim == counted)
    )");
    ASSERT_TRUE(AvatarHooks::Get().trackEndedInstead());
    RunLua("assert(tracksEnded == 1); HumanChangeCloth.playStandAnim = nil");
    EXPECT_FALSE(AvatarHooks::Get().trackEndedInstead());
    RunLua("HumanChangeCloth.playStandAnim = ownStandAnim; ownStandAnim = nil; tracksEnded = nil");
    EXPECT_TRUE(HumanChangeCloth::playStandAnim);

    // Played without looping, the given texture shows cells 1, 2 and 3, and the chain ends.
    std::vector<Rect> cells;
    RunLua("HumanChangeCloth.Loop(image, emoji, given)");
    ASSERT_TRUE(test::StepUntil(
        [&] {
            if (shown() && (cells.empty() || cells.back() != shown()->rect)) cells.push_back(shown()->rect);
            return cells.size() == 3;
        },
        60));
    EXPECT_EQ(shown()->texture, given);
    EXPECT_THAT(cells, testing::ElementsAre(Rect{64, 64, 64, 64}, Rect{0, 0, 64, 64}, Rect{64, 0, 64, 64}));
    test::StepFrames(10, 0.05);
    EXPECT_EQ(shown()->rect, (Rect{64, 0, 64, 64}));

    // Stopped, the image shows the entity's current cell; played with its own texture, the sheet's picture.
    RunLua("HumanChangeCloth.StopAnimationFun(emoji, given, image)");
    EXPECT_EQ(shown()->rect, (Rect{0, 64, 64, 64}));
    RunLua("HumanChangeCloth.OnPlayAnimation(image, emoji, given, true)");
    ASSERT_TRUE(test::StepUntil([&] { return shown()->texture != given; }, 60)) << log.Text();
    EXPECT_EQ(shown()->texture->Width(), 128);
    RunLua("HumanChangeCloth.Loop(image, -1, given); HumanChangeCloth.StopAnimationFun(emoji, nil, image)");
    lua.Protected([](lua_State* L) {
        for (const char* name : {"image", "given", "emoji"}) {
            lua_pushnil(L);
            lua_setglobal(L, name);
        }
    });
}

}  // namespace
}  // namespace qv
