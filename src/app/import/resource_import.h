#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/import/upload_records.h"
#include "net/protocol/records/resource_file.h"

namespace qv {

/// The editor's uploads of imported files and entities to the file service, and the local backups of imported files.
/// Every stage runs on the main thread; an upload's state lives in its callbacks until its last answer.
namespace ResourceImport {

/// Progress of an upload, from 0 to 1, with the error that stopped it if one did.
using ProgressCallback = std::function<void(EImportError error, float progress)>;
using CompletionCallback = std::function<void(const LocalFileInfoPtr& resource)>;
using EntityCheck = std::function<void()>;
/// The resource id of an uploaded file; empty after a failure.
using IdCallback = std::function<void(const std::string& assetId)>;

/// The account's password digest, which the file and store services ask for.
std::string get_accmd5();

/// Uploads the parts of a resource at once and the resource itself after the last of them.
void UploadFile(const LocalFileInfoPtr& resource, ProgressCallback progress, EntityCheck entityCheck,
                CompletionCallback completion);
/// Makes the resource's record on the server unless it has one, and uploads it.
void RealUploadFile(const LocalFileInfoPtr& resource, ProgressCallback progress, EntityCheck entityCheck,
                    CompletionCallback completion);
/// Prepares the bytes of a resource whose record was made, uploads its union meshes and then the bytes.
void AfterFileCreate(const proto::F2C_Resp_CreateResource& created, const LocalFileInfoPtr& resource,
                     ProgressCallback progress, EntityCheck entityCheck, CompletionCallback completion);
/// Posts "mapinfo" and "uploadfile" to the file service's `path` and handles the answer.
void UploadBytes(const UploadInfo& info, Bytes bytes, const std::string& path, const LocalFileInfoPtr& resource,
                 ProgressCallback progress, EntityCheck entityCheck, CompletionCallback completion);
/// Uploads the resource's thumbnail; `onOver` hears (1, the answer's text), or (1, "") after a failure.
void UploadFileSnapShot(const LocalFileInfoPtr& resource, const std::string& resName,
                        std::function<void(float, const std::string&)> onOver);

/// Makes a mesh resource and uploads the file. Answers exactly once, with "qvid://" and its name or empty.
void UploadMeshToAssetServer(Bytes meshFile, IdCallback callback);
/// The same for a picture.
void UploadTexture2DToAssetService(Bytes image, IdCallback callback);

/// A model keeps the name under which it was uploaded.
void SaveUploadResultToEntity(QVEntity* entity, const std::string& fileName);
/// Every id in both worlds that equals the resource's local id becomes "qvid://" + its server name.
void _LocalAssetReplace(const LocalFileInfo& resource);
/// Gives a new resource's GUID to the entity and to each below it that has none.
void ResetEntityAllResourceGuid(QVEntity& entity, int64_t resGuid);

/// Runs a desktop tool to its end and gives what it wrote, its lines joined without separators; after an exit code
/// other than 0, what it wrote to its error output instead. The program and each argument are words of their own:
/// nothing passes through a shell. A tool that cannot be started is logged as an error and gives "".
std::string ProcessCommand(const std::string& program, const std::vector<std::string>& arguments);

/// The entities uploaded since the list was last cleared.
std::vector<Handle<QVEntity>>& EntityUploadList();
/// Forgets the entities uploaded so far, so that the next entity check looks at them again.
void ClearEntityUploadList();
/// The upload records of an entity tree: first the entity's own, whose asset type tells its kind, then one for each
/// local backup that the tree uses and that must go up before it. Entities in the upload list are skipped.
std::vector<LocalFileInfoPtr> CheckEntity(QVEntity& entity);

// Imports.

struct ImportResult {
    EImportError error = EImportError::None;
    /// Null after an error.
    LocalFileInfoPtr resource;
};

/// Detects, converts and backs up a creator's picture, sound or model. The record names the backup, not the file.
ImportResult ImportFile(const std::filesystem::path& file);
/// Converts a creator's file into a resource of `target` (Texture2D or AnimationClip) and backs it up; the record
/// is set only when the conversion succeeds. A file of another kind is a FileTypeError.
EImportError ConvertFile(const std::filesystem::path& file, EAssetType target, LocalFileInfoPtr& info);
/// The same for a file of whatever kind: a picture, a sound and a model are told by their bytes, and what is none of
/// them may still be an animation resource.
EImportError ConvertFile(const std::filesystem::path& file, LocalFileInfoPtr& info);
/// A mesh part under `parent` that shows an imported model, with an imported picture as its texture when one is given,
/// and the record that uploads the mesh, the picture and then the part. Nothing is made when either file fails.
ImportResult ImportMeshPart(const std::filesystem::path& file, const QVEntity& parent,
                            const std::optional<std::filesystem::path>& picture = std::nullopt);

// Local backups of imported files.

/// "assets/local/" in the data folder.
std::filesystem::path LocalFolder();
std::filesystem::path LocalIndexPath();
std::filesystem::path Local2ServerIndexPath();
/// Keeps a copy of an imported file's content and gives its id, "qvlocal://" + the backup's name. A content that was
/// backed up before keeps its first backup. Empty when it cannot be written.
std::string BackupsFile(ByteView content, EAssetType type, const std::string& extension);
/// After the upload of a "qvlocal://" id: forgets its backup and remembers the server's name for it.
void DeleteLocalFile(const std::string& assetId, const std::string& serverName);

}  // namespace ResourceImport
}  // namespace qv
