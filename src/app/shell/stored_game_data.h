#pragma once

#include <cstdint>
#include <string>

// What the player of a local game, or of the editor's test run, has saved.
namespace qv::CoreFunction {

/// Keeps what the main server knows of the player until the game's scripts ask for it. `sign` signs later saves.
void SetLocalPlayerEnterGameData(std::string account, std::string data, uint64_t rankParam, std::string sign);
/// Hands that to the server scripts. In the editor, asks the editor to do so.
void SetStudioJoinBattleRoomStoreData();

/// For the editor's test run: forgets the room's players and their stored data, and enters the signed-in user as
/// the one player, uid 1, without an outfit. Returns the GUID that the player's avatar is to have.
int32_t StudioCreatePlayer();

}  // namespace qv::CoreFunction
