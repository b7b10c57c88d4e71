/*
 * Runs the dressing room's page and the stage behind it, where a preview human wears what the
 * player tries on. Show hides the lobby, builds the stage and loads the panel; Start then connects
 * the buttons and requests the shirts, the emojis and the stored outfit, whose answers arrive in
 * no fixed order. What is tried on is kept in shirt_, skin_ and height_, apart from the stored
 * values, and the tried value wins wherever a choice is marked. Save sends one request for each of
 * the three that is set and joins their answers into one result. Callbacks that can outlive the
 * page hold it by handle.
 */
#include "app/dressing/dressing_room_view.h"

#include <charconv>

#include "app/dressing/diy_shop.h"
#include "app/dressing/stored_outfit.h"

#include "app/session/game_session_hooks.h"
#include "app/ui_kit/panels/lobby_views.h"
#include "app/ui_kit/panels/ui_game_object_handle.h"
#include "characters/avatar/avatar.h"
#include "characters/avatar/outfit/garments.h"
#include "characters/dressing/dressing_sprites.h"
#include "characters/dressing/human_change_cloth.h"
#include "core/helpers/language_utils.h"
#include "core/runtime/app_const.h"
#include "core/runtime/log_service.h"
#include "engine/math/scalar.h"
#include "engine/render/camera.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_prefab.h"
#include "net/protocol/records/outfit_service.h"
#include "net/protocol/records/resource_catalogue.h"
#include "net/protocol/records/result_codes.h"
#include "net/web/endpoints/store.h"
#include "net/web/shop_res_import.h"
#include "net/web/web_request.h"
#include "net/web/www_param.h"
#include "resources/store/entity_resources.h"
#include "resources/store/game_resource_manager.h"

namespace qv {
namespace {

using Cloth = HumanChangeCloth;

constexpr const char* kPanel = "UIPrefabs/DressingRoom";
// The stage is found again by this name, both to avoid building a second one and to tear it down.
constexpr const char* kStage = "DressingRoomStage";
constexpr const char* kFigure = "Avatarshop";
constexpr const char* kShirts = "Side/Shirts";
// The row that ListStore clones for each shirt; the clones become its siblings, so their paths
// start with kShirts.
constexpr const char* kShirtRow = "Side/Shirts/Row";
constexpr const char* kEmojiCell = "Side/Emojis/Cell";
constexpr const char* kCart = "UIPrefabs/ShopCar";
/// The sliding panel of the cart, and the cells of its grid, "Item1" and on.
constexpr const char* kCartPanel = "Cart";
// The cells are numbered from 1 without gaps, because ShowCart stops at the first number that is
// missing.
constexpr const char* kCartCell = "Cart/Grid/Item";
/// What an empty cart says in its first cell, so that it rises to one row rather than a bare strip.
constexpr int32_t kEmptyCartText = 263003;
/// The store's tag of shirts, which is also their kind of item.
constexpr int32_t kShirtTag = HumanChangeCloth::shirt;
/// The store's tag of frame emojis.
constexpr int32_t kEmojiTag = HumanChangeCloth::bubble;
constexpr int32_t kOnTop = 3;
/// What the page says of a save, and the cart's lines of a shirt without a name and of a skin, by number.
constexpr int32_t kSavedText = 270412;
constexpr int32_t kNotSavedText = 270413;
constexpr int32_t kShirtText = 270414;
constexpr int32_t kSkinText = 270415;
/// "Height", the cart's line of a height without its label.
constexpr int32_t kHeightText = 270404;
/// Where the camera stands, from the human's spot, and what it looks at: the human stands in the middle of the part
/// of the screen that the page leaves free.
constexpr Vector3 kCameraOffset{0.87f, 1.0f, -3.4f};
// Both offsets have the same x, so the camera looks straight ahead with the human 0.87 to the side
// of its centre. It dips by 0.25 over a depth of 3.4, which is about 4 degrees.
constexpr Vector3 kLookOffset{0.87f, 0.75f, 0};

// Set in Start and empty again once the view has gone, so Shown() gives either a live page or
// null.
Handle<DressingRoomView> shown;

// Turns a share from 0 to 1 into a byte: 0.98 is 249.9 and becomes 250. Saving and marking both
// use it, so a skin that was saved is recognised when the stored outfit is read back.
uint32_t Channel(float share) {
    return static_cast<uint32_t>(RoundToInt(Clamp01(share) * 255));
}

/// The humans, their behaviour and the camera that shows them on the dressing room's layer.
void BuildStage() {
    // A second Show keeps the stage that is there, along with its human and the clothes on it.
    if (Scene::FindNode(kStage)) return;
    Node& stage = Node::Create(kStage);
    // Both behaviours sit on the stage's node, so they end when TearDownStage destroys it.
    stage.AddComponent<HumanChangeCloth>();
    stage.AddComponent<DiyShop>();
    Node& camera = Node::Create("AvatarCamera", &stage);
    camera.SetPosition(HumanChangeCloth::kHumanSpot + kCameraOffset);
    camera.LookAt(HumanChangeCloth::kHumanSpot + kLookOffset);
    render::CameraSettings settings;
    // A mask with a single bit set: this camera draws the dressing room's layer and nothing else.
    settings.cullingMask = 1u << HumanChangeCloth::kDressingLayer;
    settings.background = render::Background::Color;
    settings.backgroundColor = {0.2f, 0.22f, 0.27f};
    settings.fieldOfView = 40;
    camera.AddComponent<render::Camera>(settings);
    Cloth::LoadHuman(kFigure, {}, 0, 0, 0);
}

// The humans are destroyed one by one, not left to the stage. Their handles are static and are
// emptied too, so that the next stage starts without them.
void TearDownStage() {
    for (const Handle<QVAvatar>* human : {&Cloth::e1, &Cloth::displayMan}) {
        if (QVAvatar* made = human->Get()) made->Destroy();
    }
    Cloth::e1 = Cloth::displayMan = nullptr;
    if (Node* stage = Scene::FindNode(kStage)) stage->Destroy();
}

/// The text of that id with its "%d" replaced by the number.
std::string Numbered(int32_t text, int64_t number) {
    // Only the first "%d" is replaced, and a text without one comes back unchanged. With the
    // number 12, "Shirt %d" gives "Shirt 12".
    std::string line = LanguageUtils::GetLanguage(text);
    if (const size_t at = line.find("%d"); at != std::string::npos) line.replace(at, 2, std::to_string(number));
    return line;
}

}  // namespace

// The order is tied to the panel: the entry at index 0 colours and answers the swatch Skin1, and
// TriedOn names a skin by the same number. A new skin needs a swatch of its own.
const std::vector<Vector3> DressingRoomView::kSkins{
    {0.98f, 0.84f, 0.72f}, {0.87f, 0.67f, 0.5f}, {0.62f, 0.42f, 0.28f}, {0.36f, 0.24f, 0.17f}};

// Null when there is no UI root or when the panel cannot be loaded. Calling it while the page is
// open returns the same page, after hiding the lobby's pages again.
DressingRoomView* DressingRoomView::Show() {
    UIGameObjectHandle* handle = UIGameObjectHandle::Instance();
    if (!handle) return nullptr;
    // The lobby's pages cover the screen, and the human is seen through the dressing room's.
    for (const char* covering : {"LobbyPanel", "DressingRoomEntry"}) {
        if (Node* page = handle->GetNode().Find(covering)) page->SetActive(false);
    }
    // The stage comes before the panel, because the page dresses the preview human that is made
    // here.
    BuildStage();
    if (DressingRoomView* view = Shown()) return view;
    Node* panel = ui::LoadUiPrefab(kPanel, &handle->GetNode());
    return panel ? panel->GetComponent<DressingRoomView>() : nullptr;
}

DressingRoomView* DressingRoomView::Shown() {
    return shown.Get();
}

namespace {

// Leaves out nodes that have been destroyed, so callers get no null. The plain pointers are good
// for immediate use and should not be kept.
std::vector<Node*> Live(const std::vector<Handle<Node>>& nodes) {
    std::vector<Node*> live;
    for (const Handle<Node>& node : nodes) {
        if (Node* each = node.Get()) live.push_back(each);
    }
    return live;
}

}  // namespace

std::vector<Node*> DressingRoomView::ShirtRows() const {
    return Live(shirtRows_);
}

std::vector<Node*> DressingRoomView::EmojiCells() const {
    return Live(emojiCells_);
}

// The buttons are connected first and the requests sent last, so the page can already be used
// while its lists are still empty.
void DressingRoomView::Start() {
    shown = *this;
    // A path that the prefab lacks is skipped, so a panel without some button still works. The
    // actions capture this page directly and rely on OnDestroy to drop their connections.
    const auto onClick = [this](const std::string& path, std::function<void()> action) {
        if (auto* button = ui::PartAt<ui::Button>(GetNode(), path))
            listening_.push_back(button->onClick.Connect(action));
    };
    for (size_t i = 0; i < kSkins.size(); ++i) {
        const std::string path = "Side/Skins/Skin" + std::to_string(i + 1);
        if (auto* swatch = ui::PartAt<ui::Graphic>(GetNode(), path)) {
            swatch->SetColor({kSkins[i].x, kSkins[i].y, kSkins[i].z, 1});
        }
        // The colour is captured by value, so the click hands TrySkin exactly the entry of kSkins
        // that the swatch shows.
        onClick(path, [this, colour = kSkins[i]] { TrySkin(colour); });
    }
    for (size_t i = 0; i < std::size(kHeights); ++i) {
        onClick("Side/Heights/Height" + std::to_string(i + 1), [this, height = kHeights[i]] { TryHeight(height); });
    }
    onClick("Detail/Close", [this] { CloseDetail(); });
    onClick("Side/Save", [this] { Save(); });
    onClick("Side/Back", [this] { Leave(); });
    // The shop's Lua opens the cart and closes it, from the page's button and from a click beside the cart.
    onClick("CartButton", [] { CallApplicationLua({"FrameworkShopCtrl", "OpenShopCar"}); });
    // The cart is loaded under the page, and its mask is looked up from the page too, so that
    // click can be connected only once the cart is there. It stays hidden until ShowCart.
    if (Node* cart = ui::LoadUiPrefab(kCart, &GetNode())) {
        cart->SetActive(false);
        cart_ = *cart;
        onClick("ShopCar/Mask", [] { CallApplicationLua({"FrameworkShopCtrl", "CloseShopCar"}); });
    }
    ListShirts();
    ListEmojis();
    WearSavedOutfit();
}

// Asks the gateway for the outfit in use, remembers its shirt and scale for the marks and puts it
// on the preview human. If the request fails or names no outfit, the preview stays as it was and
// nothing is marked as stored.
void DressingRoomView::WearSavedOutfit() {
    const WWWParam query{{"account", AppConst().UserId}, {"token", AppConst().Token}};
    const std::string url = AppConst().GatewayUrl + "outfit/userItem" + query.QueryText();
    SendWebRequest(requests_, HttpRequest::Get(url), [self = Handle<DressingRoomView>(*this)](HttpResponse& response) {
        proto::M2C_RespUserItem items;
        if (!response.IsOk() || !proto::TryDecode(proto::M2C_RespUserItem::kType, &items, response.body) ||
            !items.CurUseSuit) {
            return;
        }
        const proto::SuitItem& suit = *items.CurUseSuit;
        StoredOutfit outfit;
        if (suit.ClothData && suit.ClothData->Cloth) {
            // Copied out of the answer, which ends with this callback, while the outfit is handed
            // on by shared pointer.
            outfit.clothingPart = std::make_shared<proto::ClothingPart>(*suit.ClothData->Cloth);
        }
        if (suit.ScaleData) {
            outfit.bodyScale = std::make_shared<proto::BodyScale>(*suit.ScaleData);
            // The page and the outfit share this one object. MarkChosen reads it, and Save takes
            // from it the proportions that the page does not offer.
            if (DressingRoomView* view = self.Get()) view->storedScale_ = outfit.bodyScale;
        }
        if (DressingRoomView* view = self.Get()) {
            const proto::PlayResourceInfo* coat = outfit.clothingPart ? outfit.clothingPart->Coat.Get() : nullptr;
            int64_t shirt = 0;
            // The view refers to text owned by the outfit, so the outfit may be moved away only
            // after the parsing.
            const std::string_view id = coat ? std::string_view(coat->uniqueId) : std::string_view();
            // An outfit without a coat gives an empty text, which does not parse, and an id of 0
            // counts as no shirt; either way storedShirt_ stays unset.
            if (std::from_chars(id.data(), id.data() + id.size(), shirt).ec == std::errc{} && shirt != 0) {
                view->storedShirt_ = shirt;
            }
            view->MarkChosen();
        }
        // Asked for separately from the page, since the stage may have been torn down while the
        // request was under way.
        QVAvatar* preview = Cloth::HumanOf({});
        if (!preview) return;
        // The preview human is the human of the empty account.
        GameProcessService::StoreData(std::move(outfit), *preview, {}, {});
    });
}

void DressingRoomView::OnDestroy() {
    // The handlers capture the page as a plain pointer, so their connections have to go before the
    // page does; a later click would reach a destroyed object.
    listening_.clear();
}

// Searches the store for one tag and makes a copy of the template entry for each item found. The
// fill function then sets the contents, so shirts and emojis share the request and the cloning.
void DressingRoomView::ListStore(int32_t tag, const std::string& entryPath, const std::string& prefix,
                                 std::function<void(DressingRoomView&, Node&, const proto::ResourceInfo&)> fill) {
    proto::C2F_Req_SearchResource request{.account = AppConst().UserId, .resTags = tag};
    const Handle<DressingRoomView> self = *this;
    ShopResImport::StoreSearch(request, [self, entryPath, prefix, fill](const proto::F2C_Resp_SearchResource& answer) {
        // The answer may come after the page was left, so the page and the template are both
        // looked up here rather than before the request.
        DressingRoomView* view = self.Get();
        Node* entry = view ? view->GetNode().Find(entryPath) : nullptr;
        if (!entry) return;
        for (const proto::ResourceInfo& item : answer.resInfos) {
            Node& copy = entry->Clone(entry->Parent());
            // The name is also the key: shirt 42 becomes "Row 42", and MarkChosen, TriedOn and
            // ShowDetail find the row by it.
            copy.SetName(prefix + std::to_string(item.resGuid));
            copy.SetActive(true);
            fill(*view, copy, item);
        }
    });
}

// Fills a row with name, click and picture. The name shows at once; the picture follows when its
// item has been loaded.
void DressingRoomView::ListShirts() {
    ListStore(kShirtTag, kShirtRow, "Row ", [](DressingRoomView& view, Node& row, const proto::ResourceInfo& shirt) {
        if (auto* name = ui::PartAt<ui::Text>(row, "Name")) name->SetText(shirt.resourceName);
        if (auto* button = row.GetComponent<ui::Button>()) {
            view.listening_.push_back(button->onClick.Connect([&view, id = shirt.resGuid] { view.TryShirt(id); }));
        }
        view.shirtRows_.emplace_back(&row);
        view.LoadPicture(row, shirt.FileName);
        // The rows and the stored outfit come from separate requests. Marking after each row as
        // well as after the outfit makes the right row stand out whichever arrives first.
        view.MarkChosen();
    });
}

void DressingRoomView::ListEmojis() {
    ListStore(
        kEmojiTag, kEmojiCell, "Emoji ", [](DressingRoomView& view, Node& cell, const proto::ResourceInfo& emoji) {
            const std::string id = std::to_string(emoji.resGuid);
            // Held by handle, because the sprite is loaded and played long after this function has
            // returned.
            const Handle<Node> image = cell.Find("Image");
            // The sheet's first cell, from the item that the store names; its frames play once picked.
            DressingSprites::SetFirstSprite(image, id, emoji.FileName, false, {});
            if (auto* button = cell.GetComponent<ui::Button>()) {
                view.listening_.push_back(button->onClick.Connect([&view, id, image] { view.PickEmoji(id, image); }));
            }
            view.emojiCells_.emplace_back(&cell);
        });
}

void DressingRoomView::PickEmoji(const std::string& id, const Handle<Node>& image) {
    // Picking the emoji that already plays lets it run on instead of starting it again.
    if (playing_ && playing_->first == id) return;
    // At most one emoji plays at a time, so the old one is stopped while playing_ still names its
    // image; the emplace below overwrites that.
    if (playing_) DressingSprites::StopAnimation(playing_->second, playing_->first);
    playing_.emplace(id, image);
    // Until its sheet has been cached, the emoji loads its texture itself.
    DressingSprites::PlayEmoji(image, id, nullptr, true);
}

// Works in two loads: the store's item is created only to read its texture id, and then that
// texture is loaded into the row's image. A row without an image or a shirt without a file is left
// as it is.
void DressingRoomView::LoadPicture(Node& row, const std::string& fileName) {
    const Handle<Node> picture = row.Find("Press/Image");
    if (!picture || fileName.empty()) return;
    ShopResImport::CreatEntityByShop(
        SERVER_OWNER, "qvid://" + fileName,
        [picture](QVEntity* item) {
            auto* shirt = item ? item->As<QVShirt>() : nullptr;
            // The id is copied before the entity is destroyed, as it is still needed for the
            // second load.
            const std::string textureId = shirt ? shirt->Shirt.TextureId() : std::string();
            if (item) item->Destroy();
            if (textureId.empty()) return;
            GameResourceManager::Instance().LoadQVAsset<render::Texture>(
                textureId,
                [picture](render::TexturePtr texture) {
                    // The row may have gone while the texture was loading, so the handle is asked
                    // again before the sprite is set.
                    auto* image = picture ? picture->GetComponent<ui::Image>() : nullptr;
                    if (image && texture) image->SetSprite(ui::Sprite::Make(texture));
                },
                {.priority = PriorityEnum::Texture});
        },
        false);
}

// Does nothing for an entry that is not in the shirt list. The title falls back to the entry's
// node name, and without an image the picture is emptied, so that the one of the last entry does
// not stay.
void DressingRoomView::ShowDetail(const std::string& entryName, const Node* image) {
    Node* detail = GetNode().Find("Detail");
    const Node* row = GetNode().Find(std::string(kShirts) + "/" + entryName);
    if (!detail || !row) return;
    const auto* name = ui::PartAt<ui::Text>(*row, "Name");
    if (auto* title = ui::PartAt<ui::Text>(*detail, "Name")) title->SetText(name ? name->GetText() : entryName);
    const auto* shown = image ? image->GetComponent<ui::Image>() : nullptr;
    if (auto* picture = ui::PartAt<ui::Image>(*detail, "Image"))
        picture->SetSprite(shown ? shown->GetSprite() : nullptr);
    detail->SetActive(true);
}

void DressingRoomView::CloseDetail() {
    if (Node* detail = GetNode().Find("Detail")) detail->SetActive(false);
}

void DressingRoomView::ShowPage(bool shown) {
    if (Node* side = GetNode().Find("Side")) side->SetActive(shown);
    // The detail lies beside "Side" in the panel, not below it, so hiding the page would leave it
    // standing in front of the human.
    if (!shown) CloseDetail();
}

void DressingRoomView::ShowHeadImage(const render::TexturePtr& texture) {
    Node* head = GetNode().Find("Side/Head");
    auto* image = head ? head->GetComponent<ui::Image>() : nullptr;
    // Without a texture the head keeps its present state; it is shown only once there is a picture
    // to put in it.
    if (!image || !texture) return;
    image->SetSprite(ui::Sprite::Make(texture));
    head->SetActive(true);
}

void DressingRoomView::ShowMoney(const std::string& text) {
    if (auto* money = ui::PartAt<ui::Text>(GetNode(), "Side/Money")) money->SetText(text);
}

// The lines come in a fixed order, shirt, skin, height, and a choice that was not made adds none,
// so the list has from zero to three entries.
std::vector<std::string> DressingRoomView::TriedOn() const {
    std::vector<std::string> lines;
    if (shirt_) {
        const Node* row = GetNode().Find(std::string(kShirts) + "/Row " + std::to_string(*shirt_));
        const auto* name = row ? ui::PartAt<ui::Text>(*row, "Name") : nullptr;
        // A row can be missing while the shirts are still being listed; the line then names the
        // shirt by its id.
        lines.push_back(name ? name->GetText() : Numbered(kShirtText, *shirt_));
    }
    if (skin_) {
        // The colours can be compared exactly, because the swatches pass on entries of kSkins
        // unchanged. The second skin has index 1 and is shown as number 2.
        const auto chosen = std::ranges::find(kSkins, *skin_);
        lines.push_back(Numbered(kSkinText, static_cast<int>(chosen - kSkins.begin() + 1)));
    }
    if (height_) {
        // Heights work the same way: the index plus one leads to the button, and its label is the
        // line's text.
        const auto* chosen = std::ranges::find(kHeights, *height_);
        const std::string path = "Side/Heights/Height" + std::to_string(chosen - std::begin(kHeights) + 1) + "/Label";
        const auto* label = ui::PartAt<ui::Text>(GetNode(), path);
        lines.push_back(label ? label->GetText() : LanguageUtils::GetLanguage(kHeightText));
    }
    return lines;
}

void DressingRoomView::ShowCart(const std::vector<std::string>& tried) {
    Node* cart = cart_.Get();
    if (!cart) return;
    const std::vector<std::string> lines =
        tried.empty() ? std::vector{LanguageUtils::GetLanguage(kEmptyCartText)} : tried;
    // Hidden first, so that showing it sizes the panel anew for the cells that it has now.
    cart->SetActive(false);
    // The number of cells is set by the prefab and not known here, so the loop runs to the first
    // missing one. With two lines and six cells, cells 1 and 2 are filled and 3 to 6 are emptied
    // and hidden. Lines beyond the last cell are not shown.
    for (size_t i = 0;; ++i) {
        Node* cell = cart->Find(kCartCell + std::to_string(i + 1));
        if (!cell) break;
        cell->SetActive(i < lines.size());
        if (auto* text = ui::PartAt<ui::Text>(*cell, "Name")) text->SetText(i < lines.size() ? lines[i] : "");
    }
    cart->SetActive(true);
}

// Null before the cart has been loaded and after the page's nodes have gone.
Node* DressingRoomView::Cart() const {
    Node* cart = cart_.Get();
    return cart ? cart->Find(kCartPanel) : nullptr;
}

void DressingRoomView::TryShirt(int64_t resId) {
    shirt_ = resId;
    // Any new choice withdraws the result of the last save, which was about a different outfit;
    // saved_ is then empty, neither true nor false.
    saved_.reset();
    Cloth::ChangePant("qvid://", "", std::to_string(resId), kShirtTag, true, 1, kOnTop);
    MarkChosen();
}

void DressingRoomView::TrySkin(Vector3 colour) {
    skin_ = colour;
    saved_.reset();
    Cloth::GetAllChild(colour.x, colour.y, colour.z);
    MarkChosen();
}

void DressingRoomView::TryHeight(float height) {
    height_ = height;
    saved_.reset();
    // The type's name matches the enum value EBST_Scale under which Save sends the height.
    Cloth::ChangeBodyScale("EBST_Scale", height, true, {});
    MarkChosen();
}

// Sets every mark from the present state, on or off, so it can be called at any time and as often
// as needed. Each choice has one mark at most, as turning one on turns its neighbours off.
void DressingRoomView::MarkChosen() {
    const auto mark = [](Node* choice, bool chosen) {
        if (Node* shown = choice ? choice->Find("Chosen") : nullptr) shown->SetActive(chosen);
    };
    // What is tried on, or else what the stored outfit wears.
    const std::optional<int64_t> shirt = shirt_ ? shirt_ : storedShirt_;
    for (Node* row : ShirtRows()) mark(row, shirt && row->Name() == "Row " + std::to_string(*shirt));
    // Compares in bytes and not in shares, because the stored colour was rounded when it was
    // saved: 0.98 is stored as 250 and would no longer equal 0.98.
    const auto storedSkin = [&](const Vector3& skin) {
        const proto::BodyScale* stored = storedScale_.get();
        return stored && stored->ColorR == Channel(skin.x) && stored->ColorG == Channel(skin.y) &&
               stored->ColorB == Channel(skin.z);
    };
    for (size_t i = 0; i < kSkins.size(); ++i) {
        const bool chosen = skin_ ? *skin_ == kSkins[i] : storedSkin(kSkins[i]);
        mark(GetNode().Find("Side/Skins/Skin" + std::to_string(i + 1)), chosen);
    }
    for (size_t i = 0; i < std::size(kHeights); ++i) {
        // The stored scale is in hundredths, so a height of 1.05 matches a stored 105.
        const bool stored = storedScale_ && storedScale_->Scale == static_cast<uint32_t>(RoundToInt(kHeights[i] * 100));
        const bool chosen = height_ ? *height_ == kHeights[i] : stored;
        mark(GetNode().Find("Side/Heights/Height" + std::to_string(i + 1)), chosen);
    }
}

// Sends up to three requests, as shirt, skin and height are each saved on their own. One can
// therefore be stored although another is refused, and the page reports such a save as failed.
void DressingRoomView::Save() {
    saved_.reset();
    accepted_ = true;
    waiting_ = 0;
    // Numbers this save. Answers to an earlier one carry the old number and are ignored, so
    // pressing the button twice does not mix two results.
    const int save = ++save_;
    const Handle<DressingRoomView> self = *this;
    const auto done = [self, save](bool accepted) {
        if (DressingRoomView* view = self.Get()) view->Answered(save, accepted);
    };
    const std::string& account = AppConst().UserId;
    const std::string& token = AppConst().Token;
    if (shirt_) {
        // Counted before it is sent, so that Answered finds it in waiting_ when the reply comes.
        ++waiting_;
        ShopResImport::SendMsg<proto::M2C_RespUpdateUserOutfits>(
            "outfit/updateUserOutfits",
            proto::C2M_ReqUpdateUserOutfits{
                .Account = account, .Token = token, .ItemId = static_cast<uint64_t>(*shirt_)},
            [done](const auto& answer) {
                done(answer.Result == static_cast<int32_t>(proto::Code(proto::RESP::EC_REQ_UPDATE_OUTFITS_ITEM_OK)));
            },
            ServerType::SERVER_TYPE_FILE, {.onFailed = [done] { done(false); }});
    }
    // Skin and height go to the same address as separate requests, and the type says which fields
    // of the record count. A failed request reports false, so the count still reaches zero.
    const auto sendScale = [&](proto::EnumBodyScaleType type, proto::BodyScale scale) {
        ++waiting_;
        ShopResImport::SendMsg<proto::M2C_RespUpdateBodyScaleParam>(
            "outfit/updateBodyScaleParam",
            proto::C2M_ReqUpdateBodyScaleParam{
                .Account = account, .Token = token, .ScaleType = type, .ScaleData = scale},
            [done](const auto& answer) {
                done(answer.Result == proto::Code(proto::RESP::EC_REQ_UpdateBodyScaleParam_OK));
            },
            ServerType::SERVER_TYPE_FILE, {.onFailed = [done] { done(false); }});
    };
    if (skin_) {
        sendScale(proto::EnumBodyScaleType::EBST_Color,
                  {.ColorR = Channel(skin_->x), .ColorG = Channel(skin_->y), .ColorB = Channel(skin_->z)});
    }
    if (height_) {
        // The proportions go together; those that the page does not offer stay as stored, or whole when the
        // stored outfit has not been read.
        constexpr float kHundredths = 100;
        // Proportions are in hundredths, so whole is 100, meaning unchanged.
        const uint32_t whole = static_cast<uint32_t>(RoundToInt(kHundredths));
        const auto stored = [&](uint32_t proto::BodyScale::*proportion) {
            return storedScale_ ? (*storedScale_).*proportion : whole;
        };
        // A height of 1.1 goes out as 110. If the stored outfit has Arms at 95, that 95 is sent
        // again, because leaving it out would send the field's default in its place.
        sendScale(proto::EnumBodyScaleType::EBST_Scale,
                  {.Scale = static_cast<uint32_t>(RoundToInt(*height_ * kHundredths)),
                   .Height = stored(&proto::BodyScale::Height),
                   .FitAndThin = stored(&proto::BodyScale::FitAndThin),
                   .HeadHigh = stored(&proto::BodyScale::HeadHigh),
                   .Arms = stored(&proto::BodyScale::Arms),
                   .Legs = stored(&proto::BodyScale::Legs)});
    }
    // Nothing to send is a save that is already done.
    if (waiting_ == 0) Finish(true);
}

void DressingRoomView::Answered(int save, bool accepted) {
    // Drops answers to an older save, and any that come when nothing is awaited, which would take
    // the count below zero.
    if (save != save_ || waiting_ == 0) return;
    // One refusal decides the whole save. With three requests answered yes, no, yes, waiting_ goes
    // 3, 2, 1, 0 and Finish gets false.
    accepted_ = accepted_ && accepted;
    if (--waiting_ > 0) return;
    Finish(accepted_);
}

// Records the result and shows it where the panel has a status text. The tried choices stay set,
// so another press of the button sends them again.
void DressingRoomView::Finish(bool accepted) {
    saved_ = accepted;
    if (auto* status = ui::PartAt<ui::Text>(GetNode(), "Side/Status")) {
        status->SetText(LanguageUtils::GetLanguage(accepted ? kSavedText : kNotSavedText));
    }
    if (!accepted) LogService::LogWarning("The outfit was not saved");
}

// The stage goes first, since its humans are not part of the panel. After the page's node is
// destroyed no member is used any more; the last call needs nothing from this object.
void DressingRoomView::Leave() {
    TearDownStage();
    GetNode().Destroy();
    CallApplicationLua({"Game", "OpenLobby"}, {});
}

}  // namespace qv
