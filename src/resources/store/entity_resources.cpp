/*
 * Turns entities into stored record bytes and record bytes back into entities. Both writers build
 * the same record through MakeEntityRecord, and both readers pick a decoder by the record's
 * version, one within the call and one as a task. LoadEntities ties this to the asset loader: it
 * fetches a model through Serve and starts the decoding task when the record arrives. The shop
 * import builds on that and hands on just the first entity.
 */
#include "resources/store/entity_resources.h"

#include "core/object_model/entity.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/hierarchy/root_obj_service.h"
#include "core/object_model/serialization/entity_serializer.h"
#include "core/object_model/serialization/legacy/entity_serializer.h"
#include "core/object_model/serialization/scene_file.h"
#include "resources/store/game_resource_manager.h"

namespace qv {
namespace {

constexpr bool kFreshGuids = true;
constexpr bool kResetJoints = true;

EntityRecord MakeEntityRecord(std::span<QVEntity* const> entities) {
    std::optional<Bytes> bytes = QVEntitySerializer::EntityArrayToBytes(entities, true);
    // When the serializer gives no value, the record still holds an encoded scene file, so a
    // reader never has to tell an empty selection from missing bytes.
    if (!bytes) bytes = EncodeSceneFile({.AuthID = QVEntitySerializer::AuthorID()});
    return {.entityBytes = std::move(*bytes)};
}

}  // namespace

void WriteEntity(BinaryWriterEx& writer, std::span<QVEntity* const> entities) {
    WriteEntityRecord(writer, MakeEntityRecord(entities));
}

Bytes WriteEntityData(std::span<QVEntity* const> entities, EAssetType resType) {
    return MakeEntityBlob(MakeEntityRecord(entities), resType);
}

EntityList ReadEntity(const EntityRecord& record) {
    const int32_t owner = QVEntityManager::CurSceneType();
    const ByteView bytes = record.entityBytes;
    if (bytes.empty()) return {};
    switch (record.version) {
        case EntityRecord::kLegacyVersion:
            return EntitySerializer::BytesToEntityArray(owner, bytes, kFreshGuids, kResetJoints);
        case EntityRecord::kSecondVersion:
            return QVEntitySerializer::BytesToEntityArray(owner, bytes, kFreshGuids, kResetJoints);
        // Any version other than the two older ones lands here, so a new format needs its own case
        // both here and in VersionControl.
        default: return QVEntitySerializer::BytesToEntityArrayV3(owner, bytes, kFreshGuids, kResetJoints);
    }
}

ReadEntityResult ReadEntity(BinaryReaderEx& reader) {
    EntityRecord record = ReadEntityRecord(reader);
    // The entities must be made before the return moves the bytes out, because decoding works on a
    // view of record.entityBytes.
    EntityList entities = ReadEntity(record);
    return {std::move(entities), std::move(record.entityBytes)};
}

Task VersionControl(int32_t owner, const EntityRecord& record, LoadCallback callback) {
    // Files once held entity bytes of length 0 for no entity: they read as a scene file without entities.
    if (record.entityBytes.empty()) {
        return QVEntitySerializer::AsyncBytesToEntityArrayV3(owner, EncodeSceneFile({}), kFreshGuids,
                                                             std::move(callback));
    }
    // Makes the same choice by version as ReadEntity, and the two must stay in step or a record
    // would decode differently at once and over frames.
    const auto load = record.version == EntityRecord::kLegacyVersion   ? EntitySerializer::AsyncBytesToEntityArray
                      : record.version == EntityRecord::kSecondVersion ? QVEntitySerializer::AsyncBytesToEntityArray
                                                                       : QVEntitySerializer::AsyncBytesToEntityArrayV3;
    return load(owner, record.entityBytes, kFreshGuids, std::move(callback));
}

void GameResourceManager::LoadEntities(int32_t owner, const std::string& assetId, LoadCallback onLoad) {
    const auto make = [this, owner, onLoad = std::move(onLoad)](const LoadedAsset& asset) {
        if (const auto record = asset.As<EntityRecord>()) {
            tasks_.Start(VersionControl(owner, *record, onLoad));
        } else if (onLoad) {
            onLoad(std::nullopt);
        }
    };
    // Calling Serve directly leaves out what LoadAsset adds: the request counts, the assetSettled
    // report and the stop in HTTP-server mode.
    Serve({.assetId = assetId, .type = EAssetType::Model, .answer = make});
}

void ShopResImport::CreatEntityByShop(int32_t owner, const std::string& assetId,
                                      std::function<void(QVEntity*)> onCreate, bool isShow) {
    // Everything is captured by copy, since the answer can come frames after this call has
    // returned.
    GameResourceManager::Instance().LoadEntities(owner, assetId, [=](const std::optional<EntityList>& entities) {
        const Handle<QVEntity> first = entities && !entities->empty() ? entities->front() : nullptr;
        if (first && isShow) CoreFunction::SetParentWorkSpace(*first);
        if (onCreate) onCreate(first.Get());
    });
}

}  // namespace qv
