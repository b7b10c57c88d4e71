#pragma once

#include "core/scene_format/enums/object_enums.h"
#include "core/scene_format/msgpack/record.h"

namespace qv {

// The entries of local index files. Their owners keep them as JSON, under these member names.

namespace ResourceImport {

/// One imported file: its name, kind and checksum.
struct FileInfo {
    OptionalString Name;
    int32_t assetType = 0;
    OptionalString Md5;

    QV_FIELDS(Name, assetType, Md5)
};

/// The files imported into the editor.
struct FileIndex {
    int32_t MaxId = 0;
    OptionalList<std::optional<FileInfo>> Files;

    QV_FIELDS(MaxId, Files)
};

}  // namespace ResourceImport

namespace ResourceLocal {

/// One resource of the library, with its file, its thumbnail and the shop item it came from.
struct TFileInfo {
    OptionalString ResourceName;
    OptionalString FileName;
    OptionalString ThumbName;
    int64_t ResGuid = 0;
    int64_t FileTimestamp = 0;
    EAssetType AssetType{};
    bool Invisible = false;
    int64_t GoodsID = 0;

    QV_FIELDS(ResourceName, FileName, ThumbName, ResGuid, FileTimestamp, AssetType, Invisible, GoodsID)
};

/// The editor's resource library.
struct TFileInfoList {
    OptionalList<TFileInfo> FileList;

    QV_FIELDS(FileList)
};

}  // namespace ResourceLocal

namespace StoreLocal {

/// One value of a local data store.
struct TStoreLocalInfo {
    OptionalString storeLocalTime;
    OptionalString storeLocalSign;
    uint64_t storeLocalRankParam = 0;
    OptionalString storeLocalData;

    QV_FIELDS(storeLocalTime, storeLocalSign, storeLocalRankParam, storeLocalData)
};

/// The same where it may be absent.
using TStoreLocalInfoCla = std::optional<TStoreLocalInfo>;

/// One user's value of a local data store.
struct TStoreLocalAccInfo {
    OptionalString userId;
    TStoreLocalInfoCla storeLocalInfoCla;

    QV_FIELDS(userId, storeLocalInfoCla)
};

/// Every user's value of a local data store.
struct TStoreLocalAccListInfo {
    OptionalList<std::optional<TStoreLocalAccInfo>> storeLocalInfo;

    QV_FIELDS(storeLocalInfo)
};

}  // namespace StoreLocal

}  // namespace qv
