#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace qv {

class QVPlayer;
struct Player;

namespace QVPlayerService {

/// Makes the entity of a registered player, under `record.Guid`, with its copies of the map's starter interface and
/// scripts, its backpack and, unless the map says otherwise, its avatar. A room's client is told how far that has got.
/// Null when a script has removed the player meanwhile.
QVPlayer* CreatePlayer(const Player& record, int32_t owner, const std::optional<std::string>& userCode = {});

}  // namespace QVPlayerService
}  // namespace qv
