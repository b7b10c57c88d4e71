#pragma once

#include <cstdint>
#include <string>

namespace qv::CoreFunction {

/// Ends a game: destroys the entities of both worlds, whichever is named, and resets every service that holds something
/// of them. A step that fails is logged, and the others still run. The worlds in a game leave it by SessionLifecycle
/// around this.
void DestoryGameAllEntity(int32_t owner);

/// Whether a local game of that map has saved anything.
bool IsExistStoreLocalFile(const std::string& mapGuid);
/// Hands what the player has saved in local games of that map to the Lua modules, which upload it. Throws DecodeError
/// if there is something to upload and the GUID is no number.
void ReadStoreLocalUpLoad(const std::string& mapGuid);

}  // namespace qv::CoreFunction
