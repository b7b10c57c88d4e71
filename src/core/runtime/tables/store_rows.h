/*
 * Describes rows of plain data, filled by the Deserialize that QV_TABLE_ROW adds to each struct;
 * the order of names in that macro, not of the fields, decides which cell a field gets.
 */
#pragma once

#include "core/runtime/tables/row_reader.h"

// The store and the lists of maps.
namespace qv::config {

/// An outfit item.
struct shop3InfoConfig {
    int32_t ID = 0, scendMenu = 0;
    std::string part;
    std::string URL;  ///< The name of its avatar template, or "0".
    int32_t resourceID = 0;
    std::string officeBag;

    // Counting from 0, the cells read are 0, 2, 14, 15, 25 and 26, so a line needs at least 27
    // cells.
    QV_TABLE_ROW(shop3InfoConfig, ID, Skip{}, scendMenu, Skip{11}, part, URL, Skip{9}, resourceID, officeBag)
};

struct StoreBGInfoConfig {
    int32_t Id = 0;
    std::string ImagePath;

    QV_TABLE_ROW(StoreBGInfoConfig, Id, ImagePath)
};

struct StoreTogoInfoConfig {
    int32_t Id = 0;
    std::string ImagePath;

    QV_TABLE_ROW(StoreTogoInfoConfig, Id, ImagePath)
};

struct MapGameInfoConfig {
    int32_t Id = 0;
    std::string mapName, mapPath, mapImage;

    QV_TABLE_ROW(MapGameInfoConfig, Id, mapName, mapPath, mapImage)
};

struct MapInfoConfig {
    int32_t Id = 0;
    std::string mapName, mapPath, mapIamge;
    std::vector<std::string> mapType;
    std::string mapLanguage;

    QV_TABLE_ROW(MapInfoConfig, Id, mapName, mapPath, mapIamge, Skip{}, As(mapType, cell::CommaTexts), mapLanguage)
};

}  // namespace qv::config
