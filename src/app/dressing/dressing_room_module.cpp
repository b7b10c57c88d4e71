/*
 * Connects the dressing room to the application at start-up: the prefab components, the hooks that
 * lower layers call, and the Lua tables `DressingRoom`, `HumanChangeCloth` and
 * `GameProcessService`. ConnectDressingRoom only registers these; the binding functions run when
 * LuaService calls them. Calls from Lua then find their target afresh each time, either the page
 * through DressingRoomView::Shown() or an entity by GUID, and do nothing or return an empty result
 * when it is not there. Textures cross as LuaTexture, with nil for a missing picture.
 */
#include "app/dressing/dressing_room_module.h"

#include "app/dressing/diy_shop_bindings.h"
#include "app/dressing/dressing_room_view.h"
#include "app/dressing/stored_outfit.h"
#include "app/i18n/language_relation.h"
#include "app/import/object_to_texture.h"
#include "app/session/game_session_hooks.h"
#include "app/ui_kit/lua_panels/lua_handles.h"
#include "characters/dressing/dressing_sprites.h"
#include "characters/dressing/human_change_cloth.h"
#include "core/object_model/entity_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_prefab.h"
#include "net/protocol/dynamic_record.h"
#include "scripting/host/lua/binder.h"
#include "scripting/host/states/lua_service.h"

namespace qv {
namespace {

using Record = std::optional<proto::DynamicRecord>;

/// The lobby's way in: a button that opens the dressing room.
class DressingRoomEntry final : public Behaviour {
    // On a node without a button the entry stays silent rather than failing.
    void Start() override {
        if (auto* button = GetNode().GetComponent<ui::Button>()) {
            clicked_ = button->onClick.Connect([] { DressingRoomView::Show(); });
        }
    }

    // Kept as a member so that the click's connection has the same lifetime as the entry.
    Subscription clicked_;
};

// A part that Lua leaves out arrives as an empty optional and becomes a null pointer in the
// StoredOutfit.
template <class T>
std::shared_ptr<const T> Part(const Record& record) {
    return record ? record->As<T>() : nullptr;
}

/// The humanoid is named by GUID, in the world of the dressing room or else in the game's.
void StoreData(const Record& bodyPart, const Record& clothingPart, const Record& bodyScale, const Record& /*animation*/,
               const Record& hair, const Record& head, const Record& neck, const Record& shoulder, const Record& chest,
               const Record& back, const Record& waist, const Record& hand, const Record& leg, int32_t humanoid,
               const std::string& account, const std::string& md5) {
    // The same number can name an entity in either world, so the order decides: the dressing
    // room's human wins, and the game's is asked only when there is none. With neither, the call
    // is dropped.
    QVEntity* human = QVEntityManager::GetQVEntityByGuid(humanoid, SERVER_OWNER);
    if (!human) human = QVEntityManager::GetQVEntityByGuid(humanoid, CLIENT_OWNER);
    if (!human) return;
    // The initialisers have to follow the order in which StoredOutfit declares its fields. The
    // animation part has a parameter only to keep the later arguments in their places; it is not
    // passed on.
    GameProcessService::StoreData({.bodyPart = Part<proto::BodyPart>(bodyPart),
                                   .clothingPart = Part<proto::ClothingPart>(clothingPart),
                                   .bodyScale = Part<proto::BodyScale>(bodyScale),
                                   .hair = Part<proto::PlayResourceInfo>(hair),
                                   .head = Part<proto::HeadPart>(head),
                                   .neck = Part<proto::PlayResourceInfo>(neck),
                                   .shoulder = Part<proto::ShoulderPart>(shoulder),
                                   .chest = Part<proto::ChestPart>(chest),
                                   .back = Part<proto::PlayResourceInfo>(back),
                                   .waist = Part<proto::WaistPart>(waist),
                                   .hand = Part<proto::HandPart>(hand),
                                   .leg = Part<proto::LegPart>(leg)},
                                  *human, account, md5);
}

/// The sheet of a frame emoji or a face of the dressing room's world, as it is now; none for anything else.
std::shared_ptr<SpriteSheet> SheetOf(int32_t guid) {
    // Only the SERVER_OWNER world is searched, unlike in StoreData, so an entity of the game's
    // world gives no sheet and the players below do nothing for it.
    const QVEntity* entity = QVEntityManager::GetQVEntityByGuid(guid, SERVER_OWNER);
    return entity ? SpriteSheet::Of(*entity) : nullptr;
}

/// The avatar shot's last pictures as the Lua modules hold them, nil while there is none.
std::optional<LuaTexture> Picture(const render::TexturePtr& texture) {
    return texture ? std::optional(LuaTexture{texture}) : std::nullopt;
}

// The way back from Picture: assigning nil from Lua clears the stored picture.
render::TexturePtr TextureOf(const std::optional<LuaTexture>& held) {
    return held ? held->texture : nullptr;
}

/// The frame players of the dressing room's images that take an entity and a texture, which only this layer holds.
/// The entity is read once, when the call is made.
void BindSheetPlayers(lua::Binder& binder) {
    // Each player first turns the GUID into a sheet and gives up quietly without one. The playing
    // functions pass on the shared pointer, so the sheet can outlast the call, while
    // StopAnimationFun only borrows it.
    binder.Table("HumanChangeCloth", lua::Audience::Application)
        .Function(
            "OnPlayAnimation",
            [](Node* image, int32_t entity, const LuaTexture& held, bool downTexture) {
                if (auto sheet = SheetOf(entity))
                    DressingSprites::OnPlayAnimation(image, sheet, held.texture, downTexture);
            },
            "image, entity GUID, texture, downTexture: plays the entity's sheet in the image, in its own texture with "
            "downTexture")
        .Function(
            "Loop",
            [](Node* image, int32_t entity, const LuaTexture& held) {
                if (auto sheet = SheetOf(entity)) DressingSprites::Loop(image, sheet, held.texture);
            },
            "image, entity GUID, texture: shows the sheet's next cell after its frame time, and so on while it plays")
        .Function(
            "StopAnimationFun",
            [](int32_t entity, std::optional<LuaTexture> held, Node* image) {
                // The texture is optional here, unlike in the two functions above: a script may
                // pass nil for an image that never got one, and the call then has no effect.
                const auto sheet = SheetOf(entity);
                if (sheet && held) DressingSprites::StopAnimationFun(*sheet, held->texture, image);
            },
            "entity GUID, texture, image: shows the sheet's current cell in the image")
        .StaticProperty(
            "playerHeadImage", [] { return Picture(HumanChangeCloth::playerHeadImage); },
            [](std::optional<LuaTexture> held) { HumanChangeCloth::playerHeadImage = TextureOf(held); })
        .StaticProperty(
            "AvatarImage", [] { return Picture(HumanChangeCloth::AvatarImage); },
            [](std::optional<LuaTexture> held) { HumanChangeCloth::AvatarImage = TextureOf(held); });
}

// The functions keep no pointer to the page, because it is created and destroyed many times while
// the Lua state lives on. Open is the one that can create it; the others act on a page that is
// already shown.
void BindDressingRoom(lua::Binder& binder) {
    BindSheetPlayers(binder);
    binder.Table("DressingRoom", lua::Audience::Application)
        .Function(
            "Open", [] { DressingRoomView::Show(); }, "shows the dressing room over the lobby")
        .Function(
            "ShowDetail",
            [](const std::string& entryName, Node* image) {
                // The entry name is the row's node name, such as "Row 42" for the shirt with id
                // 42, not the title that the player reads.
                if (DressingRoomView* view = DressingRoomView::Shown()) view->ShowDetail(entryName, image);
            },
            "entry name, its image node: shows that entry of the shirts larger")
        .Function(
            "CloseDetail",
            [] {
                if (DressingRoomView* view = DressingRoomView::Shown()) view->CloseDetail();
            },
            "back from an entry's detail to the page")
        .Function(
            "ShowPage",
            [](bool shown) {
                if (DressingRoomView* view = DressingRoomView::Shown()) view->ShowPage(shown);
            },
            "shown: the page's lists and buttons beside the human, or the human alone")
        .Function(
            "ShowHeadImage",
            [](const LuaTexture& held) {
                if (DressingRoomView* view = DressingRoomView::Shown()) view->ShowHeadImage(held.texture);
            },
            "texture: the player's head picture on the page")
        .Function(
            "ShowMoney",
            [](const std::string& text) {
                if (DressingRoomView* view = DressingRoomView::Shown()) view->ShowMoney(text);
            },
            "text: the player's balance on the page")
        .Function(
            "TriedOn",
            [] {
                // Without a page this is an empty list rather than nil, so that a script can loop
                // over the result without a check.
                const DressingRoomView* view = DressingRoomView::Shown();
                return view ? view->TriedOn() : std::vector<std::string>{};
            },
            "what a save would make the outfit: the shirt, the skin and the height tried on, one text each")
        .Function(
            "ShowCart",
            [](const std::vector<std::string>& lines) {
                if (DressingRoomView* view = DressingRoomView::Shown()) view->ShowCart(lines);
            },
            "lines: lists them in the cart, one to a cell, which rises into view sized to its rows")
        .Function(
            "ShopCart",
            []() -> Node* {
                // The node is looked up on each call, so a script should ask again after the page
                // has been reopened instead of keeping the old one.
                const DressingRoomView* view = DressingRoomView::Shown();
                return view ? view->Cart() : nullptr;
            },
            "the cart's sliding panel, whose ShopCarScrollView closes it, or nil");
    // The sixteen arguments go by position, with nil for a part that is not worn; leaving one out
    // would shift every part after it.
    binder.Table("GameProcessService", lua::Audience::Application)
        .Function("StoreData", &StoreData,
                  "bodyPart, clothingPart, bodyScale, animationPart, hair, head, neck, shoulder, chest, back, waist, "
                  "hand, leg, humanoid, account, md5: puts the stored outfit on that humanoid on the next frame");
}

}  // namespace

// Registers everything by name or callback and opens nothing, so it has to run before the first
// prefab that names these components is loaded.
void ConnectDressingRoom() {
    static bool connected = false;
    // exchange returns the old value while setting the new one: the first call gets false and goes
    // on, and each later call gets true and returns, so no binding is added twice.
    if (std::exchange(connected, true)) return;
    // DressingRoomView::Show loads the panel and then asks it for this component, so the name
    // registered here has to match the one in the prefab.
    ui::RegisterPrefabComponent("DressingRoomView",
                                [](Node& node, const ui::PrefabFields&) { node.AddComponent<DressingRoomView>(); });
    ui::RegisterPrefabComponent("DressingRoomEntry",
                                [](Node& node, const ui::PrefabFields&) { node.AddComponent<DressingRoomEntry>(); });
    HumanChangeCloth::editionLanguage = G11NUtils::IsChineseEditionNew;
    // The picture is captured by value, so it stays alive until the pusher has run. The pusher
    // makes the LuaTexture only once there is a Lua state to push it to.
    ObjectToTexture::selfHeadImage = [](render::TexturePtr picture) {
        const ScriptValue texture(ScriptValue::Pusher([picture](lua_State* L) { lua::Push(L, LuaTexture{picture}); }));
        CallApplicationLua({"FrameworkShopCtrl", "receiveSelfHeadImage"}, {texture});
    };
    // Both functions add members to the table `HumanChangeCloth`: this one the sheet players and
    // pictures, the next one the hook for leaving the display page.
    LuaService::AddBindings(BindDressingRoom);
    LuaService::AddBindings(BindDiyShop);
}

}  // namespace qv
