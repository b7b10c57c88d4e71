/*
 * Turns the records of a scene file, a bare file or a decoded list into entities. Each path ends
 * in MakeEntityFromEntityInfo, which makes a blank, puts it into an EntityBatch and fills it from
 * the record; Finish then settles the references. The paths differ in pace: LoadEach runs through
 * at once and rethrows after discarding, while LoadResource and LoadMap pause between frames and
 * leave failures to EntityBatch::Deliver. A map load also sets AuthorID, which the writing
 * functions put into later files.
 */
#include <istream>
#include <iterator>

#include "core/helpers/files/zip_helper.h"
#include "core/object_model/entity.h"
#include "core/object_model/entity_cloning.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/serialization/entity_serializer.h"
#include "core/runtime/app_const.h"
#include "core/runtime/app_event_dispatcher.h"
#include "core/runtime/app_service.h"
#include "core/runtime/log_service.h"
#include "core/scene_format/msgpack/codec.h"
#include "core/scene_format/scene_file_hooks.h"
#include "engine/base/decode_error.h"
#include "engine/io/files.h"

namespace qv::QVEntitySerializer {
namespace {

constexpr size_t kResourceEntitiesPerFrame = 15;
// A map load handles at least this many records between two waits, so small maps are done in a few
// frames; from 20000 records on, kMostFramesPerMap sets the pace instead.
constexpr size_t kLeastMapEntitiesPerFrame = 200;
constexpr size_t kMostFramesPerMap = 100;
/// The entity version of the maps whose file is of the bare form.
constexpr int32_t kBareMapVersion = 1;
constexpr uint8_t kOldClassNameKey = 2;

/// A negated part that remembers a former class that can be made comes back as that class; any other record of the
/// class is a negative part of its own.
int16_t ClassOfNegateOperation(const QVEntitySerializerTemplate& stored) {
    const QVComponentSerializerTemplate* negation = FindStoredComponent(stored, UnionMeshNegateComponentIndex);
    if (!negation || !GetPropertyTagValue64(negation->Tag, kOldClassNameKey)) return QVNegateOperationIndex;

    msgpack::Reader reader(negation->Data);
    // The data holds values just for the keys whose bits are set, in key order, so the present
    // ones before the class name have to be skipped. With a mask of binary 101, key 0 is skipped,
    // key 1 takes no room, and the next value is the name.
    for (uint8_t key = 0; key < kOldClassNameKey; ++key) {
        if (GetPropertyTagValue64(negation->Tag, key)) reader.Skip();
    }
    return QVEntitySerializerHelper::GetNegatedPartClassIndex(msgpack::Read<std::string>(reader));
}

int16_t ClassToMake(const QVEntitySerializerTemplate& stored) {
    // Welded assemblies are rebuilt from their joints.
    if (!stored.Components || stored.EntityIndex == QVSplitParentIndex) return NoEntityIndex;
    return stored.EntityIndex == QVNegateOperationIndex ? ClassOfNegateOperation(stored) : stored.EntityIndex;
}

/// A special mesh has a transform of its own kind, and must not read the ordinary one that older files gave it.
QVEntitySerializerTemplate WithoutOldTransform(QVEntitySerializerTemplate stored) {
    // Needs a record that has components. MakeEntityFromEntityInfo comes here only once a blank
    // was made, and ClassToMake gives no class for a record without them.
    auto& components = *stored.Components;
    const auto transform =
        std::ranges::find(components, TransformComponentIndex, &QVComponentSerializerTemplate::ComponentIndex);
    if (transform != components.end()) components.erase(transform);
    return stored;
}

/// Makes a blank of the record's class that has the GUID the record gives, so that none is drawn only to be
/// overwritten. The registry's entry for that GUID is fetched while the blank is made.
QVEntity* MakeBlank(int32_t owner, const QVEntitySerializerTemplate& stored) {
    const int32_t guid = StoredEntityGuid(stored);
    if (GuidHelper::IsGuidValid(guid)) QVEntityManager::PrefetchGuid(guid, owner);
    // Has a name so that it lives until the return expression is evaluated; a temporary would be
    // gone before the blank is made.
    const GuidHelper::GivenGuid given(guid);
    return QVEntitySerializerHelper::MakeEntityByIndex(ClassToMake(stored), owner);
}

/// Makes and registers the entity of a record, if it gives one. One that keeps its GUID joins its parent at once.
QVEntity* MakeEntityFromEntityInfo(int32_t owner, const QVEntitySerializerTemplate& stored, EntityBatch& batch) {
    QVEntity* entity = MakeBlank(owner, stored);
    if (!entity) return nullptr;

    batch.Add(*entity);
    if (stored.EntityIndex == QVSpecialMeshIndex) {
        entity->Deserialize(WithoutOldTransform(stored), batch.ResetGuids());
    } else {
        entity->Deserialize(stored, batch.ResetGuids());
    }
    // With fresh GUIDs the stored parent GUID is out of date, and the parent may not have its new
    // one yet, so joining waits for Finish, when the map of old to new GUIDs is complete.
    if (!batch.ResetGuids()) entity->ExceGotreeLogic();
    return entity;
}

using Form = SceneFileRecords::Form;

TaskOf<EntityList> LoadResource(int32_t owner, Bytes bytes, Form form, EntityBatch& batch) {
    // Empties the parameter, which would otherwise stay in the coroutine's frame, with the whole
    // file, until the load ends.
    SceneFileRecords records(std::exchange(bytes, {}), form);
    batch.Reserve(owner, records.Size());
    for (size_t i = 0; i < records.Size(); ++i) {
        // Waits before a group, not after it: 40 records pause before positions 15 and 30, and a
        // template of up to 15 records is made without a pause in this loop.
        if (i > 0 && i % kResourceEntitiesPerFrame == 0) co_await NextFrame();
        QVEntity* entity = MakeEntityFromEntityInfo(owner, records.At(i), batch);
        // Told as soon as the first record has given its entity, while the rest are still to be
        // made. If the first record gives none, no later entity takes its place.
        if (i == 0 && entity) SceneFileHooks::Get().resourceTopMade.Emit(*entity);
    }
    batch.Finish(true);
    co_await NextFrame();
    // Asked for again instead of using what Finish returned, because entities may be destroyed
    // during the frame in between and those pointers would then dangle.
    co_return batch.Entities();
}

Task DeliverResource(int32_t owner, Bytes bytes, Form form, bool resetGuids, LoadCallback callback) {
    // Lives in this coroutine's frame, since LoadResource holds only a reference to it across its
    // waits.
    EntityBatch batch(resetGuids);
    co_await batch.Deliver(LoadResource(owner, std::move(bytes), form, batch), "a template", std::move(callback));
}

SceneFileRecords GetSerializedDataArray(const std::filesystem::path& filePath) {
    const bool isBare = AppConst().CurEntityVersion == kBareMapVersion;
    // No scene may be larger than an entry of a map's archive.
    SceneFileRecords records(filePath, isBare ? Form::Bare : Form::Scene, ZipHelper::Settings().maxEntryBytes);
    // Set before any entity is made, so a map that fails later in the load has still changed the
    // author.
    AuthorID() = records.AuthID();
    if (!isBare && CoreFunction::IsStudioAppType()) {
        AppEventDispatcher::instance().Dispatch(AppEventID::SetAuthorIDToMapManager, records.AuthID());
    }
    return records;
}

TaskOf<EntityList> LoadMap(int32_t owner, std::filesystem::path filePath, LoadProgress schedule, bool resetJoint,
                           EntityBatch& batch) {
    SceneFileRecords records = GetSerializedDataArray(filePath);
    const size_t count = records.Size();
    batch.Reserve(owner, count);
    // For 5000 records this is max(200, 50) + 1 = 201, which gives 24 pauses; for 50000 it is
    // max(200, 500) + 1 = 501, which gives 99.
    const size_t perFrame = std::max(kLeastMapEntitiesPerFrame, count / kMostFramesPerMap) + 1;
    for (size_t handled = 0; handled < count;) {
        MakeEntityFromEntityInfo(owner, records.At(handled), batch);
        // Counts records, not entities, so records that make nothing still move the progress on.
        if (++handled % perFrame != 0) continue;
        if (schedule) schedule(static_cast<float>(handled) / static_cast<float>(count));
        co_await EndOfFrame();
    }
    co_await EndOfFrame();
    // Reports the end also for an empty map, where the loop never runs. With exactly 201 records
    // the loop has already reported 1, so the receiver must bear hearing it twice. Finish still
    // follows, so 1 does not mean that the references are settled.
    if (schedule) schedule(1);
    co_return batch.Finish(resetJoint);
}

/// Makes the entities of `count` records, which `at` gives by position, as one batch.
template <class RecordAt>
EntityList LoadEach(int32_t owner, bool needResetGuidAndGoTree, size_t count, RecordAt at, bool resetJoint) {
    EntityBatch batch(needResetGuidAndGoTree);
    batch.Reserve(owner, count);
    try {
        for (size_t i = 0; i < count; ++i) MakeEntityFromEntityInfo(owner, at(i), batch);
        return batch.Finish(resetJoint);
    } catch (...) {
        // Takes away what was made before the failure, and then lets the caller see the original
        // exception.
        batch.Discard();
        throw;
    }
}

EntityList LoadFile(int32_t owner, ByteView bytes, Form form, bool needResetGuidAndGoTree, bool resetJoint) {
    SceneFileRecords records(bytes, form);
    return LoadEach(
        owner, needResetGuidAndGoTree, records.Size(),
        [&](size_t i) -> const QVEntitySerializerTemplate& { return records.At(i); }, resetJoint);
}

}  // namespace

int64_t CountN(uint8_t n) {
    // Shifts an unsigned value, and only below 64, because a shift by the full width is undefined.
    // CountN(3) is 8, and CountN(63) is the sign bit, hence negative.
    return n < TAGLENGTH64 ? static_cast<int64_t>(uint64_t{1} << n) : 0;
}

bool GetPropertyTagValue64(int64_t tag, uint8_t index) {
    if (index > TAGLENGTH64) LogService::LogError("Property Index Error Index:{0}", index);
    // Zero means that no wanted bit is missing from the mask. With tag 5, key 2 gives 4 & ~5 = 0
    // and is present, while key 1 gives 2 & ~5 = 2 and is absent. From key 64 on CountN gives 0,
    // so the test passes for any mask.
    return (CountN(index) & ~tag) == 0;
}

bool GetPropertyTagValue(int32_t tag, uint8_t index) {
    if (index > TAGLENGTH) LogService::LogError("Property Index Error Index:{0}", index);
    return (CountN(index) & ~int64_t{tag}) == 0;
}

EntityList LoadEntities(int32_t owner, bool needResetGuidAndGoTree, const EntityTemplateList& templates,
                        bool resetJoint) {
    // Runs before the batch exists, so a list refused here leaves nothing to destroy.
    CheckStoredTree(templates);
    return LoadEach(
        owner, needResetGuidAndGoTree, templates.size(),
        [&](size_t i) -> const QVEntitySerializerTemplate& { return templates[i]; }, resetJoint);
}

EntityList BytesToEntityArrayV3(int32_t owner, ByteView bytes, bool needResetGuidAndGoTree, bool resetJoint) {
    try {
        return LoadFile(owner, bytes, Form::Scene, needResetGuidAndGoTree, resetJoint);
    } catch (const std::exception& failure) {
        // LoadEach has already discarded its entities by the time a failure gets here, so the
        // empty list hides no leftovers.
        LogService::LogError("Cannot load a scene: {0}", failure.what());
        return {};
    }
}

EntityList BytesToEntityArray(int32_t owner, ByteView bytes, bool needResetGuidAndGoTree, bool resetJoint) {
    return LoadFile(owner, bytes, Form::Bare, needResetGuidAndGoTree, resetJoint);
}

EntityList BytesToEntityArray(int32_t owner, std::istream& stream, bool needResetGuidAndGoTree, bool resetJoint) {
    const Bytes bytes{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    if (stream.bad()) throw DecodeError("The scene stream cannot be read");
    return LoadFile(owner, bytes, Form::Scene, needResetGuidAndGoTree, resetJoint);
}

EntityList LoadEntitesFromFile(int32_t owner, const std::string& fileName, bool neadResetGuid) {
    if (QVEntityManager::CheckTempCache(owner, fileName)) return QVEntityManager::GetQVEntityByCache(owner, fileName);

    const auto& loadTemplate = SceneFileHooks::Get().loadTemplateBundle;
    // An unset hook and a hook that knows no such template both end as null and are reported
    // alike.
    const Bytes* bytes = loadTemplate ? loadTemplate(fileName) : nullptr;
    if (!bytes) {
        LogService::LogError("There is no template \"{0}\"", fileName);
        return {};
    }
    EntityList entities = BytesToEntityArrayV3(owner, *bytes, neadResetGuid);
    if (!entities.empty()) {
        // The cache gets a clone of the top entity rather than the one returned, so what the
        // caller does to its own entities does not touch the cached one.
        const EntityList copies = CoreFunction::CloneTest(owner, *entities.front(), false);
        QVEntityManager::AddQVEntityToTempCache(owner, fileName, *copies.front());
    }
    return entities;
}

Task AsyncBytesToEntityArrayV3(int32_t owner, Bytes bytes, bool needResetGuidAndGoTree, LoadCallback callback) {
    return DeliverResource(owner, std::move(bytes), Form::Scene, needResetGuidAndGoTree, std::move(callback));
}

Task AsyncBytesToEntityArray(int32_t owner, Bytes bytes, bool needResetGuidAndGoTree, LoadCallback callback) {
    return DeliverResource(owner, std::move(bytes), Form::Bare, needResetGuidAndGoTree, std::move(callback));
}

Task BytesToEntityArray(int32_t owner, std::filesystem::path filePath, bool needResetGuidAndGoTree,
                        LoadProgress schedule, LoadCallback action, bool resetJoint) {
    EntityBatch batch(needResetGuidAndGoTree);
    // The path is copied, not moved, because the same call also reads it for the log name, and the
    // order in which arguments are evaluated is not fixed.
    co_await batch.Deliver(LoadMap(owner, filePath, std::move(schedule), resetJoint, batch), filePath.string(),
                           std::move(action));
}

}  // namespace qv::QVEntitySerializer
