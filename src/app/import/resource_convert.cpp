#include <algorithm>

#include "app/import/resource_import.h"
#include "characters/appearance/face.h"
#include "characters/avatar/outfit/garments.h"
#include "characters/dances/dance_animation.h"
#include "characters/dances/frame_emoji.h"
#include "core/helpers/digest.h"
#include "core/object_model/component.h"
#include "core/object_model/properties/component_schema.h"
#include "core/runtime/log_service.h"
#include "engine/base/decode_error.h"
#include "engine/io/files.h"
#include "resources/formats/asset_blob.h"
#include "resources/formats/binary_reader.h"
#include "resources/formats/clip_record.h"
#include "world/parts/containers/model.h"
#include "world/parts/meshes/mesh_part.h"

namespace qv::ResourceImport {
namespace {

constexpr std::string_view kLocalScheme = "qvlocal://";

/// Whether the bytes are an animation resource whose clip reads whole.
bool IsAnimationResource(ByteView content) {
    // The type is read first because that moves the reader on to the clip record. Bytes that break
    // off or make no sense throw DecodeError, which counts as "no animation" here, as does a
    // record that comes back empty.
    try {
        BinaryReaderEx reader(content);
        return ReadBlobType(reader) == EAssetType::AnimationClip && ReadClipRecord(reader).has_value();
    } catch (const DecodeError& error) {
        LogService::LogError("the animation does not read: {0}", error.what());
        return false;
    }
}

/// An animation resource is already in the program's format: it is checked and backed up as it is.
EImportError ConvertAnimation(const std::filesystem::path& file, LocalFileInfoPtr& info) {
    const std::optional<Bytes> content = ReadFile(file);
    if (!content) {
        LogService::LogError("cannot read {0} to import it", file.string());
        return EImportError::NoFileError;
    }
    if (!IsAnimationResource(*content)) return EImportError::FileTypeError;
    const std::string url = BackupsFile(*content, EAssetType::AnimationClip, ".qv");
    if (url.empty()) return EImportError::UnkownError;
    const std::string name = file.stem().string();
    info = std::make_shared<LocalFileInfo>(
        LocalFileInfo{.Desc = name,
                      .Url = url,
                      .FileMd5 = Md5Hex(*content),
                      .AssetType = EAssetType::AnimationClip,
                      .Name = name,
                      .FilePath = (LocalFolder() / url.substr(kLocalScheme.size())).string()});
    return EImportError::None;
}

// The first class that matches decides, and an entity that matches none goes up as a Model.
EAssetType AssetTypeOf(const QVEntity& entity) {
    if (entity.As<QVShirt>()) return EAssetType::Shirt;
    if (entity.As<QVPants>()) return EAssetType::Pants;
    if (entity.As<QVShoes>()) return EAssetType::Shoes;
    if (entity.As<QVFace>()) return EAssetType::Face;
    if (entity.As<QVFrameEmoji>()) return EAssetType::FrameEmoji;
    if (entity.As<QVDanceAnimation>()) return EAssetType::DanceAnimation;
    if (entity.As<QVMeshPart>()) return EAssetType::MeshPart;
    return EAssetType::Model;
}

/// The "qvlocal://" ids that the entity's components name, in the order of their properties.
void CollectLocalIds(QVEntity& entity, std::vector<std::string>& ids) {
    for (QVComponent* component : entity.QvComponents()) {
        for (const PropertyInfo& property : component->GetSchema().properties) {
            if ((!property.getter && !property.fieldOffset) || property.type->kind != ValueKind::String) continue;
            const PropertyValue value = property.GetValue(*component);
            const auto* text = std::get_if<std::string>(&value);
            // The caller passes the same list for the whole tree, so a picture used by ten parts
            // is collected once. The id must be at the start of the text; one in the middle of a
            // longer text is not found.
            if (text && text->starts_with(kLocalScheme) && std::ranges::find(ids, *text) == ids.end()) {
                ids.push_back(*text);
            }
        }
    }
}

// Compares addresses of live entities. A handle whose entity is gone gives null, which equals no
// entity.
bool IsUploaded(const QVEntity& entity) {
    return std::ranges::any_of(EntityUploadList(),
                               [&](const Handle<QVEntity>& uploaded) { return uploaded.Get() == &entity; });
}

}  // namespace

// A clip goes straight to its own check. For other targets the type is known only after the
// import, so a picture given where a mesh is wanted ends as FileTypeError with `info` untouched.
EImportError ConvertFile(const std::filesystem::path& file, EAssetType target, LocalFileInfoPtr& info) {
    if (target == EAssetType::AnimationClip) return ConvertAnimation(file, info);
    ImportResult imported = ImportFile(file);
    if (imported.error != EImportError::None) return imported.error;
    if (imported.resource->AssetType != target) {
        LogService::LogError("{0} is no {1}", file.filename().string(), AssetTypeName(target));
        return EImportError::FileTypeError;
    }
    info = std::move(imported.resource);
    return EImportError::None;
}

EImportError ConvertFile(const std::filesystem::path& file, LocalFileInfoPtr& info) {
    ImportResult imported = ImportFile(file);
    // Only an unknown file type is worth a second try as an animation. Other errors, such as an
    // unreadable file, are final and go back as they are.
    if (imported.error != EImportError::FileTypeError) {
        if (imported.resource) info = std::move(imported.resource);
        return imported.error;
    }
    return ConvertAnimation(file, info);
}

void ClearEntityUploadList() {
    EntityUploadList().clear();
}

std::vector<LocalFileInfoPtr> CheckEntity(QVEntity& entity) {
    std::vector<LocalFileInfoPtr> records;
    // An empty list tells the caller that this entity has been uploaded since the list was last
    // cleared.
    if (IsUploaded(entity)) return records;
    records.push_back(std::make_shared<LocalFileInfo>(
        LocalFileInfo{.AssetType = AssetTypeOf(entity), .Entity = Handle<QVEntity>(&entity), .Name = entity.Name()}));
    std::vector<std::string> ids;
    CollectLocalIds(entity, ids);
    for (QVEntity* below : entity.GetDescendants()) {
        // The test covers one descendant at a time: an uploaded one adds no ids, but those below
        // it are still looked at.
        if (!IsUploaded(*below)) CollectLocalIds(*below, ids);
    }
    // Each local file that the tree shows goes up first, so that the entity is written with server ids.
    const LocalBackup::FileIndex index = LocalBackup::Read(LocalIndexPath());
    for (const std::string& id : ids) {
        const std::string name = id.substr(kLocalScheme.size());
        const auto backup = std::ranges::find(index.Files, name, &LocalBackup::FileInfo::Name);
        // An id without a row in the index has no known hash or type, so no record can be made for
        // it.
        if (backup == index.Files.end()) continue;
        auto file = std::make_shared<LocalFileInfo>(LocalFileInfo{.Desc = name,
                                                                  .Url = id,
                                                                  .FileMd5 = backup->Md5,
                                                                  .AssetType = EAssetType(backup->assetType),
                                                                  .Name = name,
                                                                  .FilePath = (LocalFolder() / name).string()});
        // The file is shared between the entity's `child` list and the flat result. An entity with
        // two local files gives three records, its own in front with two children.
        records.front()->child.push_back(file);
        records.push_back(std::move(file));
    }
    return records;
}

}  // namespace qv::ResourceImport
