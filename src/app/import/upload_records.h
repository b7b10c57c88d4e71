#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/object_model/entity.h"
#include "core/scene_format/enums/object_enums.h"
#include "engine/base/bytes.h"
#include "resources/import/import_error.h"

namespace qv {

struct LocalFileInfo;
using LocalFileInfoPtr = std::shared_ptr<LocalFileInfo>;

/// One resource being imported and uploaded, shared by every stage of its upload.
struct LocalFileInfo {
    std::string AccountId;
    /// The source file's name without its extension; the context of the resource on the server.
    std::string Desc;
    int64_t ResTags = 0;
    /// "qvlocal://" and the name of its backup; empty for a mesh part, whose parts carry their own.
    std::string Url;
    /// What the entity check found under an entity.
    std::vector<LocalFileInfoPtr> child;
    std::string FileMd5;
    bool IsShow = true;
    std::string OnlyObjectId = "0";
    std::string resId;
    EAssetType AssetType = EAssetType::None;
    /// The entity uploaded with it; null for a plain file.
    Handle<QVEntity> Entity;
    /// The resource's name, and after the upload the name of its file on the server.
    std::string Name;
    /// After the upload, the resource name that the server gave back.
    std::string ScriptName;
    /// The file whose bytes are uploaded.
    std::string FilePath;
    /// Its parts, uploaded before it: a mesh part's mesh and texture.
    std::vector<LocalFileInfoPtr> SelfInfos;
    /// The thumbnail sent after it; for a texture without a file, the picture itself.
    Bytes TextureByte;
    /// Given by the server when the resource is made; after the upload, the file's GUID.
    int64_t Resguid = 0;
    /// The entity was made for the upload alone and goes with it.
    bool IsTemp = false;
    /// The snapshot shows the entity itself in place of a copy.
    bool IsImport = false;
    bool IsRightImport = false;
    /// It uses resources of other creators.
    bool IsHaveOther = false;
};

/// One byte range of an uploaded image container: 0 the PNG, 1 DDS, 2 ETC and 3 PVR section.
struct FilePos {
    int32_t posId = 0;
    int64_t posStart = 0;
    int64_t posEnd = 0;
};

/// The form field "mapinfo" of an upload.
struct UploadInfo {
    std::string accountid;
    std::string accmd5;
    std::string resName;
    int64_t goodsguid = 0;
    /// 1 for a thumbnail.
    int32_t ftype = 0;
    /// Only for an image container.
    std::optional<std::vector<FilePos>> filePos;
    bool IsHave = false;
    int32_t HaveOther = 0;
    int64_t Resguid = 0;
    std::optional<std::string> ScriptName;
    /// 1 when the import uploads a mesh.
    int32_t Import = 0;

    /// Compact JSON, the members in the order above.
    std::string ToJson() const;
    /// The same without the digest's value, for the log.
    std::string ToLoggedJson() const;
};

/// The answer to an upload.
struct UploadInfoResult {
    int32_t errcode = 0;
    int64_t fileguid = 0;
    /// The file's name on the server.
    std::string fileName;
    std::string resName;
    int64_t size = 0;

    /// Throws DecodeError for text that is not such an answer.
    static UploadInfoResult Parse(std::string_view json);
};

/// The form field "searchinfo" of a search among the files.
struct SearchInfo {
    std::string accountid;
    std::string accmd5;
    std::string filename;
    int32_t fsubtype = 0;
    int64_t Timestamp = -1;

    std::string ToJson() const;
    std::string ToLoggedJson() const;
};

/// The index of imported files' backups in "assets/LocalIndex". Not the index of the download cache.
namespace LocalBackup {

struct FileInfo {
    /// The backup's name in "assets/local/", whose asset id is "qvlocal://" + Name.
    std::string Name;
    int32_t assetType = 0;
    std::string Md5;
};

struct FileIndex {
    /// Counts the entries ever added.
    int32_t MaxId = 0;
    std::vector<FileInfo> Files;
};

/// Missing or damaged reads as empty; damage is logged.
FileIndex Read(const std::filesystem::path& file);
bool Write(const std::filesystem::path& file, const FileIndex& index);

}  // namespace LocalBackup

}  // namespace qv
