#pragma once

#include <cstdint>
#include <string>

namespace qv {
class QVAvatar;
class QVHumanoidComponent;
}  // namespace qv

namespace qv::CoreFunction {

/// The avatar of a player in the room; -1 for a stranger or before the avatar is made.
int32_t GetPlayerEntityGuid(int32_t playerUid);

/// The account of the first player entity, of either world, that stands for that uid; empty for none.
std::string GetPlayerAccountId(int32_t playerUid);

/// The avatar's humanoid component; null for no avatar.
QVHumanoidComponent* GetHumanoid(QVAvatar* avatar);

}  // namespace qv::CoreFunction
