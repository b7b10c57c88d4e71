#pragma once

#include <cstdint>

#include "engine/math/quaternion.h"

namespace qv {

namespace proto {
struct PlayerOutfitsInfo;
}

class QVAvatar;
class QVEntity;
class QVPlayer;

namespace GameProcessService {

/// Makes the player's avatar, stands it on free ground at or above `position`, and tells scripts. It is a copy of
/// `source` or, without one, of the map's starter avatar; where that stands for each player's own character, it is made
/// from a template and wears the player's outfit. Nothing happens in a map without a starter avatar.
void CreateMapPlayer(QVPlayer& player, Vector3 position, Quaternion rotation, const QVEntity* source);

/// The user id of no player.
constexpr int32_t kNoPlayer = -1;

/// The same for the player `userId`, whose player entity is `playerGuid`, in world `owner`; `nGuid` names the entity
/// to copy, or is -1 for the starter avatar. For kNoPlayer only the platform's own character is made, and it is
/// nobody's: it keeps its template's settings and is linked to no player entity.
void CreateMapPlayer(int32_t userId, Vector3 position, Quaternion rotation, int32_t nGuid, int32_t playerGuid,
                     int32_t owner);

/// Makes the avatar the character of that player, and lets it be destroyed.
void PostCreateMapPlayer(QVAvatar& avatar, int32_t userId, int32_t playerGuid);

/// Destroys the avatar's retargeting children.
void ClearAvatarRetarget(const QVEntity& avatar);
/// Replaces them by a new one.
void RenewAvatarRetarget(const QVEntity& avatar);

}  // namespace GameProcessService

namespace CoreFunction {

/// An avatar of no player, without a parent, in that outfit, on free ground at the origin. Null without its template.
/// The items of the outfit keep the kinds they were worn as.
QVAvatar* GetAvatarEntity(proto::PlayerOutfitsInfo& info, int32_t owner);

}  // namespace CoreFunction
}  // namespace qv
