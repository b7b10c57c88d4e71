/*
 * Dresses an avatar from an outfit record of the shop. SetShopResource gathers the items, and
 * ChangeCloth splits each into ids, which either name a file directly or are first resolved to one
 * by a request. ChangeHumanBody then creates the entity, and PutOn hangs it on the avatar or
 * merges it into what is worn. Requests and imports finish through callbacks, so an order carries
 * all that the last step needs. Skin colour and proportions are set without waiting for them.
 */
#include "characters/avatar/outfit/shop_outfit.h"

#include <map>

#include "characters/avatar/avatar.h"
#include "characters/avatar/avatar_hooks.h"
#include "characters/avatar/outfit/body_size.h"
#include "core/object_model/entity_factory.h"
#include "core/runtime/log_service.h"
#include "engine/base/text.h"
#include "net/web/endpoints/outfit_lookups.h"
#include "resources/store/entity_resources.h"

namespace qv::ShopOutfit {
namespace {

using Item = proto::Nested<proto::PlayResourceInfo>;

// Shirt, pants and shoes must stay consecutive, because WeightOf uses the distance from kShirt as
// an index.
enum ItemKind : int32_t { kFace = 109, kShirt = 110, kPants = 111, kShoes = 112 };

/// What an item's `uniqueId` is. Any other number means the id of a file on the content server.
enum IdType : int32_t { kShopResourceId = 1, kLocalTemplate = 2 };

/// One item on its way to an avatar.
struct Order {
    // A handle, since the avatar may be gone by the time the item arrives.
    Handle<QVAvatar> avatar;
    int32_t kind = 0;
    int32_t idType = 0;
    uint8_t weight = 0;
};

bool IsBetween(int32_t kind, int32_t first, int32_t last) {
    return kind >= first && kind <= last;
}

bool IsAccessory(int32_t kind) {
    return IsBetween(kind, 100007, 100015) || IsBetween(kind, 100031, 100043);
}

bool IsBodyItem(int32_t kind) {
    return kind == -1 || IsBetween(kind, 100000, 100003) || IsBetween(kind, 100025, 100030);
}

// A kind without an appearance gives nullopt, which equals no AppearanceKind, so PutOn's
// comparison then fails.
std::optional<AppearanceKind> AppearanceOf(int32_t kind) {
    static const std::map<int32_t, AppearanceKind> kKinds{{kFace, AppearanceKind::Face},
                                                          {kShirt, AppearanceKind::Shirt},
                                                          {kPants, AppearanceKind::Pants},
                                                          {kShoes, AppearanceKind::Shoes}};
    const auto found = kKinds.find(kind);
    return found == kKinds.end() ? std::nullopt : std::optional(found->second);
}

// Takes charge of a newly created item, which may be null. If the avatar has gone, the item is
// destroyed. Accessories are added beside those already worn, while a look has to be of the kind
// that was ordered.
void PutOn(const Order& order, QVEntity* item) {
    if (!item) return;
    QVAvatar* avatar = order.avatar.Get();
    if (!avatar) return item->Destroy();

    if (IsAccessory(order.kind) && item->IsKindOf(QVAccessoryIndex)) {
        item->SetParent(avatar);
        if (order.idType != kLocalTemplate) AvatarHooks::Call(AvatarHooks::Get().fitHooksToBodySize, *avatar);
        return;
    }
    auto* look = item->As<QVAvatarAppearance>();
    if (!look || look->Kind() != AppearanceOf(order.kind)) return;
    // Only one look of a kind is worn, so a second hands its values to the first. It may be
    // destroyed only after the merge, which reads from it.
    if (QVAvatarAppearance* worn = avatar->Outfit.Current(look->Kind())) {
        worn->MergeFrom(*look, order.weight);
        item->Destroy();
    } else {
        item->SetParent(avatar);
    }
}

// Body items go no further than this. Only an accessory with a local template is made from a
// template file; everything else goes through the shop import, whose callback copies the order
// because this reference may no longer be valid then.
void ChangeHumanBody(const Order& order, const std::string& file) {
    if (!order.avatar || IsBodyItem(order.kind) || !IsPlainName(file)) return;
    const int32_t owner = order.avatar->owner;
    if (IsAccessory(order.kind) && order.idType == kLocalTemplate) {
        PutOn(order, EntityFactory::CreatEntityByTemplateByFile(owner, file));
    } else {
        ShopResImport::CreatEntityByShop(
            owner, "qvid://" + file, [order](QVEntity* item) { PutOn(order, item); }, false);
    }
}

/// `listed`: the id is one of an item of several pieces.
void SendResourceDetailInfoByResId(const Order& order, int64_t resId, const Customer& customer, bool listed) {
    // File names found so far, shared by all avatars and kept until the program ends. A known id
    // needs no request. Two requests for one id that overlap are both sent, and the later answer
    // overwrites the earlier.
    static std::map<int64_t, std::string> HumanClothDic;
    if (const auto known = HumanClothDic.find(resId); known != HumanClothDic.end()) {
        return ChangeHumanBody(order, known->second);
    }
    proto::C2F_Req_ResourceDetailInfoByResId request;
    request.resId = resId;
    const auto onAnswer = [order, resId, listed](const proto::F2C_Resp_ResourceDetailInfoByResId& answer) {
        // Nothing is remembered for a failed look-up, so the next outfit with this id asks again.
        if (!answer.resInfo) {
            if (!listed) LogService::Log("$$$$$$$cloth data is null{0}", resId);
            return;
        }
        if (listed) LogService::Log("-------->:{0}", answer.resInfo->FileName);
        // The name is stored first and passed on as a reference into the map, which later
        // insertions do not disturb.
        ChangeHumanBody(order, HumanClothDic[resId] = answer.resInfo->FileName);
    };
    ShopResImport::StoreResinforesid(request, onAnswer, customer.account, customer.md5);
}

// The weight is the level that the outfit gives to the garment's kind: pants are 111 - 110 = 1,
// hence PantsLevel. Other kinds, and outfits without clothing, get 0.
uint8_t WeightOf(int32_t kind, const proto::ClothingPart* clothing) {
    if (!clothing || !IsBetween(kind, kShirt, kShoes)) return 0;
    const std::array levels{clothing->CoatLevel, clothing->PantsLevel, clothing->ShoeLevel};
    return static_cast<uint8_t>(levels[static_cast<size_t>(kind - kShirt)]);
}

void ChangeCloth(QVAvatar& avatar, proto::PlayResourceInfo& item, const proto::ClothingPart* clothing,
                 const Customer& customer) {
    const int32_t kind = NormalizeKind(item.scendMenu);
    // The caller's record is changed too, and keeps the normalized kind.
    item.scendMenu = kind;
    const Order order{avatar, kind, item.idType2, WeightOf(kind, clothing)};
    auto ids = SplitText(item.uniqueId, ";");
    const bool listed = item.uniqueId.find(';') != std::string::npos;
    // Ids beyond the named parts are dropped: "11;12;13" with the part "a;b" leaves 11 and 12. At
    // least one id is kept if there is one, and the minimum keeps resize from adding empty ids.
    if (order.idType == kShopResourceId) {
        // An item of several pieces names a part for each.
        ids.resize(std::min(ids.size(), std::max<size_t>(1, SplitText(item.part, ";").size())));
    }
    for (const auto& id : ids) {
        // Here the id is itself the file name. Below, an id that is not a number is skipped.
        if (order.idType != kShopResourceId) {
            ChangeHumanBody(order, std::string(id));
        } else if (const std::optional<int64_t> resId = ParseNumber<int64_t>(id)) {
            SendResourceDetailInfoByResId(order, *resId, customer, listed);
        }
    }
}

// The pointers lead into `suit`, which must outlive them. Their order is the order in which the
// items are handled, and an item they point to may itself be empty.
std::vector<Item*> ItemsOf(proto::SuitItem& suit) {
    std::vector<Item*> items;
    const auto add = [&](auto& group, auto... members) {
        if (group) (items.push_back(&((*group).*members)), ...);
    };
    using namespace proto;
    if (suit.BodyData) {
        add(suit.BodyData->Body, &BodyPart::Head, &BodyPart::Torso, &BodyPart::LeftHand, &BodyPart::RightHand,
            &BodyPart::LeftLeg, &BodyPart::RightLeg, &BodyPart::LeftFoot, &BodyPart::RightFoot, &BodyPart::Phiz);
    }
    if (suit.ClothData) add(suit.ClothData->Cloth, &ClothingPart::Coat, &ClothingPart::Pants, &ClothingPart::Shoe);
    auto& worn = suit.AccessoryData;
    // `add` tests only the group it is given, so the way to that group has to be checked before
    // `worn->Head` and the like.
    if (!worn) return items;
    add(worn, &AccessoryPart::Hair);
    add(worn->Head, &HeadPart::Head, &HeadPart::Face, &HeadPart::Glasses, &HeadPart::Hat, &HeadPart::Earring);
    add(worn, &AccessoryPart::Neck);
    add(worn->Shoulder, &ShoulderPart::LeftShoulder, &ShoulderPart::RightShoulder);
    add(worn->Chest, &ChestPart::Chest, &ChestPart::ChestFront);
    add(worn, &AccessoryPart::Back);
    add(worn->Waist, &WaistPart::Waist, &WaistPart::Belt, &WaistPart::Hip, &WaistPart::Tail);
    add(worn->Hand, &HandPart::LeftArm, &HandPart::LeftHand, &HandPart::LeftHandCenter, &HandPart::LeftPalmCenter,
        &HandPart::RightArm, &HandPart::RightHand, &HandPart::RightHandCenter, &HandPart::RightPalmCenter);
    add(worn->Leg, &LegPart::LeftLeg, &LegPart::LeftCalf, &LegPart::LeftThigh, &LegPart::RightLeg, &LegPart::RightCalf,
        &LegPart::RightThigh);
    return items;
}

// The record counts in hundredths, so 105 becomes a factor of 1.05. An avatar without a body size
// entity keeps its proportions.
void ChangeBodyScale(QVAvatar& avatar, const proto::BodyScale& percent) {
    auto* child = avatar.GetChild<QVBodySize>();
    if (!child) return;
    // A field that the record leaves out reads as 0, which would flatten the body.
    const auto set = [](Property<float>& factor, uint32_t hundredths) {
        if (hundredths != 0) factor.Set(static_cast<float>(hundredths) / 100);
    };
    // The names do not line up: the record's Scale drives the height, and its Height drives the
    // width.
    QVBodySizeComponent& size = child->BodySize;
    set(size.HeightScale, percent.Scale);
    set(size.WidthScale, percent.Height);
    set(size.DepthScale, percent.FitAndThin);
    set(size.HeadScale, percent.HeadHigh);
    set(size.Arm, percent.Arms);
    set(size.Leg, percent.Legs);
}

}  // namespace

// Maps the long form of a kind to the short one that AppearanceOf and WeightOf know, such as
// 110001 to 111. A number without an alias comes back unchanged.
int32_t NormalizeKind(int32_t scendMenu) {
    static const std::map<int32_t, int32_t> kAliases{{110000, kShirt}, {110001, kPants}, {110002, kShoes},
                                                     {110003, kFace},  {120000, 129},    {120001, 127}};
    const auto alias = kAliases.find(scendMenu);
    return alias == kAliases.end() ? scendMenu : alias->second;
}

void SetShopResource(QVAvatar& avatar, proto::SuitItem& suit, const Customer& customer) {
    // Null if either level of the record is absent; each garment then weighs 0.
    const proto::ClothingPart* clothing = suit.ClothData && suit.ClothData->Cloth ? &*suit.ClothData->Cloth : nullptr;
    for (Item* item : ItemsOf(suit)) {
        if (*item && (*item)->id != 0) ChangeCloth(avatar, **item, clothing, customer);
    }
    if (const auto& scale = suit.ScaleData) {
        // Brings a channel from 0 to 255 into the range 0 to 1, so 51 becomes 0.2.
        const auto channel = [](uint32_t value) { return static_cast<float>(value) / 255; };
        avatar.Outfit.ChangeColor({channel(scale->ColorR), channel(scale->ColorG), channel(scale->ColorB)});
        ChangeBodyScale(avatar, *scale);
    }
}

// The name has to be a single path element. "a/b" is refused, and so is "a..b", although it leads
// nowhere else; a single dot is allowed.
bool IsPlainName(std::string_view file) {
    return !file.empty() && file.find_first_of("/\\") == file.npos && file.find("..") == file.npos;
}

}  // namespace qv::ShopOutfit
