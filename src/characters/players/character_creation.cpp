/*
 * Builds avatars, either for the map or as a stand-alone figure in a given outfit. Both
 * CreateMapPlayer overloads lead to Create, which chooses between copying an entity and building
 * from a template, then links, places, names and dresses the avatar before it enters the
 * workspace. Scripts hear of it last, so the avatar they are told about is complete.
 * GetAvatarEntity shares the template choice and the placing, but links no player, sets no parent
 * and raises no event. A Look carries the chosen outfit from the lookup to the steps that use it.
 */
#include "characters/players/character_creation.h"

#include "characters/players/player_hooks.h"

#include "characters/avatar/animation/base_animations.h"
#include "characters/avatar/avatar.h"
#include "characters/avatar/outfit/shop_outfit.h"
#include "characters/avatar/retarget/anim_retarget_service.h"
#include "characters/players/player.h"
#include "characters/players/starter/starter_players.h"
#include "core/object_model/entity_cloning.h"
#include "core/object_model/entity_factory.h"
#include "core/object_model/entity_manager.h"
#include "core/runtime/app_const.h"
#include "core/runtime/app_service.h"
#include "core/runtime/layer_define.h"
#include "core/runtime/log_service.h"
#include "core/runtime/tables/config_mgr.h"
#include "core/runtime/tables/store_rows.h"
#include "engine/physics/world.h"
#include "net/protocol/records/outfit_service.h"
#include "net/room/player_mgr.h"
#include "scripting/host/events/lua_cmd_service.h"

namespace qv {
namespace {

constexpr int32_t kBroadBodyType = 1;
constexpr int kPlacementTries = 20;
constexpr float kGroundClearance = 0.1f;
/// In hip heights above the feet.
constexpr float kGroundRayStart = 1.1f;

/// What a player has chosen to look like.
struct Look {
    int32_t bodyType = kBroadBodyType;
    /// Replaces the template of the body type.
    std::string roleTemplate;
    std::shared_ptr<const proto::SuitItem> suit;
    ShopOutfit::Customer customer;
    /// Whose dances and animations the suit's are; in the editor nobody's.
    ShopOutfit::Customer animationCustomer;
};

/// The template that a whole outfit from the shop brings along, from the first row of the item that names one; empty
/// for none.
std::string TemplateOfShopItem(int64_t itemId) {
    // Id 0 stands for no item, so the table isn't searched. A URL of "0" names no template and the
    // search goes on: an item whose rows hold "0" and then "A" yields "A".
    if (itemId == 0) return {};
    for (const auto& row : ConfigMgr::GetList<config::shop3InfoConfig>()) {
        if (row.ID == itemId && row.URL != "0") return row.URL;
    }
    return {};
}

// Gathers the look from one of two sources. In the editor it comes from the stored item response,
// with the uid as account and no key; elsewhere from the player's record, whose account and key
// also serve the animations. With neither at hand the look holds the body type alone, which leads
// to a default template and no dressing.
Look LookOf(int32_t uid) {
    Look look;
    look.bodyType = CoreFunction::IsServerAppType() ? PlayerMgr::GetPlayerSex(uid) : AppConst().playerSex;
    if (CoreFunction::IsStudioAppType()) {
        if (const auto* items = std::any_cast<proto::M2C_RespUserItem>(&AppConst().m2C_RespUserItem)) {
            look.roleTemplate = TemplateOfShopItem(items->WholeBagId);
            // The suit gets its own copy here, so the look doesn't depend on how long the stored
            // response lives. Without a suit in use, the template found above still applies.
            if (items->CurUseSuit) look.suit = std::make_shared<proto::SuitItem>(*items->CurUseSuit);
            look.customer.account = std::to_string(uid);
        }
    } else if (const Player* record = PlayerMgr::FindByUid(uid); record && record->curSuitItem) {
        look.roleTemplate = record->curSuitItem->RoleTemplate;
        look.suit = record->curSuitItem->SuitItem;
        look.customer = look.animationCustomer = {record->Account, record->AccMd5};
    }
    return look;
}

/// Null, and nothing left behind, unless it is an avatar.
QVAvatar* KeepIfAvatar(QVEntity* made) {
    // Something made that is no avatar is destroyed here, since the caller gets null and would
    // have no way to remove it.
    if (made && !made->As<QVAvatar>()) made->Destroy();
    return made ? made->As<QVAvatar>() : nullptr;
}

// Tries the outfit's template first and falls back to the default for the body type, so a bad
// outfit doesn't cost the player an avatar. Body type 1 gives "Avatarshop"; any other value, such
// as 0, gives "Avatarshopnv". Null comes back only when the default fails too.
QVAvatar* MakeFromTemplate(const Look& look, int32_t owner) {
    const auto make = [&](const std::string& name) {
        return KeepIfAvatar(EntityFactory::CreatEntityByTemplateByFile(owner, name));
    };
    if (!look.roleTemplate.empty()) {
        if (QVAvatar* avatar = make(look.roleTemplate)) return avatar;
        LogService::LogWarning("An outfit's template is no avatar; the default takes its place");
    }
    return make(look.bodyType == kBroadBodyType ? "Avatarshop" : "Avatarshopnv");
}

void Dress(QVAvatar& avatar, const Look& look) {
    // Without body data the whole suit is skipped, its dances and animations included.
    if (!look.suit || !look.suit->BodyData) return;
    // The suit is shared with the registry and whoever handed it in: the kinds are noted in a copy.
    proto::SuitItem worn = *look.suit;
    ShopOutfit::SetShopResource(avatar, worn, look.customer);
    const auto& initDances = PlayerHooks::Get().initDanceAnimation;
    const ShopOutfit::Customer& owner = look.animationCustomer;
    // Dances go through a hook that may be unset; they are then left out, while the animations
    // below are still set up.
    if (look.suit->DanceData && initDances) initDances(avatar, *look.suit->DanceData, owner.account, owner.md5);
    if (look.suit->AnimateData)
        BaseAnimations::InitAnimation(avatar, *look.suit->AnimateData, owner.account, owner.md5);
}

/// Rises from `position` until a standard body is neither in the ground nor in anything else.
Vector3 FindFreeGround(Vector3 position, int32_t owner) {
    constexpr float kHeight = QVAvatar::HipHeight;
    constexpr Vector3 kHalfExtents{QVAvatar::AvatarRadius, kHeight / 2, QVAvatar::AvatarRadius};
    physics::World& world = QVEntityManager::GetPhysicsScene(owner);
    const physics::QueryFilter solid{LayerDefine::NoCollisionLayerMask1, physics::Triggers::Ignore};

    for (int attempt = 0; attempt < kPlacementTries; ++attempt) {
        // The ray starts 1.1 hip heights above the feet and is one hip height long, so it ends 0.1
        // above them. With a hip height of 1 and feet at 0, it runs from 1.1 to 0.1; a floor at
        // 0.5 lifts the feet to 0.6. The next ray ends at 0.7 and no longer meets that floor, so
        // the body box gets its turn.
        const Ray down{position + Vector3::Up() * (kGroundRayStart * kHeight), -Vector3::Up()};
        // The box begins one clearance above the feet, so the ground that they stand on doesn't
        // count as an obstacle.
        const physics::Box body{position + Vector3::Up() * (kHeight / 2 + kGroundClearance), kHalfExtents, {}};
        if (const std::optional<physics::Hit> ground = world.Raycast(down, kHeight, solid)) {
            position.y = ground->point.y + kGroundClearance;
        } else if (!world.Overlap(body, solid).empty()) {
            // Something solid overlaps the body but the ray found no surface, so the search moves
            // up a whole hip height and starts again.
            position.y += kHeight;
        } else {
            break;
        }
    }
    // Reached with a free spot or after 20 tries; in the latter case the last position is returned
    // untested. A position in mid-air stays as it is, since ground below the feet isn't looked
    // for.
    return position;
}

void Place(QVAvatar& avatar, Vector3 position, Quaternion rotation) {
    avatar.Transform.SetWorldPosition(FindFreeGround(position, avatar.owner));
    avatar.Transform.SetWorldRotation(rotation);
}

const QVAvatar* GetStarterAvatar(int32_t owner) {
    const QVStarterPlayers* root = QVStarterPlayers::Of(owner);
    if (!root) return nullptr;
    const QVEntity* avatar = root->FindChildOfClass(QVAvatarIndex);
    // An ordinary avatar goes before a platform avatar when the root holds both.
    return dynamic_cast<const QVAvatar*>(avatar ? avatar : root->FindChildOfClass(QVPlatformAvatarIndex));
}

// The name alone decides: a starter avatar with any other name is copied as it stands.
bool StandsForOwnCharacter(const QVAvatar& starter) {
    return starter.Name() == "PlatformAvatar" || starter.Name() == "平台自定义角色";
}

QVAvatar* Copy(const QVEntity& source) {
    return KeepIfAvatar(CoreFunction::Clone(source, nullptr, false));
}

/// The starter avatar's settings, alive at least.
void TakeHumanoid(const QVAvatar& starter, QVAvatar& avatar) {
    starter.Humanoid.Clone(avatar.Humanoid);
    // A starter with a maximum of 0 would give a character that can't live, so 1 is the least.
    avatar.Humanoid.MaxHealth.Set(std::max(starter.Humanoid.MaxHealth(), 1));
}

std::string NickNameOf(int32_t userId, const QVPlayer* player) {
    return player ? player->Player.NickName() : PlayerMgr::GetPlyerNickName(userId);
}

void Create(int32_t userId, Vector3 position, Quaternion rotation, const QVEntity* source, int32_t playerGuid,
            int32_t owner) {
    const bool isRealPlayer = userId != GameProcessService::kNoPlayer;
    const QVAvatar* starter = source ? nullptr : GetStarterAvatar(owner);
    // A given source makes the starter unnecessary, so the map needs one only when there is
    // nothing to copy.
    if (!source && !starter) return;
    const bool isOwnCharacter = starter && StandsForOwnCharacter(*starter);
    // A copy is made only for a player; the platform's own character is made for anyone, but only a player's is theirs.
    if (!isOwnCharacter && !isRealPlayer) return;
    // A copy keeps the clothes of its original: the empty look has no suit, so Dress does nothing
    // for it.
    const Look look = isOwnCharacter ? LookOf(userId) : Look();
    QVAvatar* avatar = isOwnCharacter ? MakeFromTemplate(look, owner) : Copy(source ? *source : *starter);
    if (!avatar) return;
    if (isRealPlayer) {
        // Only an avatar from a template needs the starter's settings; a copy of the starter
        // already has them.
        if (isOwnCharacter) TakeHumanoid(*starter, *avatar);
        // Applies to copies of the starter as well: a starter saved with health 0 gives a
        // character with 1. A copy of an explicit source keeps its own health.
        if (starter) avatar->Humanoid.Health.Set(std::max(starter->Humanoid.Health(), 1));
        GameProcessService::PostCreateMapPlayer(*avatar, userId, playerGuid);
    }

    Place(*avatar, position, rotation);
    PlayerMgr::SetPlayerEntityGuid(userId, avatar->GetGuid());
    // The player entity's nickname is preferred; if the guid finds none, the name comes from the
    // player registry by user id.
    avatar->SetName(NickNameOf(userId, QVEntityManager::GetQVEntityByGuid<QVPlayer>(playerGuid, owner)));
    Dress(*avatar, look);
    CoreFunction::SetParentWorkSpace(*avatar);
    // The avatar may be gone once it has entered the workspace. Then it gets no retargeting and no
    // event names it.
    if (avatar->IsDestroyed()) return;
    avatar->PlayerStateManager.AvatarStatusSwitch.Set(true);
    GameProcessService::RenewAvatarRetarget(*avatar);
    LuaCmdService::CallLuaEvent(owner, LuaCmdService::OnlyEventType, QVEventType::Lua_Event_CharacterAdded, playerGuid,
                                avatar->GetGuid());
}

}  // namespace

void GameProcessService::CreateMapPlayer(QVPlayer& player, Vector3 position, Quaternion rotation,
                                         const QVEntity* source) {
    Create(player.Player.PlayerUid(), position, rotation, source, player.GetGuid(), player.owner);
}

void GameProcessService::CreateMapPlayer(int32_t userId, Vector3 position, Quaternion rotation, int32_t nGuid,
                                         int32_t playerGuid, int32_t owner) {
    const QVEntity* source = nGuid == -1 ? nullptr : QVEntityManager::GetQVEntityByGuid(nGuid, owner);
    // A guid that finds nothing ends the call, so the starter avatar never takes the place of a
    // missing source.
    if (nGuid != -1 && !source) return;
    Create(userId, position, rotation, source, playerGuid, owner);
}

void GameProcessService::PostCreateMapPlayer(QVAvatar& avatar, int32_t userId, int32_t playerGuid) {
    avatar.PlayerCharacter.PlayerUid.Set(userId);
    avatar.PlayerCharacter.PlayerGuid.Set(playerGuid);
    avatar.IsCannotDestory = false;
    // The link goes both ways: the avatar holds the player's guid and the player holds the
    // avatar's, twice. If the player entity isn't found, only the avatar's side is set.
    if (QVPlayer* player = QVEntityManager::GetQVEntityByGuid<QVPlayer>(playerGuid, avatar.owner)) {
        player->Player.CharacterGuid.Set(avatar.GetGuid());
        player->Player.Avatar.Set(avatar.GetGuid());
    }
}

void GameProcessService::ClearAvatarRetarget(const QVEntity& avatar) {
    for (QVEntity* child : avatar.GetChildren()) {
        if (child->IsKindOf(QVAvatarRetargetIndex)) child->Destroy();
    }
}

void GameProcessService::RenewAvatarRetarget(const QVEntity& avatar) {
    AnimRetargetService::AvatarRetargetAdjustment(avatar.As<QVAvatar>());
}

QVAvatar* CoreFunction::GetAvatarEntity(proto::PlayerOutfitsInfo& info, int32_t owner) {
    Look look;
    // An outfit without a suit in use has no broad body.
    look.bodyType = info.CurUseSuit ? info.CurUseSuit->BodyMassType : 0;
    // The suit isn't put into the look, which serves here only to choose a template. The clothes
    // go on further down, without dances or animations.
    look.roleTemplate = TemplateOfShopItem(static_cast<int64_t>(info.ItemId));
    QVAvatar* avatar = MakeFromTemplate(look, owner);
    if (!avatar) return nullptr;
    avatar->SetName(info.Nickname);
    Place(*avatar, {}, {});
    // The items are asked for under the looked-up account alone: its key proves that user, not the one who looks.
    if (info.CurUseSuit) ShopOutfit::SetShopResource(*avatar, *info.CurUseSuit, {info.Account, ""});
    return avatar;
}

}  // namespace qv
