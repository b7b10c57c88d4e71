/*
 * Puts a stored outfit on a humanoid: the outfit's groups are flattened into one ordered list,
 * each filled slot is put on in turn, and then the skin colour and the body's proportions are set.
 * The humanoid is registered under its account first, because the later calls name it by that
 * account alone. The dressing itself runs from a delayed task, which owns its copy of the outfit.
 */
#include "app/dressing/stored_outfit.h"

#include "characters/dressing/human_change_cloth.h"
#include "core/object_model/entity.h"
#include "resources/store/game_resource_manager.h"

namespace qv {
namespace {

using Cloth = HumanChangeCloth;
using Item = proto::Nested<proto::PlayResourceInfo>;

/// The items of the outfit in the order in which they are put on.
std::vector<const proto::PlayResourceInfo*> ItemsOf(const StoredOutfit& outfit) {
    // The pointers are borrowed from `outfit`, so the list must not outlive it. Empty slots may
    // stay in it as null, and the reader has to skip them.
    std::vector<const proto::PlayResourceInfo*> items;
    // Appends the named members from left to right, so their order in the call is the order of
    // wearing. A group that is absent adds nothing.
    const auto add = [&](const auto& group, auto... members) {
        if (group) (items.push_back(((*group).*members).Get()), ...);
    };
    const auto one = [&](const auto& item) { items.push_back(item.get()); };
    using namespace proto;
    add(outfit.clothingPart, &ClothingPart::Coat, &ClothingPart::Pants, &ClothingPart::Shoe);
    add(outfit.bodyPart, &BodyPart::Head, &BodyPart::Torso, &BodyPart::LeftHand, &BodyPart::RightHand,
        &BodyPart::LeftLeg, &BodyPart::RightLeg, &BodyPart::LeftFoot, &BodyPart::RightFoot, &BodyPart::Phiz);
    one(outfit.hair);
    add(outfit.head, &HeadPart::Head, &HeadPart::Face, &HeadPart::Glasses, &HeadPart::Hat, &HeadPart::Earring);
    one(outfit.neck);
    add(outfit.shoulder, &ShoulderPart::LeftShoulder, &ShoulderPart::RightShoulder);
    add(outfit.chest, &ChestPart::Chest, &ChestPart::ChestFront);
    one(outfit.back);
    add(outfit.waist, &WaistPart::Waist, &WaistPart::Belt, &WaistPart::Hip, &WaistPart::Tail);
    add(outfit.hand, &HandPart::LeftArm, &HandPart::LeftHand, &HandPart::LeftHandCenter, &HandPart::LeftPalmCenter,
        &HandPart::RightArm, &HandPart::RightHand, &HandPart::RightHandCenter, &HandPart::RightPalmCenter);
    // The feet of the leg part are not worn.
    add(outfit.leg, &LegPart::LeftThigh, &LegPart::LeftCalf, &LegPart::LeftLeg, &LegPart::RightThigh,
        &LegPart::RightCalf, &LegPart::RightLeg);
    return items;
}

// The level is kept in the clothing group, not on the item, and `scendMenu` picks it: an item with
// 2 and a `PantsLevel` of 3 gets 3. Other menu numbers, or an outfit without that group, give 0.
int32_t LevelOf(const proto::PlayResourceInfo& item, const proto::ClothingPart* clothing) {
    if (!clothing) return 0;
    switch (item.scendMenu) {
        case 1: return static_cast<int32_t>(clothing->CoatLevel);
        case 2: return static_cast<int32_t>(clothing->PantsLevel);
        case 3: return static_cast<int32_t>(clothing->ShoeLevel);
        default: return 0;
    }
}

void Dress(const StoredOutfit& outfit, const std::string& account, const std::string& md5) {
    for (const proto::PlayResourceInfo* item : ItemsOf(outfit)) {
        // An id of 0 marks an empty slot just as null does.
        if (!item || item->id == 0) continue;
        Cloth::ChangePant("qvid://", item->part, item->uniqueId, item->scendMenu, true, item->idType2,
                          LevelOf(*item, outfit.clothingPart.get()), account, md5, false);
    }
    // Without a record of the body the humanoid keeps its own colour and shape, which zeros would blacken and flatten.
    if (!outfit.bodyScale) return;
    const proto::BodyScale& scale = *outfit.bodyScale;
    // Colours are stored from 0 to 255 and proportions in hundredths: a channel of 51 is passed on
    // as 0.2, a height of 120 as 1.2.
    constexpr float kChannel = 255, kHundredths = 100;
    Cloth::GetAllChild(static_cast<float>(scale.ColorR) / kChannel, static_cast<float>(scale.ColorG) / kChannel,
                       static_cast<float>(scale.ColorB) / kChannel, account);
    // Five proportions: the legs of the record are not applied.
    const std::pair<const char*, uint32_t> kShape[] = {{"EBST_Scale", scale.Scale},
                                                       {"EBST_Height", scale.Height},
                                                       {"EBST_FitAndThin", scale.FitAndThin},
                                                       {"EBST_HeadHigh", scale.HeadHigh},
                                                       {"EBST_Arms", scale.Arms}};
    // The third argument is true for the last row only. It follows the table's size, so rows can
    // be added without touching the loop.
    for (size_t i = 0; i < std::size(kShape); ++i) {
        Cloth::ChangeBodyScale(kShape[i].first, static_cast<float>(kShape[i].second) / kHundredths,
                               i + 1 == std::size(kShape), account);
    }
}

}  // namespace

// Returns before anything is worn. `humanoid` is handed over by address and not captured by the
// task, while the outfit is moved into it and both strings are copied, so the caller need not keep
// those.
void GameProcessService::StoreData(StoredOutfit outfit, QVEntity& humanoid, const std::string& account,
                                   const std::string& md5) {
    // Has to come before the delayed `Dress`, whose calls pass only the account.
    Cloth::AddHumanEntity(account, &humanoid);
    constexpr float kOneTick = 0.001f;
    GameResourceManager::Instance().Delay(kOneTick,
                                          [outfit = std::move(outfit), account, md5] { Dress(outfit, account, md5); });
}

}  // namespace qv
