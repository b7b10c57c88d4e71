#pragma once

#include <string>

#include "core/scene_format/enums/object_enums.h"

namespace qv {

/// Where the bytes of one asset id come from. With neither flag set and a path, they are built-in content.
struct FileInfoDetail {
    std::string DetailAssetId;                      ///< The id as it was asked for.
    EAssetType DetailAssetType = EAssetType::None;  ///< The type that it was first asked for as.
    std::string DetailId;             ///< The id without its scheme, or its server name. Empty for an unusable id.
    bool DetailIsLocal = false;       ///< The path is a file on this device.
    bool DetailIsServer = false;      ///< The path is a URL.
    bool DetailIsSourceFile = false;  ///< A plain picture or text, not a resource file.
    bool DetailIsAB = false;          ///< A built-in texture in a bundle.
    std::string DetailFilePath;
};

}  // namespace qv
