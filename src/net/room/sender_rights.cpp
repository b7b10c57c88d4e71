/*
 * Judges a sender's rights from the server's own records. Commanding an avatar falls back on the
 * right to report it, and that on simulating it.
 */
#include "net/room/sender_rights.h"

#include "core/object_model/object_hooks.h"
#include "core/object_model/placed/physics_sync_host.h"
#include "core/object_model/placed/scene_info.h"
#include "core/runtime/app_const.h"
#include "net/room/player_mgr.h"

namespace qv {
bool Simulates(int32_t sender, const QVSceneInfo& object) {
    const PhysicsSyncHost* host = ObjectHooks::Get().physicsSync;
    // An object owned by the server matches no sender, as only uids above the server's value pass.
    return host && sender > PhysicsSyncHost::kServerNetworkOwner && host->GetNetworkOwner(object) == sender;
}

bool MayReportAvatar(int32_t sender, const QVSceneInfo& avatar) {
    const Player* player = PlayerMgr::FindByUid(sender);
    return (player && player->EntityGuid == avatar.GetGuid()) || Simulates(sender, avatar);
}

bool MayCommandAvatar(int32_t sender, const QVSceneInfo& avatar) {
    const bool belongsToPlayer = avatar.IsPlayerAvatar() || PlayerMgr::FindByAvatar(avatar.GetGuid());
    return !belongsToPlayer || MayReportAvatar(sender, avatar);
}

bool IsMapAuthor(int32_t sender) {
    const Player* player = PlayerMgr::FindByUid(sender);
    // Two empty accounts would compare equal, so an empty one is refused first.
    return player && !player->Account.empty() && player->Account == AppConst().AuthorAccount;
}

}  // namespace qv
