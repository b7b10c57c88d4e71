/*
 * Looks players up by uid, in the room's records for the avatar's GUID and among the player
 * entities for the account.
 */
#include "characters/players/player_lookups.h"

#include "characters/avatar/avatar.h"
#include "characters/players/player.h"
#include "core/object_model/select_obj_service.h"
#include "net/room/player_mgr.h"

namespace qv::CoreFunction {

int32_t GetPlayerEntityGuid(int32_t playerUid) {
    const Player* player = PlayerMgr::FindByUid(playerUid);
    return player ? player->EntityGuid : -1;
}

std::string GetPlayerAccountId(int32_t playerUid) {
    // The list may hold entities that are not a QVPlayer, so the cast is tested before the uid is
    // compared.
    for (const QVEntity* entity : QVSelectObjService::GetAllPlayer()) {
        const auto* player = entity->As<QVPlayer>();
        if (player && player->Player.PlayerUid() == playerUid) return player->Player.Account();
    }
    return {};
}

QVHumanoidComponent* GetHumanoid(QVAvatar* avatar) {
    return avatar ? &avatar->Humanoid : nullptr;
}

}  // namespace qv::CoreFunction
