#pragma once

#include <cstdint>

namespace qv {

/// How far the client has come in entering a room.
enum class NetWorkStatus : int32_t {
    ConnetRoomServer = 0,
    LoadMap = 1,
    LoadEntity = 2,
    LoadEntityEnd = 3,
    SCLoadEntityOver = 4,
    ScSyncProgressMsg = 5,
    CSPlayerLoadMapOver = 6,
    PlayerAdded = 7,
    PlayerScripts = 8,
};

/// Marks the steps of entering a room in the log, which is the only place where they show.
namespace NetworkUtility {

/// When the game world's scene starts.
void Initialize();
/// Scripts may pass any number.
void SetNetWorkStatus(NetWorkStatus status);

}  // namespace NetworkUtility
}  // namespace qv
