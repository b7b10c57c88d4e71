#pragma once

#include <string>

namespace qv {

/// What names the map of a game: its archive, the scene in it, the archive's digest, its GUID in decimal and its
/// author. A client is told it with its match, and a room that it serves takes it over whole.
struct PlayedMap {
    std::string MapFileName, MapName, MapMD5, MapGuid, MapAccount;
};

}  // namespace qv
