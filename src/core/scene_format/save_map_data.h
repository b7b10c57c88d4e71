/*
 * Carries one save's kind, names and ids as a plain value; a default one describes a local map, no
 * backup, with both ids -1.
 */
#pragma once

#include <cstdint>
#include <string>

namespace qv {

/// Describes one save of a map.
struct SaveMapData {
    enum class MapType : int32_t {
        upLoadPublishMap,
        downLoadPublishMap,
        localMap,
        tempMap,
        autoSaveMap,
        teamEditorMap,
        autoSaveTeamMap,
    };

    MapType mapType = MapType::localMap;
    bool backupSave = false;
    std::string MapName;
    std::string MapFileName;
    int64_t MapGuid = -1;
    int64_t MapRecid = -1;
};

}  // namespace qv
