/*
 * Changes what a human wears and looks like: garments, body parts, accessories, face, colours and
 * sizes. Items enter through ChangePant, which splits lists and has store ids turned into file
 * names, and end in changeHumanBody, which finds the human and chooses the change by kind.
 * Garments and faces copy values off a loaded entity and destroy it, while body parts and
 * accessories put the loaded entity itself under the human. Loads answer later, so callbacks look
 * the human up again through a handle. The garment layers in ClothArray are shared between calls
 * and not kept per account.
 */
#include "characters/appearance/face.h"
#include "characters/avatar/avatar.h"
#include "characters/avatar/avatar_hooks.h"
#include "characters/avatar/outfit/body_colors.h"
#include "characters/avatar/outfit/body_size.h"
#include "characters/avatar/outfit/garments.h"
#include "characters/avatar/outfit/shop_outfit.h"
#include "characters/dressing/human_change_cloth.h"
#include "characters/tools/hook.h"
#include "core/object_model/entity_factory.h"
#include "core/runtime/app_const.h"
#include "core/runtime/log_service.h"
#include "core/runtime/tables/avatar_rows.h"
#include "core/runtime/tables/config_mgr.h"
#include "core/runtime/tables/text_rows.h"
#include "engine/base/text.h"
#include "engine/scene/node.h"
#include "net/web/endpoints/outfit_lookups.h"
#include "resources/store/entity_resources.h"

namespace qv {
namespace {

using Cloth = HumanChangeCloth;
using ClothPtr = std::shared_ptr<Cloth::ClothInfo>;

// Both ends count. The tests below rest on the order of the kinds in the enum, so a kind inserted
// inside one of these ranges joins that group.
bool IsBetween(int32_t kind, int32_t first, int32_t last) {
    return kind >= first && kind <= last;
}

bool IsBodyItem(int32_t kind) {
    return kind == -1 || IsBetween(kind, Cloth::head, Cloth::leg) || IsBetween(kind, Cloth::leftHand, Cloth::rightFoot);
}

bool IsAccessory(int32_t kind) {
    return IsBetween(kind, Cloth::hair, Cloth::legPart) || IsBetween(kind, Cloth::capAccessory, Cloth::footAccessory);
}

bool IsGarment(int32_t kind) {
    return IsBetween(kind, Cloth::shirt, Cloth::shoe);
}

/// Splits a multi-item string; the i-th part goes with the i-th path, and a path without a part is left out.
std::vector<std::pair<std::string, std::string>> Pairs(const std::string& part, const std::string& clothPath) {
    const auto parts = SplitText(part, ";");
    const auto paths = SplitText(clothPath, ";");
    std::vector<std::pair<std::string, std::string>> pairs;
    // The shorter list sets the end: parts "3;5" with paths "a;b;c" give (3, a) and (5, b), and c
    // is left out.
    for (size_t i = 0; i < paths.size() && i < parts.size(); ++i) pairs.emplace_back(parts[i], paths[i]);
    return pairs;
}

// Hands back the component inside the worn entity, so that a caller changes the garment in place.
// It is null when the human has no such child.
QVGarmentComponent* GarmentOf(QVAvatar& human, int32_t kind) {
    if (kind == Cloth::shirt) {
        auto* worn = human.GetChild<QVShirt>();
        return worn ? &worn->Shirt : nullptr;
    }
    if (kind == Cloth::pant) {
        auto* worn = human.GetChild<QVPants>();
        return worn ? &worn->Pants : nullptr;
    }
    return nullptr;
}

void WearCloth(ClothPtr record, const Handle<QVAvatar>& human, bool changeTexture) {
    if (!record || !human) return;
    // A copy, because the record is shared with the layers and may be refilled for another garment
    // before the load answers.
    const Cloth::ClothInfo wearing = *record;
    ShopResImport::CreatEntityByShop(
        human->owner, wearing.url + wearing.clothPath,
        [wearing, human, changeTexture](QVEntity* loaded) {
            if (!loaded) return;
            QVAvatar* wearer = human.Get();
            auto* look = loaded->As<QVGarment>();
            // The human may have been destroyed, or may have changed garments, during the load, so
            // the component is looked up now and not before the request.
            QVGarmentComponent* worn = wearer && !wearer->IsDestroyed() ? GarmentOf(*wearer, wearing.num) : nullptr;
            if (worn && look) {
                if (changeTexture) worn->TextureId.Set(look->Garment().TextureId());
                // The clamp comes before the narrowing: a weight of -1 becomes 0, where the bare
                // cast would make it 255.
                worn->Weight.Set(static_cast<uint8_t>(std::clamp(wearing.weight, 0, 2)));
            }
            // The loaded garment served just as a source for the texture id, so it goes whether or
            // not anything was copied.
            loaded->Destroy();
        },
        false);
}

/// Puts the garment on top: the layers below keep their order.
void SortAndWear(const std::string& url, const std::string& part, const std::string& clothPath, int32_t num,
                 QVAvatar& human) {
    // Slot 0 is the lowest layer and slot 2 the top one. With layers [A, B, C], wearing B again
    // gives [A, C, B], and wearing A again gives [B, C, A].
    auto& slots = Cloth::ClothArray;
    const auto isKind = [num](const ClothPtr& slot) { return slot && slot->num == num; };
    const auto fill = [&](ClothPtr& record) {
        if (!record) record = std::make_shared<Cloth::ClothInfo>();
        *record = {url, part, clothPath, num, 2};
    };
    // Already on top: the record takes the new item, the order stays, and the layers below need
    // not be worn again.
    if (isKind(slots[2])) {
        slots[2]->url = url, slots[2]->part = part, slots[2]->clothPath = clothPath;
        return WearCloth(slots[2], human, true);
    }
    ClothPtr top;
    if (isKind(slots[1])) {
        top = slots[1];
        slots[1] = slots[2];
    } else {
        // The kind is at the bottom or in no layer. The lowest record is taken out to be refilled
        // for the new garment, and the two above it move down by one.
        top = slots[0];
        slots[0] = slots[1];
        if (slots[0]) slots[0]->weight = 0;
        slots[1] = slots[2];
    }
    // A record's weight has to match its slot, because WearCloth sends the weight from the record
    // and knows nothing of the slot.
    if (slots[1]) slots[1]->weight = 1;
    // Filled only after the moves, when top no longer sits in a lower slot. If the slot it came
    // from was empty, a new record is made here.
    fill(top);
    slots[2] = top;
    // The layers below are worn again only for their weights: their own textures are on already.
    for (int layer = 0; layer < 2; ++layer) WearCloth(slots[layer], human, false);
    WearCloth(slots[2], human, true);
}

/// The name of the body part that an item of that part id replaces, in the edition's language.
std::optional<std::string> PartName(const std::string& part) {
    // Text that is no number, an id without a row and a row without values all end in no name, and
    // ChangeBodyPart then loads nothing.
    const std::optional<int32_t> id = ParseNumber<int32_t>(part);
    const config::BodyPartConfig* row = id ? ConfigMgr::GetByEntry<config::BodyPartConfig>(*id) : nullptr;
    if (!row || row->Values.empty()) return std::nullopt;
    const int32_t language = Cloth::editionLanguage ? Cloth::editionLanguage() : 0;
    // Languages 6 and 41 take the second name if the row has one; with a single value they fall
    // back to the first, as the other languages do. Without an editionLanguage function the
    // language counts as 0.
    const size_t index = (language == 6 || language == 41) && row->Values.size() > 1 ? 1 : 0;
    return row->Values[index];
}

// The hook marks the point, but the accessory is the hook's parent, so the parent is what goes.
// The list is taken beforehand and may hold hooks that went with an earlier accessory, hence the
// test for destroyed ones.
void DestroyAccessory(const std::vector<QVEntity*>& entities, const std::string& pointName) {
    for (QVEntity* each : entities) {
        auto* hook = each->As<QVHook>();
        if (hook && !hook->IsDestroyed() && hook->Hook.HookPartName() == pointName) {
            if (QVEntity* worn = hook->GetParent()) worn->Destroy();
        }
    }
}

// Gives a new body part or accessory its name and its place under the human. The name matters
// later: ChangeBodyPart finds the part to replace by it.
void SyneGameEntityInfo(QVEntity& entity, const std::string& name, QVAvatar& human, Vector3 scale, bool syncScale) {
    entity.SetName(name);
    entity.SetParent(&human);
    auto* placed = dynamic_cast<QVSceneInfo*>(&entity);
    // A body part takes over the scale of the one it replaces; accessories pass false and keep
    // their own.
    if (syncScale && placed && placed->GetGameObject()) placed->GetGameObject()->SetLocalScale(scale);
    // Called after the parent is set, so that the new entity is already part of the human when the
    // hooks are fitted.
    AvatarHooks::Call(AvatarHooks::Get().fitHooksToBodySize, human);
    // The layer is set from the grandchildren's nodes downwards; the nodes of the entity and of
    // its direct children are not touched by this loop.
    for (QVEntity* child : entity.GetChildren()) {
        for (QVEntity* below : child->GetChildren()) {
            auto* shown = dynamic_cast<QVSceneInfo*>(below);
            if (Node* node = shown ? shown->GetGameObject() : nullptr) {
                node->SetLayerRecursively(Cloth::kDressingLayer);
            }
        }
    }
}

void WearHooked(QVEntity& worn, QVAvatar& human) {
    // Taken before the new item goes under the human. Otherwise its own hooks would be in the
    // list, and clearing their point would destroy the item just put on.
    const std::vector<QVEntity*> wearing = human.GetDescendants();
    // An item with several hooks clears the point of each one, and its name ends up as the point
    // of the last.
    for (QVEntity* each : worn.GetDescendants()) {
        if (auto* hook = each->As<QVHook>()) {
            const std::string point = hook->Hook.HookPartName();
            DestroyAccessory(wearing, point);
            SyneGameEntityInfo(worn, point, human, Vector3::One(), false);
        }
    }
}

void ChangeBodyPart(QVAvatar& human, const std::string& part, const std::string& clothPath) {
    const std::optional<std::string> name = PartName(part);
    if (!name) return;
    const Handle<QVAvatar> wearer = human;
    ShopResImport::CreatEntityByShop(
        human.owner, "qvid://" + clothPath,
        [wearer, name = *name](QVEntity* loaded) {
            if (!loaded) return;
            QVAvatar* human = wearer.Get();
            // Nobody is left to wear the part, so the loaded entity is destroyed rather than left
            // without a parent.
            if (!human || human->IsDestroyed()) return loaded->Destroy();
            // The old part goes only now that its replacement is here, so that a failed load leaves it on.
            Vector3 scale = Vector3::One();
            // Looks for the first scene entity of that name, leaving out the new part itself. If
            // the human has none, the scale stays one and the new part is simply added.
            for (QVEntity* each : human->GetDescendants()) {
                auto* old = dynamic_cast<QVSceneInfo*>(each);
                if (each == loaded || !old || each->Name() != name) continue;
                // The part found is already on its way out, so this change is given up and the new
                // part discarded.
                if (each->IsDestroyed()) return loaded->Destroy();
                // Read before the old part is destroyed: a head that stood at scale 1.2 is
                // followed by a head at 1.2.
                if (Node* node = old->GetGameObject()) scale = node->LocalScale();
                each->Destroy();
                break;
            }
            SyneGameEntityInfo(*loaded, name, *human, scale, true);
        },
        false);
}

void ChangeAccessory(QVAvatar& human, const std::string& part, const std::string& clothPath, bool isReturn,
                     int32_t resourceID) {
    // BodyObj follows the preview human, even when the accessory is for the human of another
    // account.
    if (QVAvatar* preview = HumanChangeCloth::HumanOf({}); preview && preview->GetGameObject()) {
        HumanChangeCloth::BodyObj = preview->GetGameObject();
    }
    // Despite its name, isReturn false takes accessories off and true puts one on. Taking off
    // needs no load: the part text holds point ids, and whatever hangs on a hook of that point
    // goes.
    if (!isReturn) {
        const std::vector<QVEntity*> wearing = human.GetDescendants();
        for (std::string_view piece : SplitText(part, ";")) {
            const std::optional<int32_t> id = ParseNumber<int32_t>(piece);
            const config::PointConfig* row = id ? ConfigMgr::GetByEntry<config::PointConfig>(*id) : nullptr;
            if (!row) return;
            // The table turns the number into the point's name, because hooks are compared by
            // name.
            DestroyAccessory(wearing, row->EnglishPoint);
        }
        return;
    }
    constexpr int32_t kLocalTemplate = 2;
    if (resourceID == kLocalTemplate) {
        // The name picks a template file, so anything but a plain name is turned down before the
        // factory sees it.
        if (!ShopOutfit::IsPlainName(clothPath)) return;
        if (QVEntity* made = EntityFactory::CreatEntityByTemplateByFile(SERVER_OWNER, clothPath)) {
            WearHooked(*made, human);
        }
        return;
    }
    const Handle<QVAvatar> wearer = human;
    ShopResImport::CreatEntityByShop(
        human.owner, "qvid://" + clothPath,
        [wearer](QVEntity* loaded) {
            if (!loaded) return;
            QVAvatar* human = wearer.Get();
            if (!human || human->IsDestroyed()) return loaded->Destroy();
            WearHooked(*loaded, *human);
        },
        false);
}

void ChangeFace(QVAvatar& human, const std::string& url, const std::string& clothPath) {
    // A human without a face has nothing to change, so the load is spared. The face is looked up
    // once more in the callback, since it may have gone by then.
    if (!human.GetChild<QVFace>()) return;
    const Handle<QVAvatar> wearer = human;
    ShopResImport::CreatEntityByShop(
        human.owner, url + clothPath,
        [wearer](QVEntity* loaded) {
            if (!loaded) return;
            QVAvatar* human = wearer.Get();
            QVFace* face = human && !human->IsDestroyed() ? human->GetChild<QVFace>() : nullptr;
            if (auto* look = loaded->As<QVFace>(); face && look) {
                face->Face.TextureId.Set(look->Face.TextureId());
                QVFrameImageComponent& frames = face->FrameImage;
                // The cell grid and timing have to come along with the texture, because the new
                // sheet may be divided differently from the old one.
                frames.TilesX.Set(look->FrameImage.TilesX());
                frames.TilesY.Set(look->FrameImage.TilesY());
                frames.Count.Set(look->FrameImage.Count());
                frames.Frametime.Set(look->FrameImage.Frametime());
                frames.Cycleinterval.Set(look->FrameImage.Cycleinterval());
                // Switched on whatever the loaded face had set, and after the grid and timing, so
                // that playing starts with the new values.
                frames.Active.Set(true);
                frames.Looped.Set(true);
                frames.Playing.Set(true);
            }
            loaded->Destroy();
        },
        false);
}

}  // namespace

void HumanChangeCloth::ChangePant(const std::string& url, const std::string& part, const std::string& clothPath,
                                  int32_t num, bool isReturn, int32_t resourceID, int32_t weight,
                                  const std::string& account, const std::string& md5, bool isCheck) {
    if (AppConst().isPlatSubmit) LogService::Log("$$$$$$$cloth ID is:{0}", clothPath);
    const bool several = clothPath.find(';') != std::string::npos;
    // With resourceID 1 the path holds store ids that must be looked up for their file names; with
    // other values it already holds file names. Ids "12;15" with parts "3;4" send two lookups, 12
    // for part 3 and 15 for part 4.
    if (resourceID == 1) {
        if (!several) {
            return SendResourceDetailInfoByResId(url, part, clothPath, num, isReturn, 1, weight, account, md5, isCheck);
        }
        for (const auto& [piece, path] : Pairs(part, clothPath)) {
            SendResourceDetailInfoByResId(url, piece, path, num, isReturn, 1, weight, account, md5, isCheck);
        }
        return;
    }
    // Just the direct way needs this test: on the lookup way an empty path fails to parse as a
    // number and is logged there.
    if (clothPath.empty()) return;
    if (!several) return changeHumanBody(url, part, clothPath, num, isReturn, resourceID, weight, account);
    for (const auto& [piece, path] : Pairs(part, clothPath)) {
        changeHumanBody(url, piece, path, num, isReturn, resourceID, weight, account);
    }
}

void HumanChangeCloth::SendResourceDetailInfoByResId(const std::string& url, const std::string& partid,
                                                     const std::string& resId, int32_t num, bool isReturn,
                                                     int32_t resourceID, int32_t weight, const std::string& account,
                                                     const std::string& md5, bool isCheck) {
    const std::optional<int64_t> id = ParseNumber<int64_t>(resId);
    if (!id) return LogService::Log("$$$$$$$cloth data is null{0}", resId);
    // Captured by value, because the answer may come after the caller's strings are gone. The
    // human is not captured at all: changeHumanBody finds it by account once the file name is
    // known.
    const auto apply = [=](const auto& answer) {
        if (!answer.resInfo) return LogService::Log("$$$$$$$cloth data is null{0}", resId);
        changeHumanBody(url, partid, answer.resInfo->FileName, num, isReturn, resourceID, weight, account);
    };
    // An unchecked resource has its own request, which is sent without account and md5. Both ways
    // end in the same apply.
    if (isCheck) {
        proto::C2F_Req_GetUnCheckResInfo request;
        request.resId = *id;
        return ShopResImport::StoreUnCheckResinforesid(request, apply);
    }
    proto::C2F_Req_ResourceDetailInfoByResId request;
    request.resId = *id;
    ShopResImport::StoreResourceId(request, apply, account, md5);
}

void HumanChangeCloth::changeHumanBody(const std::string& url, const std::string& part, const std::string& clothPath,
                                       int32_t num, bool isReturn, int32_t resourceID, int32_t weight,
                                       const std::string& account) {
    QVAvatar* human = HumanOf(account);
    // A file name from the store never leaves the store's folder.
    if (!human || !ShopOutfit::IsPlainName(clothPath)) return;
    // The tests run in this order and the first match decides. A kind that fits none of them
    // changes nothing.
    if (num == face) return ChangeFace(*human, url, clothPath);
    if (IsGarment(num)) {
        // The weight chooses how a garment is layered: 3 or more moves it to the top and shifts
        // the others, 0 to 2 puts it into exactly that layer, and a negative one takes no layer.
        if (weight >= 3) return SortAndWear(url, part, clothPath, num, *human);
        // A weight outside the layers wears the garment without taking a layer.
        if (weight < 0)
            return WearCloth(std::make_shared<ClothInfo>(ClothInfo{url, part, clothPath, num, 0}), *human, true);
        return WearCloth(InitClothInfo(url, part, clothPath, num, weight), *human, true);
    }
    if (IsBodyItem(num)) return ChangeBodyPart(*human, part, clothPath);
    if (IsAccessory(num)) return ChangeAccessory(*human, part, clothPath, isReturn, resourceID);
}

// Keeps one record for each of shirt, pant and shoe and files it under its layer. A shirt of
// weight 1 fills ShirtInfo, and ClothArray[1] then points to the same record.
std::shared_ptr<HumanChangeCloth::ClothInfo> HumanChangeCloth::InitClothInfo(const std::string& url,
                                                                             const std::string& part,
                                                                             const std::string& clothPath, int32_t num,
                                                                             int32_t weight) {
    if (weight > 2) LogService::Log("init weight is: {0}  error", weight);
    std::shared_ptr<ClothInfo>* record = nullptr;
    if (num == shirt) {
        LogService::Log("===============init shirt weight is: {0}", weight);
        record = &ShirtInfo;
    } else if (num == pant) {
        LogService::Log("=================init pant is: {0}", weight);
        record = &PantInfo;
    } else if (num == shoe) {
        LogService::Log("===============init shoe is: {0}", weight);
        record = &ShoeInfo;
    } else {
        return ReturnClothInfo;
    }
    // The record is created once and overwritten afterwards, so a layer that already points to it
    // sees the new item too.
    if (!*record) *record = std::make_shared<ClothInfo>();
    **record = {url, part, clothPath, num, weight};
    // The range test has to come before the cast: a negative weight would turn into a huge index.
    if (weight >= 0 && weight <= 2) ClothArray[static_cast<size_t>(weight)] = *record;
    return ReturnClothInfo = *record;
}

void HumanChangeCloth::GetAllChild(float R, float G, float B, const std::string& account) {
    if (QVAvatar* preview = HumanOf({}); preview && preview->GetGameObject()) BodyObj = preview->GetGameObject();
    QVAvatar* human = HumanOf(account);
    auto* colors = human ? human->GetChild<QVBodyColors>() : nullptr;
    if (!colors) return;
    const Vector3 colour{R, G, B};
    QVBodyColorsComponent& c = colors->BodyColors;
    // Every listed property gets the same colour. A body colour added to the component has to be
    // added here too, or it keeps its old value.
    for (Property<Vector3>* each :
         {&c.ChestColor, &c.HeadColor, &c.LeftArmColor, &c.LeftFootColor, &c.LeftHandColor, &c.LeftLowerLegColor,
          &c.LeftUpperLegColor, &c.RightArmColor, &c.RightFootColor, &c.RightHandColor, &c.RightLowerLegColor,
          &c.RightUpperLegColor, &c.WaistColor, &c.HipColor, &c.LeftPalmColor, &c.RightPalmColor, &c.LeftShoulderColor,
          &c.RightShoulderColor}) {
        each->Set(colour);
    }
}

void HumanChangeCloth::ChangeBodyScale(const std::string& bodyPart, float value, bool /*isTrue*/,
                                       const std::string& account) {
    QVAvatar* human = HumanOf(account);
    if (!human) return;
    if (auto* size = human->GetChild<QVBodySize>()) {
        QVBodySizeComponent& s = size->BodySize;
        const std::pair<const char*, Property<float>*> kSliders[] = {
            {"EBST_Scale", &s.HeightScale},  {"EBST_Height", &s.WidthScale}, {"EBST_FitAndThin", &s.DepthScale},
            {"EBST_HeadHigh", &s.HeadScale}, {"EBST_Arms", &s.Arm},          {"EBST_Legs", &s.Leg}};
        // A key outside the table changes nothing, and no error is reported.
        for (const auto& [key, property] : kSliders) {
            if (bodyPart == key) property->Set(value);
        }
    }
    // Set as soon as the human exists, even if it has no body size or the key was unknown; without
    // a human it keeps its value.
    canTakePhoto = true;
}

void HumanChangeCloth::getImageUrl(int64_t resID, bool unCheck, std::function<void(const std::string&)> callBack) {
    // Generic, so that one handler serves the answers of both requests. The callback is held by
    // value for the late answer and is not called when the answer has no resInfo, so a caller must
    // not wait for it.
    const auto answered = [callBack](const auto& answer) {
        if (answer.resInfo && callBack) callBack(answer.resInfo->thumbName);
    };
    if (unCheck) {
        proto::C2F_Req_GetUnCheckResInfo request;
        request.resId = resID;
        return ShopResImport::StoreUnCheckResinforesid(request, answered);
    }
    proto::C2F_Req_ResourceDetailInfoByResId request;
    request.resId = resID;
    ShopResImport::StoreResinforesid(request, answered);
}

}  // namespace qv
