/*
 * Turns entities into records and encodes these, with AuthorID, as a scene file. AppendTemplate
 * decides for each path whether an entity gives a record; the direct functions can descend into
 * children, while the tasks take just the list they are given and spread it over frames. For
 * shared maps UploadAndWrite first sends the embedded union meshes away and waits for every
 * answer, and only then writes the records.
 */
#include "core/helpers/digest.h"
#include "core/object_model/entity.h"
#include "core/object_model/serialization/entity_serializer.h"
#include "core/runtime/log_service.h"
#include "core/scene_format/scene_file_hooks.h"
#include "engine/base/decode_error.h"

namespace qv::QVEntitySerializer {
namespace {

using EntityHandles = std::vector<Handle<QVEntity>>;
using UnionMesh = SceneFileHooks::UnionMesh;

constexpr size_t kFramesPerSave = 100;

/// False when the entity gives no record.
bool AppendTemplate(const QVEntity* entity, EntityTemplateList& templates) {
    // A null pointer yields a template without components, so a missing entity is passed over just
    // like one that gives no record.
    QVEntitySerializerTemplate stored = entity ? entity->SerializerTemplate() : QVEntitySerializerTemplate{};
    if (!stored.Components) return false;
    templates.push_back(std::move(stored));
    return true;
}

Task WriteOverFrames(EntityHandles entities, LoadProgress change, SaveCallback fished) {
    // 250 entities make 250 / 100 + 1 = 3 per frame and so 83 pauses. The added 1 keeps the step
    // above zero for short lists, where the remainder below would otherwise divide by zero.
    const size_t perFrame = entities.size() / kFramesPerSave + 1;
    EntityTemplateList templates;
    size_t handled = 0;
    for (const Handle<QVEntity>& entity : entities) {
        if (++handled % perFrame == 0) {
            if (change) change(static_cast<float>(handled) / static_cast<float>(entities.size()));
            co_await EndOfFrame();
        }
        // The handle is resolved after the wait, because the entity may have been destroyed during
        // it.
        AppendTemplate(entity.Get(), templates);
    }
    if (change) change(1);
    // Unlike `change`, `fished` is called unchecked and must not be empty. It gets a file even
    // when no entity gave a record, and the author is the one set at this moment, not at the
    // start.
    fished(EncodeSceneFile({std::move(templates), AuthorID()}));
}

/// Each mesh once, in the order of the entities.
std::vector<UnionMesh> EmbeddedUnionMeshes(const EntityHandles& entities) {
    const SceneFileHooks& hooks = SceneFileHooks::Get();
    // Without both hooks there is nothing to find or nowhere to send it, so the save goes on with
    // the meshes embedded.
    if (!hooks.embeddedUnionMesh || !hooks.uploadMesh) return {};
    std::vector<UnionMesh> meshes;
    std::unordered_set<std::string> seen;
    for (const Handle<QVEntity>& entity : entities) {
        std::optional<UnionMesh> mesh = entity ? hooks.embeddedUnionMesh(*entity) : std::nullopt;
        // The GUID is noted only for a mesh that has data, so an entity with empty data does not
        // keep a later one with the same GUID from being uploaded.
        if (mesh && !mesh->base64Data.empty() && seen.insert(mesh->guid).second) meshes.push_back(std::move(*mesh));
    }
    return meshes;
}

void OnMeshUploaded(const std::string& guid, const std::string& id) {
    if (id.empty()) return LogService::LogError("Union mesh {0} was not uploaded and stays in the map", guid);
    QVEventService::SendIn(NONE_OWNER, EventTypeUnionMeshResetGuid, UnionMeshResetGuidParams{guid, id});
    LogService::Log("UnionMesh_UploadCallBack:{0}\t:\t{1}", guid, id);
}

Task UploadUnionMeshes(std::vector<UnionMesh> meshes) {
    // Shared, because an answer may outlive a save that was stopped.
    const auto unanswered = std::make_shared<size_t>(meshes.size());
    for (const UnionMesh& mesh : meshes) {
        // Holds its own copy of the GUID and a share of the counter, since the answer may come
        // when this coroutine's frame is gone.
        const auto answer = [unanswered, guid = mesh.guid](const std::string& id) {
            --*unanswered;
            OnMeshUploaded(guid, id);
        };
        LogService::Log("UnionMesh_Upload:{0}", mesh.guid);
        try {
            SceneFileHooks::Get().uploadMesh(UnionMeshFile(mesh.base64Data), answer);
        } catch (const DecodeError&) {
            // UnionMeshFile throws before uploadMesh is entered, so no other answer will come for
            // this mesh. Without this one the counter would never reach zero and the save would
            // wait for good.
            answer("");
        }
    }
    while (*unanswered > 0) co_await NextFrame();
}

Task UploadAndWrite(EntityHandles entities, LoadProgress change, SaveCallback fished) {
    co_await UploadUnionMeshes(EmbeddedUnionMeshes(entities));
    co_await WriteOverFrames(std::move(entities), std::move(change), std::move(fished));
}

}  // namespace

Bytes UnionMeshFile(std::string_view base64Data) {
    // The name of the asset type, after a byte with its length, and then the mesh.
    constexpr std::string_view kAssetType = "Mesh";
    Bytes file = FromBase64(base64Data);
    // Both inserts go to the front, so the length, put in last, ends up first: 4, then the four
    // letters, then the mesh.
    file.insert(file.begin(), kAssetType.begin(), kAssetType.end());
    file.insert(file.begin(), kAssetType.size());
    return file;
}

void MakeChildEntityTemplate(const QVEntity& entity, EntityTemplateList& templates) {
    for (const int32_t guid : entity.GoTree.Childs()) {
        const QVEntity* child = entity.Resolve(guid);
        // The child is dereferenced only after a record was made, which also rules out a GUID that
        // resolved to null.
        if (AppendTemplate(child, templates)) MakeChildEntityTemplate(*child, templates);
    }
}

std::string& AuthorID() {
    static std::string authorId;
    return authorId;
}

EntityTemplateList MakeQVEntitySerializerTemplate(std::span<QVEntity* const> entities, bool recursion) {
    EntityTemplateList templates;
    for (const QVEntity* entity : entities) {
        // Nothing here drops duplicates: with `recursion`, a descendant that is also in the list
        // is recorded twice.
        if (AppendTemplate(entity, templates) && recursion) MakeChildEntityTemplate(*entity, templates);
    }
    return templates;
}

std::optional<Bytes> EntityArrayToBytes(std::span<QVEntity* const> entities, bool recursion) {
    EntityTemplateList templates = MakeQVEntitySerializerTemplate(entities, recursion);
    if (templates.empty()) return std::nullopt;
    return EncodeSceneFile({std::move(templates), AuthorID()});
}

Task MakeEntityTemplateAsync(EntityList entities, LoadProgress change, SaveCallback fished) {
    // The pointers become handles during the call, before any frame passes.
    return WriteOverFrames({entities.begin(), entities.end()}, std::move(change), std::move(fished));
}

Task EntityArrayToBytesAsync(EntityList entities, LoadProgress change, SaveCallback fished, SaveMapData saveMapData) {
    using enum SaveMapData::MapType;
    const bool isShared = saveMapData.mapType == upLoadPublishMap || saveMapData.mapType == autoSaveTeamMap;
    const auto save = isShared ? UploadAndWrite : WriteOverFrames;
    return save({entities.begin(), entities.end()}, std::move(change), std::move(fished));
}

}  // namespace qv::QVEntitySerializer
