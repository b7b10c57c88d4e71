#include "app/import/resource_import.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>

#include "app/import/resource_local.h"
#include "app/import/resource_queries.h"
#include "app/import/take_snapshot.h"
#include "characters/appearance/cloth_helper.h"
#include "characters/avatar/outfit/garments.h"
#include "core/helpers/digest.h"
#include "core/helpers/native_process.h"
#include "core/object_model/component.h"
#include "core/object_model/entity_class.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/event_service.h"
#include "core/object_model/properties/component_schema.h"
#include "core/object_model/serialization/entity_serializer.h"
#include "core/runtime/app_const.h"
#include "core/runtime/log_service.h"
#include "core/scene_format/scene_file_hooks.h"
#include "engine/base/decode_error.h"
#include "engine/io/files.h"
#include "engine/io/folders.h"
#include "engine/render/renderer.h"
#include "net/protocol/schema.h"
#include "net/web/endpoints/files.h"
#include "net/web/http_url.h"
#include "resources/formats/binary_reader.h"
#include "resources/import/file_import.h"
#include "resources/import/image_compressed.h"
#include "resources/import/image_pipeline.h"
#include "resources/store/asset_locator.h"
#include "resources/store/entity_resources.h"
#include "resources/store/game_resource_manager.h"
#include "resources/store/index_files.h"
#include "world/materials/texture_component.h"
#include "world/modelling/union_mesh_service.h"
#include "world/modelling/union_mesh_upload.h"
#include "world/parts/containers/model.h"
#include "world/parts/meshes/mesh_part.h"

namespace qv::ResourceImport {
namespace {

using namespace proto;

constexpr const char* kUploadPath = "file/upload";
constexpr std::string_view kLocalScheme = "qvlocal://";
// The number of the tag bit that marks a script's code as present; bit 3 is the value 8 in the
// tag.
constexpr int kLuaCodeKey = 3;
// The `ftype` of a thumbnail's upload; the resource itself goes up with 0.
constexpr int32_t kThumbnail = 1;

/// Progress shared by the parts of one resource.
struct PartsProgress {
    // The shares of the finished parts added up, from 0 to just below 1.
    float process = 0;
    // The parts and the resource itself, which goes up after them.
    int32_t cnt = 1;
    int32_t uploadNum = 0;
};

/// Marks the code of every script under an entity as present while it lives, so that the entity data written then
/// carries it; marks that were set before stay set.
class ScriptCodeMarks {
public:
    explicit ScriptCodeMarks(QVEntity& entity) {
        std::vector<QVEntity*> entities = entity.GetDescendants();
        entities.insert(entities.begin(), &entity);
        for (QVEntity* each : entities) {
            QVComponent* script = each->FindComponent(LuaScriptComponentIndex);
            // The shift is done before the mask, so a tag of 8 gives 1. Such a script is not noted
            // in `marked_`, and the destructor therefore leaves its mark in place.
            if (!script || (script->Tag() >> kLuaCodeKey & 1)) continue;
            script->SetPropertyTag(kLuaCodeKey);
            marked_.push_back(script);
        }
    }
    // The components are held by plain pointers and must outlive this object. It is meant for one
    // stretch of code that writes at once, not for a wait on the network.
    ~ScriptCodeMarks() {
        for (QVComponent* script : marked_) script->DelPropertyTag(kLuaCodeKey);
    }
    ScriptCodeMarks(const ScriptCodeMarks&) = delete;
    ScriptCodeMarks& operator=(const ScriptCodeMarks&) = delete;

private:
    std::vector<QVComponent*> marked_;
};

Bytes WriteWithScripts(QVEntity& entity, EAssetType type) {
    // The marks last until the returned bytes have been built, since locals are destroyed after
    // the return value is made.
    const ScriptCodeMarks marks(entity);
    QVEntity* const entities[] = {&entity};
    return WriteEntityData(entities, type);
}

int64_t Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Ends an upload for the listener, if there is one. Refusals by the service and a vanished entity
// are reported with this same error.
void Fail(const ProgressCallback& progress) {
    if (progress) progress(EImportError::UploadFailedByNet, 0);
}

bool IsPictureFile(ByteView bytes) {
    constexpr uint8_t kPng[] = {0x89, 'P', 'N', 'G'};
    constexpr uint8_t kJpeg[] = {0xFF, 0xD8};
    const auto startsWith = [&](std::span<const uint8_t> magic) {
        // The length is compared first, so that a file shorter than the signature is not read past
        // its end.
        return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
    };
    return startsWith(kPng) || startsWith(kJpeg);
}

/// The bytes of a file resource and, for a picture, the container that goes up in its place with its sections. None
/// when the file cannot be read.
std::optional<Bytes> FileBytes(const LocalFileInfo& resource, UploadInfo& info) {
    // A picture held in memory goes up as it is, without a list of sections.
    if (resource.AssetType == EAssetType::Texture2D && resource.FilePath.empty()) return resource.TextureByte;
    std::optional<Bytes> bytes = ReadFile(resource.FilePath);
    if (!bytes || resource.AssetType != EAssetType::Texture2D) return bytes;
    try {
        // A picture is kept locally as the section of its own file, and uploaded with its GPU encodings.
        if (ImageCompressed::ifStartWithHeader(*bytes)) {
            // The reads must follow the order of the stored section: a text, a 16-bit number, the
            // image type, the length and then that many bytes. The first two are read just to move
            // the reader on.
            BinaryReaderEx reader(*bytes);
            static_cast<void>(reader.ReadString());
            reader.Read<int16_t>();
            if (reader.Read<LoadImgType>() != LoadImgType::png) throw DecodeError("the backup is no picture");
            // The view points into the very buffer that the next line replaces. That works because
            // the new container is complete before the assignment releases the old bytes.
            const ByteView payload = reader.ReadBytes(reader.Read<int32_t>());
            bytes = ImageCompressed::EncodeImgStream(payload);
        } else if (IsPictureFile(*bytes)) {
            bytes = ImageCompressed::EncodeImgStream(*bytes);
        }
        // Decodes what will really be sent, so that the extents are offsets into the uploaded
        // bytes. A file that is neither a local section nor a PNG or JPEG must be a container
        // already, or this throws.
        const ImgDataInfo container = ImageCompressed::DecodeImgStream(*bytes, ImgBuffType::all);
        // The upload numbers the sections otherwise than the container's header does.
        constexpr std::pair<ImgBuffType, int32_t> kPositions[] = {
            {ImgBuffType::png, 0}, {ImgBuffType::dds, 1}, {ImgBuffType::etc, 2}, {ImgBuffType::pvr, 3}};
        info.filePos.emplace();
        for (const auto& [type, posId] : kPositions) {
            const ImgDataInfo::Extent& extent = container.sections[static_cast<size_t>(type)];
            // A section that the container lacks gets no entry. With only the png and pvr sections
            // present, the list holds positions 0 and 3.
            if (extent.IsPresent()) info.filePos->push_back({posId, extent.start, extent.end});
        }
    } catch (const DecodeError& error) {
        LogService::LogError("{0} is neither a picture nor an image container: {1}", resource.FilePath, error.what());
        return std::nullopt;
    }
    return bytes;
}

void CreateAndUpload(EAssetType type, Bytes bytes, IdCallback callback) {
    C2F_Req_CreateResource asked{.resName = "", .fType = static_cast<int32_t>(type), .resTags = 0, .isShow = false};
    ShopResImport::FileCreate(std::move(asked), [type, bytes = std::move(bytes),
                                                 callback](const F2C_Resp_CreateResource& made) {
        if (made.errCode != FileErrorCode::Ok) {
            LogService::LogError("{0}", NameOf(made.errCode));
            // The caller waits for one answer, also after a refusal.
            if (callback) callback("");
            return;
        }
        const UploadInfo info{.accountid = AppConst().UserId, .accmd5 = get_accmd5(), .Resguid = made.resGuid};
        LogService::Log("{0}", info.ToLoggedJson());
        HttpRequest request = HttpRequest::PostForm(
            HttpUrl::GetUrlByTypeAndName(ShopResImport::kFile, kUploadPath),
            {HttpFormPart::Text("mapinfo", info.ToJson()), HttpFormPart::File("uploadfile", bytes)});
        ShopResImport::ShowToken(request);
        GameResourceManager::Instance().WebDelay(std::move(request), [callback, type](const HttpResponse& response) {
            UploadInfoResult result;
            try {
                // A failed transfer, an unreadable answer and an error code inside a readable
                // answer all become a DecodeError, so that one handler logs them and gives the
                // empty answer.
                if (!response.IsOk()) throw DecodeError(response.error);
                result = UploadInfoResult::Parse(response.Text());
                if (result.errcode != 0) throw DecodeError(fmt::format("error code {}", result.errcode));
            } catch (const DecodeError& error) {
                LogService::LogError("上传失败 {0}", error.what());
                if (callback) callback("");
                return;
            }
            if (type == EAssetType::Texture2D) {
                LogService::Log("上传成功：guid={0} name={1}", result.fileguid, result.fileName);
            } else {
                LogService::Log("{0} {1}", result.fileguid, result.fileName);
            }
            if (callback) callback("qvid://" + result.fileName);
        });
    });
}

/// The union meshes of a model are uploaded one by one; its own bytes follow the last of them.
struct UnionUpload {
    /// GUID and text of each mesh that the store holds; the others are uploaded already.
    std::vector<std::pair<std::string, std::string>> meshes;
    // How many meshes have been answered with an id. The answers may come in any order, so the
    // last is found by counting.
    size_t uploaded = 0;
    // Set by the first failure; the answers that follow are ignored.
    bool failed = false;
};

std::shared_ptr<UnionUpload> CarriedMeshes(QVEntity& entity) {
    auto upload = std::make_shared<UnionUpload>();
    for (const auto& [guid, text] : UnionMeshService::OnEntityPreUpLoad(entity)) {
        if (text) upload->meshes.emplace_back(guid, *text);
    }
    return upload;
}

// Needs at least one mesh, because the model's own bytes are sent from the answer to the last one
// and an empty list would start nothing. The shared `upload` is kept alive by the answers that are
// still awaited.
void UploadUnionMeshes(const std::shared_ptr<UnionUpload>& upload, const UploadInfo& info,
                       const LocalFileInfoPtr& resource, const ProgressCallback& progress,
                       const EntityCheck& entityCheck, const CompletionCallback& completion) {
    for (const auto& [guid, text] : upload->meshes) {
        // Stays empty when the text cannot be turned into a mesh file, which is taken as a failed
        // upload below.
        Bytes file;
        try {
            file = QVEntitySerializer::UnionMeshFile(text);
        } catch (const DecodeError& error) {
            LogService::LogError("the union mesh {0} cannot be uploaded: {1}", guid, error.what());
        }
        const auto answer = [upload, guid, info, resource, progress, entityCheck, completion](const std::string& id) {
            // Keeps the listener from hearing of a failure more than once, and the model from
            // being sent after one.
            if (upload->failed) return;
            if (id.empty()) {
                // One mesh that is not uploaded ends the upload of its model, which would otherwise wait for ever.
                upload->failed = true;
                return Fail(progress);
            }
            // The store gives up the mesh and the event announces the id that replaces its guid.
            // Both come before the count below, so that they are done for each mesh by the time
            // the model is written.
            UnionMeshService::TryInitMeshDatas().Remove(guid);
            QVEventService::SendIn(NONE_OWNER, EventTypeUnionMeshResetGuid, UnionMeshResetGuidParams{guid, id});
            // With three meshes the first two answers return here and the third goes on to the
            // model.
            if (++upload->uploaded < upload->meshes.size()) return;
            // The entity is looked up again because it may have been destroyed during the uploads.
            QVEntity* entity = resource->Entity.Get();
            if (!entity) return Fail(progress);
            // The marks that AfterFileCreate set on the scripts are gone by the time an answer
            // arrives, so the entity is written under new ones.
            UploadBytes(info, WriteWithScripts(*entity, resource->AssetType), kUploadPath, resource, progress,
                        entityCheck, completion);
        };
        if (file.empty()) {
            // Uses the same path as a failed upload, so that the listener hears of it in the same
            // way.
            answer("");
        } else {
            UploadMeshToAssetServer(std::move(file), answer);
        }
    }
}

// The names cross over: the record's `resourceName` is the file name that the service gave, while
// its `fileName` is the service's `resName`. The thumbnail's name is empty until its own upload
// has been answered.
FileBaseInfo LibraryRecord(const LocalFileInfo& resource, const UploadInfoResult& result) {
    return {.resGuid = result.fileguid,
            .resourceName = result.fileName,
            .fileName = result.resName,
            .state = FileStatus::UnCheck,
            .thumbName = "",
            .fileTimestamp = Now(),
            .resType = static_cast<ResourceType>(resource.AssetType),
            .isShow = 1};
}

/// The last stage of an upload: the thumbnail, if any, has been answered.
void FinishWithThumbnail(float progress, const std::string& answer, FileBaseInfo record,
                         const LocalFileInfoPtr& resource, const ProgressCallback& onProgress,
                         const CompletionCallback& completion) {
    // The resource is already on the server here, so a missing or unreadable thumbnail answer
    // leaves `thumbName` empty and the upload still ends as a success.
    if (progress >= 1 && !answer.empty()) {
        try {
            record.thumbName = UploadInfoResult::Parse(answer).fileName;
        } catch (const DecodeError& error) {
            LogService::LogError("a thumbnail's answer does not read: {0}", error.what());
        }
    }
    // Called before a temporary entity is destroyed, so that the listener still finds it through
    // the resource.
    if (completion) completion(resource);
    ResourceLocal::DeleteResource(record.resGuid);
    ResourceLocal::DownloadResource(resource->AssetType, EAssetBelong::Local, record);
    // An entity made just for the upload has served its purpose. The handle is cleared so that the
    // resource no longer refers to it.
    if (resource->IsTemp) {
        if (QVEntity* entity = resource->Entity.Get()) entity->Destroy();
        resource->Entity = {};
    }
    // The upload itself filled the first half, so the thumbnail's share is mapped to the second: 0
    // gives 0.5 and 1 gives 1.
    if (onProgress) onProgress(EImportError::None, progress * 0.5f + 0.5f);
}

// Looks below the entity and not at the entity itself.
bool HasMeshPart(const QVEntity& entity) {
    return std::ranges::any_of(entity.GetDescendants(), [](const QVEntity* below) { return below->As<QVMeshPart>(); });
}

void ReplaceIn(QVComponent& component, const std::string& from, const std::string& to) {
    for (const PropertyInfo& property : component.GetSchema().properties) {
        // A row is read and written through its accessors or, when it has none, as the field that it names.
        const bool readable = property.getter || property.fieldOffset,
                   writable = property.setter || property.fieldOffset;
        if (!readable || !writable || property.type->kind != ValueKind::String) continue;
        const PropertyValue value = property.GetValue(component);
        // The whole text must equal the old id; a longer text that merely contains it stays as it
        // is.
        if (const auto* text = std::get_if<std::string>(&value); text && *text == from) {
            property.SetValue(component, PropertyValue(to));
        }
    }
}

}  // namespace

std::string get_accmd5() {
    return ShopResImport::AccountDigest();
}

// Uploads a resource, and first its parts if it has some. The parts are started together without
// waiting for one another, and the one that finishes last starts the resource itself, whose data
// then names the uploaded parts.
void UploadFile(const LocalFileInfoPtr& resource, ProgressCallback progress, EntityCheck entityCheck,
                CompletionCallback completion) {
    if (resource->SelfInfos.empty()) {
        return RealUploadFile(resource, std::move(progress), std::move(entityCheck), std::move(completion));
    }
    const auto state = std::make_shared<PartsProgress>();
    // For a mesh and a texture this is 3. Each finished part adds a third, so the resource starts
    // at about 0.67, and its own 0.5 is shown as about 0.83.
    state->cnt = static_cast<int32_t>(resource->SelfInfos.size()) + 1;
    const auto ownProgress = [state, progress](EImportError error, float f) {
        // The end is reported as exactly 1, because the sum of rounded shares might fall just
        // short and listeners compare with 1.
        if (progress) progress(error, f >= 1 ? 1.0f : state->process + f / static_cast<float>(state->cnt));
    };
    for (const LocalFileInfoPtr& part : resource->SelfInfos) {
        // A part goes up under the name and description of the whole, whatever its own file was
        // called.
        part->Name = resource->Name;
        part->Desc = resource->Desc;
        const auto partProgress = [state, progress, ownProgress, resource, part, completion](EImportError error,
                                                                                             float f) {
            const auto count = static_cast<float>(state->cnt);
            if (progress) progress(error, state->process + f / count);
            // A part that failed or is still under way is not counted. One failed part therefore
            // keeps `uploadNum` below its goal, and the resource itself is not sent.
            if (error != EImportError::None || f < 1) return;
            state->process += 1 / count;
            ++state->uploadNum;
            QVEntity* entity = resource->Entity.Get();
            if (resource->AssetType == EAssetType::MeshPart && entity) {
                // By now UploadBytes has put the name given by the service into `part->Name`,
                // replacing the one set above. The id goes into the entity before the last part
                // starts the upload that writes it.
                const std::string id = "qvid://" + part->Name;
                if (auto* meshPart = dynamic_cast<QVMeshPart*>(entity);
                    meshPart && part->AssetType == EAssetType::Mesh) {
                    meshPart->FileMesh.MeshId.Set(id);
                } else if (auto* textured = dynamic_cast<QVTextureComponentListener*>(entity);
                           textured && part->AssetType == EAssetType::Texture2D) {
                    textured->GetTexture().TextureId.Set(id);
                }
            }
            // With two parts `cnt` is 3, so the first finish gives 2 and waits, and the second
            // gives 3 and goes on.
            if (state->uploadNum + 1 >= state->cnt) RealUploadFile(resource, ownProgress, nullptr, completion);
        };
        RealUploadFile(part, partProgress, nullptr, completion);
    }
}

void RealUploadFile(const LocalFileInfoPtr& resource, ProgressCallback progress, EntityCheck,
                    CompletionCallback completion) {
    // A resource that already has a guid has its record on the service. An answer is put together
    // from what is known and takes the same way as a real one, so that a repeated upload makes no
    // second record.
    if (resource->Resguid != 0) {
        const F2C_Resp_CreateResource made{.resName = resource->Name, .resGuid = resource->Resguid};
        return AfterFileCreate(made, resource, std::move(progress), nullptr, std::move(completion));
    }
    C2F_Req_CreateResource asked{.resName = resource->Name,
                                 .fileContext = resource->Desc,
                                 .fType = static_cast<int32_t>(resource->AssetType),
                                 .resTags = resource->ResTags,
                                 .isShow = resource->IsShow,
                                 .haveOther = resource->IsHaveOther ? 1 : 0};
    ShopResImport::FileCreate(std::move(asked), [resource, progress, completion](const F2C_Resp_CreateResource& made) {
        AfterFileCreate(made, resource, progress, nullptr, completion);
    });
}

void AfterFileCreate(const F2C_Resp_CreateResource& created, const LocalFileInfoPtr& resource,
                     ProgressCallback progress, EntityCheck entityCheck, CompletionCallback completion) {
    if (created.errCode != FileErrorCode::Ok) {
        // A refused record changes nothing: the scene keeps its ids and the backup stays.
        LogService::LogError("the file service refused to make {0}: {1}", resource->Name, NameOf(created.errCode));
        return Fail(progress);
    }
    // Kept before the bytes go up: if that upload fails, the next try finds the guid and uses the
    // same record.
    resource->Resguid = created.resGuid;
    UploadInfo info{.accountid = AppConst().UserId,
                    .accmd5 = get_accmd5(),
                    .resName = resource->Name,
                    .ftype = 0,
                    .IsHave = resource->IsHaveOther,
                    .HaveOther = resource->IsHaveOther ? 1 : 0,
                    .Resguid = resource->Resguid,
                    .ScriptName = resource->Name,
                    .Import = resource->AssetType == EAssetType::Mesh ? 1 : 0};

    QVEntity* entity = resource->Entity.Get();
    if (!entity) {
        // Also fills `info.filePos` for pictures, so it has to run before `info` is sent.
        std::optional<Bytes> bytes = FileBytes(*resource, info);
        if (!bytes) {
            LogService::LogError("cannot read {0} for its upload", resource->FilePath);
            if (progress) progress(EImportError::NoFileError, 0);
            return;
        }
        return UploadBytes(info, std::move(*bytes), kUploadPath, resource, std::move(progress), std::move(entityCheck),
                           std::move(completion));
    }
    // A garment made from an imported picture goes up with the meshes of its class, which show that picture.
    if (entity->As<QVGarment>() && !HasMeshPart(*entity)) static_cast<void>(ClothHelper::CreateCloth(*entity));
    // Covers the branch that writes the entity below in this same call. The branch with union
    // meshes writes later and sets marks of its own.
    const ScriptCodeMarks marks(*entity);
    const std::shared_ptr<UnionUpload> upload = CarriedMeshes(*entity);
    // Runs before the entity is written, so that the data contains the guids.
    ResetEntityAllResourceGuid(*entity, resource->Resguid);
    if (upload->meshes.empty()) {
        QVEntity* const entities[] = {entity};
        Bytes bytes = WriteEntityData(entities, resource->AssetType);
        CollectDependGuid(resource);
        return UploadBytes(info, std::move(bytes), kUploadPath, resource, std::move(progress), std::move(entityCheck),
                           std::move(completion));
    }
    CollectDependGuid(resource);
    UploadUnionMeshes(upload, info, resource, progress, entityCheck, completion);
}

// Posts the description and the bytes as one form and handles the answer. Nothing in the scene or
// in the backup changes until the answer has been read and its error code is 0.
void UploadBytes(const UploadInfo& info, Bytes bytes, const std::string& path, const LocalFileInfoPtr& resource,
                 ProgressCallback progress, EntityCheck entityCheck, CompletionCallback completion) {
    const std::string url = HttpUrl::GetUrlByTypeAndName(ShopResImport::kFile, path);
    LogService::Log("{0} {1}", url, info.ToLoggedJson());
    HttpRequest request = HttpRequest::PostForm(
        url, {HttpFormPart::Text("mapinfo", info.ToJson()), HttpFormPart::File("uploadfile", std::move(bytes))});
    ShopResImport::ShowToken(request);
    GameResourceManager::Instance().WebDelay(
        std::move(request), [resource, progress, entityCheck, completion](const HttpResponse& response) {
            UploadInfoResult result;
            try {
                if (!response.IsOk()) throw DecodeError(response.error);
                result = UploadInfoResult::Parse(response.Text());
            } catch (const DecodeError& error) {
                LogService::LogError("the upload of {0} failed: {1}", resource->Name, error.what());
                return Fail(progress);
            }
            if (result.errcode != 0) {
                // A refused upload keeps the scene's ids and the local backup as they were.
                LogService::LogError("the file service refused the upload of {0}: error code {1}", resource->Name,
                                     result.errcode);
                return Fail(progress);
            }
            // From here on the resource carries what the service assigned. `Name` is now the
            // server's file name, on which the replacement of ids, the thumbnail and the deletion
            // of the backup below depend.
            resource->Resguid = result.fileguid;
            resource->Name = result.fileName;
            resource->ScriptName = result.resName;
            SaveUploadResultToEntity(resource->Entity.Get(), result.fileName);
            // Needs the new `Name` and the old `Url`, and must come before the backup is deleted,
            // since entities would otherwise still name a file that is gone.
            if (resource->Url.starts_with(kLocalScheme)) _LocalAssetReplace(*resource);
            // CheckEntity skips the entities in this list, so the same entity is not collected
            // again until the list is cleared.
            if (resource->Entity) EntityUploadList().push_back(resource->Entity);
            const FileBaseInfo record = LibraryRecord(*resource, result);
            LogService::Log("Resource{0}", response.Text());
            // The library entry, the thumbnail, the completion call and the deletion of the backup
            // all depend on there being a progress callback. A caller that needs these has to pass
            // one, even if it does nothing.
            if (progress) {
                if (!resource->TextureByte.empty()) {
                    // Half is reported while the thumbnail is still to come. As this is below 1,
                    // UploadFile does not yet count a part as finished.
                    progress(EImportError::None, 0.5f);
                    UploadFileSnapShot(resource, resource->Name,
                                       [record, resource, progress, completion](float f, const std::string& answer) {
                                           FinishWithThumbnail(f, answer, record, resource, progress, completion);
                                       });
                } else {
                    ResourceLocal::DownloadResource(resource->AssetType, EAssetBelong::Local, record);
                    // Without a thumbnail the resource ends here. For a part this call may start
                    // the upload of the whole resource before the backup is removed, which does no
                    // harm because the part's bytes have been accepted.
                    progress(EImportError::None, 1);
                    if (completion) completion(resource);
                    DeleteLocalFile(resource->Url, resource->Name);
                }
            }
            if (entityCheck) entityCheck();
        });
}

// Sends `TextureByte` as the thumbnail under the guid of the uploaded resource. `onOver` is called
// once the request ends, with a progress of 1 in both cases; the text is empty when the transfer
// failed.
void UploadFileSnapShot(const LocalFileInfoPtr& resource, const std::string& resName,
                        std::function<void(float, const std::string&)> onOver) {
    const UploadInfo info{.accountid = AppConst().UserId,
                          .accmd5 = get_accmd5(),
                          .resName = resName,
                          .ftype = kThumbnail,
                          .Resguid = resource->Resguid};
    HttpRequest request = HttpRequest::PostForm(
        HttpUrl::GetUrlByTypeAndName(ShopResImport::kFile, kUploadPath),
        {HttpFormPart::Text("mapinfo", info.ToJson()), HttpFormPart::File("uploadfile", resource->TextureByte)});
    ShopResImport::ShowToken(request);
    GameResourceManager::Instance().WebDelay(
        std::move(request), [resource, resName, onOver = std::move(onOver)](const HttpResponse& response) {
            // Returns before the deletion, so the local backup stays when the thumbnail did not
            // get through.
            if (!response.IsOk()) return onOver(1, "");
            DeleteLocalFile(resource->Url, resName);
            LogService::Log("Thumb: {0}", response.Text());
            onOver(1, std::string(response.Text()));
        });
}

void UploadMeshToAssetServer(Bytes meshFile, IdCallback callback) {
    CreateAndUpload(EAssetType::Mesh, std::move(meshFile), std::move(callback));
}

void UploadTexture2DToAssetService(Bytes image, IdCallback callback) {
    CreateAndUpload(EAssetType::Texture2D, std::move(image), std::move(callback));
}

void SaveUploadResultToEntity(QVEntity* entity, const std::string& fileName) {
    // The cast gives null for a null entity as well as for one that is no model, so file resources
    // pass through without effect.
    if (auto* model = dynamic_cast<QVModel*>(entity)) model->UploadedAssetId = fileName;
}

void _LocalAssetReplace(const LocalFileInfo& resource) {
    const std::string replacement = "qvid://" + resource.Name;
    for (const int32_t owner : {CLIENT_OWNER, SERVER_OWNER}) {
        for (const auto& [guid, entity] : QVEntityManager::GetAllQVEntity(owner)) {
            for (QVComponent* component : entity->QvComponents()) ReplaceIn(*component, resource.Url, replacement);
        }
    }
}

namespace {

/// Both ends of a pipe, closed with it, and by no process that this one starts unless handed to it.
class Pipe {
public:
    Pipe() {
        // After a failure both ends are -1, which IsOpen reports and the destructor passes over.
        if (pipe2(ends_.data(), O_CLOEXEC) != 0) ends_ = {-1, -1};
    }
    ~Pipe() {
        CloseRead();
        CloseWrite();
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    bool IsOpen() const { return ends_[0] >= 0 && ends_[1] >= 0; }
    int Read() const { return ends_[0]; }
    int Write() const { return ends_[1]; }
    void CloseRead() { Close(ends_[0]); }
    void CloseWrite() { Close(ends_[1]); }

private:
    // The end is set to -1 through the reference, so a second call does nothing. The destructor
    // runs after ends were closed by hand, and closing the same number twice could hit a
    // descriptor opened in between.
    static void Close(int& end) {
        if (end >= 0) close(end);
        end = -1;
    }

    std::array<int, 2> ends_{-1, -1};
};

/// Reads what both pipes carry until each reaches its end. `line` hears each whole line of the first, without its
/// line end, and a last one that has none.
std::string Drain(Pipe& output, Pipe& errors, const std::function<void(std::string_view)>& line) {
    // Holds the beginning of a line whose end has not arrived yet, from one read to the next.
    std::string pending;
    std::string errorText;
    // Both pipes are watched together. If one were read to its end first, a tool that fills the
    // other would stop and wait, and this side would wait for it in turn.
    std::array<pollfd, 2> watched{pollfd{output.Read(), POLLIN, 0}, pollfd{errors.Read(), POLLIN, 0}};
    std::array<char, 4096> chunk{};
    while (watched[0].fd >= 0 || watched[1].fd >= 0) {
        if (poll(watched.data(), watched.size(), -1) < 0) {
            // A signal that interrupts the wait is no error; the wait starts again.
            if (errno == EINTR) continue;
            break;
        }
        for (size_t which = 0; which < watched.size(); ++which) {
            pollfd& end = watched[which];
            // Any event leads to a read, also a hang-up without data, because the read is what
            // tells that the end has been reached.
            if (end.fd < 0 || end.revents == 0) continue;
            const ssize_t count = read(end.fd, chunk.data(), chunk.size());
            if (count < 0 && errno == EINTR) continue;
            if (count <= 0) {
                // `poll` skips entries with a negative descriptor, and the outer loop ends when
                // both have one.
                end.fd = -1;
                continue;
            }
            (which == 0 ? pending : errorText).append(chunk.data(), static_cast<size_t>(count));
        }
        // Hands out the complete lines gathered so far. From "a\r\nb" the listener hears "a", and
        // "b" waits for the rest. `text` points into `pending`, so the line is erased after the
        // call and not before.
        for (size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
            std::string_view text(pending.data(), end);
            if (text.ends_with('\r')) text.remove_suffix(1);
            line(text);
            pending.erase(0, end + 1);
        }
    }
    if (!pending.empty()) line(pending);
    return errorText;
}

}  // namespace

// Runs a program to its end and blocks until then. The result is its output with the line ends
// taken out or, when it fails, the text of its error stream as it came. A program that cannot be
// started gives an empty text.
std::string ProcessCommand(const std::string& program, const std::vector<std::string>& arguments) {
    Pipe input;
    Pipe output;
    Pipe errors;
    if (!input.IsOpen() || !output.IsOpen() || !errors.IsOpen()) {
        LogService::LogError("cannot start {0}: no pipes left", program);
        return {};
    }
    STARTUPINFO startup;
    startup.dwFlags = STARTUPINFO::STARTF_USESTDHANDLES;
    startup.hStdInput = input.Read();
    startup.hStdOutput = output.Write();
    startup.hStdError = errors.Write();
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    PROCESS_INFORMATION started;
    if (!DllImporter::CreateProcess(nullptr, words, nullptr, nullptr, true, DllImporter::CREATE_NO_WINDOW, nullptr,
                                    nullptr, startup, started)) {
        LogService::LogError("cannot start {0}", program);
        return {};
    }
    // Only the tool writes into its output now, so the pipes end when it does; it reads the end of its input at once.
    input.CloseRead();
    input.CloseWrite();
    output.CloseWrite();
    errors.CloseWrite();
    std::string result;
    // The lines are joined without a separator, so "a\nb\n" comes back as "ab".
    const std::string errorText = Drain(output, errors, [&](std::string_view line) { result += line; });
    // Waiting comes after reading: a tool with more output than a pipe holds would not end while
    // nobody reads. The exit code is fetched before the handle is closed.
    DllImporter::WaitForSingleObject(started.hProcess, DllImporter::INFINITE);
    const std::optional<int32_t> code = DllImporter::GetExitCodeProcess(started.hProcess);
    DllImporter::CloseHandle(started.hProcess);
    // A missing exit code differs from 0 as well and is thus treated as a failure.
    if (code != 0) result = errorText;
    return result;
}

// Gives the guid to the entity and those below it that have none yet. One that has its own keeps
// it, but its children are still visited.
void ResetEntityAllResourceGuid(QVEntity& entity, int64_t resGuid) {
    if (entity.GoodInfo.ResourceGuid() == 0) entity.GoodInfo.SetResourceGuid(resGuid);
    for (QVEntity* child : entity.GetChildren()) ResetEntityAllResourceGuid(*child, resGuid);
}

// One list for the whole program, made at the first call. It holds handles, so an entity destroyed
// later gives null instead of a pointer to nothing.
std::vector<Handle<QVEntity>>& EntityUploadList() {
    static std::vector<Handle<QVEntity>> uploaded;
    return uploaded;
}

ImportResult ImportFile(const std::filesystem::path& file) {
    const std::optional<Bytes> content = ReadFile(file);
    if (!content) {
        LogService::LogError("cannot read {0} to import it", file.string());
        return {.error = EImportError::NoFileError};
    }
    const ConvertedFile converted = FileImport::Convert(*content);
    if (converted.error != EImportError::None) {
        LogService::LogError("{0} was not imported: {1}", file.filename().string(),
                             static_cast<int32_t>(converted.error));
        return {.error = converted.error};
    }
    // A picture is kept as a texture resource of one section, its own file.
    const bool isPicture = converted.type == EAssetType::Texture2D;
    // The backup of a picture is therefore not byte for byte the chosen file, and its name comes
    // from the hash of the wrapped bytes.
    const Bytes kept = isPicture ? ImageCompressed::EncodeSection(LoadImgType::png, converted.file) : converted.file;
    const std::string url = BackupsFile(kept, converted.type, isPicture ? ".tex" : converted.extension);
    if (url.empty()) return {.error = EImportError::UnkownError};
    const std::string name = file.stem().string();
    // `FileMd5` is the hash of the chosen file. For a picture it differs from the hash in the
    // backup's name.
    return {.resource = std::make_shared<LocalFileInfo>(
                LocalFileInfo{.Desc = name,
                              .Url = url,
                              .FileMd5 = Md5Hex(*content),
                              .AssetType = converted.type,
                              .Name = name,
                              .FilePath = (LocalFolder() / url.substr(kLocalScheme.size())).string()})};
}

// Both files are imported and their types checked before the entity is made, so a wrong file
// leaves no half-built part in the scene. The picture is optional, but one that is given and fails
// ends the whole import.
ImportResult ImportMeshPart(const std::filesystem::path& file, const QVEntity& parent,
                            const std::optional<std::filesystem::path>& picture) {
    ImportResult mesh = ImportFile(file);
    if (!mesh.resource) return mesh;
    if (mesh.resource->AssetType != EAssetType::Mesh) {
        LogService::LogError("{0} holds no model for a mesh part", file.filename().string());
        return {.error = EImportError::FileTypeError};
    }
    ImportResult texture;
    if (picture) {
        texture = ImportFile(*picture);
        if (!texture.resource) return texture;
        if (texture.resource->AssetType != EAssetType::Texture2D) {
            LogService::LogError("{0} is no picture for a mesh part", picture->filename().string());
            return {.error = EImportError::FileTypeError};
        }
    }
    QVMeshPart& part = MakeEntity<QVMeshPart>(parent.owner);
    part.SetName(mesh.resource->Name);
    // The part shows the local backups at first; UploadFile puts the server ids in their place.
    part.FileMesh.MeshId.Set(mesh.resource->Url);
    if (texture.resource) part.Texture.TextureId.Set(texture.resource->Url);
    part.EnterWorld();
    part.SetParent(&parent);
    const auto resource = std::make_shared<LocalFileInfo>(LocalFileInfo{.Desc = mesh.resource->Desc,
                                                                        .AssetType = EAssetType::MeshPart,
                                                                        .Entity = Handle<QVEntity>(&part),
                                                                        .Name = mesh.resource->Name});
    // The mesh and the picture become parts of the resource, so UploadFile sends them before the
    // entity that names them. The resource itself has no `Url`, as it has no backup file.
    resource->SelfInfos.push_back(std::move(mesh.resource));
    if (texture.resource) resource->SelfInfos.push_back(std::move(texture.resource));
    // The editor photographs the new part for the library; its thumbnail goes up after the part itself.
    if (render::Renderer::Current() && part.GetGameObject()) {
        MakeThumbnail(part, EAssetType::MeshPart, [resource](Bytes png) { resource->TextureByte = std::move(png); });
    }
    return {.resource = resource};
}

std::filesystem::path LocalFolder() {
    return DataFolder() / "assets/local";
}

std::filesystem::path LocalIndexPath() {
    return DataFolder() / "assets/LocalIndex";
}

std::filesystem::path Local2ServerIndexPath() {
    return DataFolder() / "assets/Local2ServerIndex";
}

std::string BackupsFile(ByteView content, EAssetType type, const std::string& extension) {
    LocalBackup::FileIndex index = LocalBackup::Read(LocalIndexPath());
    const std::string md5 = Md5Hex(content);
    for (const LocalBackup::FileInfo& each : index.Files) {
        // A row whose file has disappeared does not count, and the content is then written again.
        if (each.Md5 == md5 && std::filesystem::exists(LocalFolder() / each.Name)) {
            return std::string(kLocalScheme) + each.Name;
        }
    }
    // Named for the content alone, so that no name from outside reaches the folder.
    const std::string name = md5 + extension;
    std::error_code ignored;
    // The error is not looked at because a missing folder makes the write below fail, and that is
    // reported.
    std::filesystem::create_directories(LocalFolder(), ignored);
    if (!WriteFileAtomically(LocalFolder() / name, content)) {
        LogService::LogError("cannot back up an imported file as {0}", name);
        return {};
    }
    ++index.MaxId;
    index.Files.push_back({name, static_cast<int32_t>(type), md5});
    // A failure here is logged but the id is still returned, because the file itself is in place
    // and can be shown.
    if (!LocalBackup::Write(LocalIndexPath(), index)) LogService::LogError("cannot write the backup index");
    return std::string(kLocalScheme) + name;
}

// Removes the backup of an uploaded resource and remembers which server name took its place. An id
// of another scheme is left alone, so callers may pass whatever `Url` the resource has.
void DeleteLocalFile(const std::string& assetId, const std::string& serverName) {
    if (!assetId.starts_with(kLocalScheme)) return;
    const std::string name = assetId.substr(kLocalScheme.size());
    // The name is joined to the folder's path for a deletion. An empty name would mean the folder
    // itself, and a slash or ".." could lead to a place outside it.
    if (name.empty() || name.find('/') != std::string::npos || name == "..") return;
    LocalBackup::FileIndex index = LocalBackup::Read(LocalIndexPath());
    std::erase_if(index.Files, [&](const LocalBackup::FileInfo& each) { return each.Name == name; });
    if (!LocalBackup::Write(LocalIndexPath(), index)) LogService::LogError("cannot write the backup index");
    // A file that is already gone is no reason to stop; the mapping below is still written.
    std::error_code ignored;
    std::filesystem::remove(LocalFolder() / name, ignored);

    Local2ServerFiles& uploaded = GameResourceManager::Instance().Locator().UploadedFiles();
    // This is the locator's own list and not a copy, so the running program has the new entry at
    // once. An id that is already mapped keeps its first server name.
    if (std::ranges::find(uploaded.Mapping, assetId, &FileMappingInfo::Key) == uploaded.Mapping.end()) {
        uploaded.Mapping.push_back({assetId, serverName});
    }
    if (!WriteLocal2ServerFiles(Local2ServerIndexPath(), uploaded)) {
        LogService::LogError("cannot write the index of uploaded backups");
    }
}

}  // namespace qv::ResourceImport
