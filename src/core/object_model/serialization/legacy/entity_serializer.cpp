/*
 * Reads the legacy templates and makes entities of them through the same EntityBatch as the
 * current form. ClassIndexOf picks the class, MakeEntity creates the entity, applies its records,
 * settles its GUID and announces it, and Finish closes the batch. BytesToEntityArray on bytes does
 * this at once and rethrows failures; the two tasks spread the work over frames and leave failures
 * to EntityBatch::Deliver. Templates that give no class make no entity.
 */
#include "core/object_model/serialization/legacy/entity_serializer.h"

#include <algorithm>
#include <typeinfo>

#include "core/object_model/entity.h"
#include "core/runtime/log_service.h"
#include "core/scene_format/legacy/entity_records.h"
#include "core/scene_format/legacy/entity_template.h"
#include "core/scene_format/legacy/mesh_records.h"
#include "core/scene_format/legacy/player_records.h"
#include "core/scene_format/legacy/record_kind.h"
#include "core/scene_format/scene_file_hooks.h"
#include "engine/io/files.h"

namespace qv::EntitySerializer {
namespace {

using legacy::EntityTemplate;
using Templates = std::vector<std::shared_ptr<EntityTemplate>>;
using QVEntitySerializerHelper::GetEntityIndexByClassName;

/// About how many frames a map file takes.
constexpr size_t kFramesPerFile = 100;

std::string GetClassName(const EntityTemplate& stored) {
    const auto infos = stored.RecordsOf<legacy::InfoComponent>();
    // A template without an info record and one whose record has no name both give an empty
    // string, which sends ClassIndexOf to the records instead.
    return infos.empty() ? "" : infos.front()->ClassName.value_or("");
}

/// The earliest files gave two of the services no class name.
int16_t ClassIndexByRecords(const EntityTemplate& stored) {
    if (isCurType(stored, typeid(legacy::UnionMeshDataManager))) return QVUnionMeshDataManagerIndex;
    if (isCurType(stored, typeid(legacy::StarterPlayerComponent))) return QVStarterPlayersIndex;

    // Neither service matched, so the log gets the kinds of all the records, separated by tabs, as
    // the only hint at what the template was.
    std::string kinds;
    for (const legacy::Record* record : stored.Records()) {
        kinds.append(legacy::FindKind(typeid(*record))->name).push_back('\t');
    }
    LogService::LogError("ClassName cannot be find!!");
    LogService::LogError(kinds);
    return NoEntityIndex;
}

int16_t ClassIndexOf(const EntityTemplate& stored) {
    const std::string className = GetClassName(stored);
    if (className.empty()) return ClassIndexByRecords(stored);

    const int16_t index = GetEntityIndexByClassName(className);
    // These two classes are known by name but deliberately make nothing from these files.
    if (index == QVAttachmentIndex || index == QVSplitParentIndex) return NoEntityIndex;
    if (index == QVNegateOperationIndex) {
        // A negated part of these files comes back as the class that it had before; a class unknown here makes
        // nothing, as it did when they were written.
        const auto negations = stored.RecordsOf<legacy::UnionMeshNegateComponent>();
        // Only a template that has such a record changes its class; without one it falls through
        // and stays a negate operation. Of several records the last one decides.
        if (!negations.empty()) return GetEntityIndexByClassName(negations.back()->OldClassName.value_or(""));
    }
    return index;
}

void AddComponents(QVEntity& entity, const EntityTemplate& stored) {
    for (const legacy::Record* record : stored.Records()) AddOneComponent(&entity, record);
    // A template without a GUID record takes its GUID from the last tree record, or the invalid
    // one if it has no tree record either. This has to come after the records are applied and
    // before MakeEntity resets GUIDs, so that the reset starts from the stored value.
    if (stored.RecordsOf<legacy::GuidComponent>().empty()) {
        const auto trees = stored.RecordsOf<legacy::GoTreeComponent>();
        entity.Guid.Guid.Set(trees.empty() ? GuidHelper::GuidInValid : trees.back()->TempOldGoTreeId);
    }
}

/// Makes and registers the entity of a template, if it gives one. The entity only notes its parent.
QVEntity* MakeEntity(int32_t owner, const EntityTemplate* stored, EntityBatch& batch) {
    // A null template is passed over in the same way as one whose class cannot be made.
    QVEntity* entity = stored ? QVEntitySerializerHelper::MakeEntityByIndex(ClassIndexOf(*stored), owner) : nullptr;
    if (!entity) return nullptr;

    // Put into the batch before its records are applied, because an exception from one of them
    // must still find the entity there to destroy it.
    batch.Add(*entity);
    AddComponents(*entity, *stored);
    if (batch.ResetGuids()) GuidHelper::ResetGuid(*entity, batch.ResetGuids());
    // Sent only when the records are applied and the GUID is final, so that receivers do not note
    // a GUID that is about to change.
    QVEventService::SendOut(EventTypeCreateQVEntity, *entity);
    entity->OnEntityDeserializered();
    return entity;
}

/// The same, and an entity that keeps its GUID joins its parent at once.
void MakeEntityFromEntityInfo(int32_t owner, const EntityTemplate* stored, EntityBatch& batch) {
    QVEntity* entity = MakeEntity(owner, stored, batch);
    // With fresh GUIDs the parent's new GUID may not be known yet, so joining is left to Finish.
    if (entity && !batch.ResetGuids()) entity->ExceGotreeLogic();
}

Templates DecodeFile(const std::filesystem::path& filePath) {
    const std::optional<Bytes> data = ReadFile(filePath);
    // An unreadable file is thrown like a damaged one, so the callers need just one way to handle
    // failure.
    if (!data) throw DecodeError("the file cannot be read");
    return legacy::DecodeTemplates(*data).EntityTemplates;
}

TaskOf<EntityList> LoadInNextFrame(int32_t owner, Bytes data, EntityBatch& batch) {
    // Decodes everything in this frame and makes the entities in the next one, all together.
    // Emptying the parameter frees the file's bytes once they are decoded, instead of holding them
    // in the coroutine's frame.
    const Templates templates = legacy::DecodeTemplates(std::exchange(data, {})).EntityTemplates;
    co_await NextFrame();
    for (size_t i = 0; i < templates.size(); ++i) {
        QVEntity* entity = MakeEntity(owner, templates[i].get(), batch);
        // Only the first template can give the top; if it makes no entity, nothing is announced.
        if (i == 0 && entity) SceneFileHooks::Get().resourceTopMade.Emit(*entity);
    }
    co_return batch.Finish(true);
}

TaskOf<EntityList> LoadOverFrames(int32_t owner, std::filesystem::path filePath, LoadProgress schedule, bool resetJoint,
                                  EntityBatch& batch) {
    Templates templates = DecodeFile(filePath);
    co_await EndOfFrame();

    // 1000 templates make 1000 / 100 + 1 = 11 per frame and so 90 pauses. Fewer than 100 are made
    // one per frame.
    const size_t perFrame = templates.size() / kFramesPerFile + 1;
    size_t handled = 0;
    for (auto& stored : templates) {
        MakeEntityFromEntityInfo(owner, stored.get(), batch);
        // Lets go of each template once it is used, so the decoded file shrinks while the entities
        // grow. The emptied pointer stays in the vector, which keeps size() right for the
        // progress.
        stored.reset();
        if (++handled % perFrame != 0) continue;
        if (schedule) schedule(static_cast<float>(handled) / static_cast<float>(templates.size()));
        co_await EndOfFrame();
    }
    // Also reached for a file without templates, where the loop reports nothing.
    if (schedule) schedule(1);
    co_return batch.Finish(resetJoint);
}

}  // namespace

bool isCurType(const legacy::EntityTemplate& stored, const std::type_info& kind) {
    // Compares the exact dynamic type, so a record of a class derived from `kind` does not count.
    return std::ranges::any_of(stored.Records(), [&](const legacy::Record* record) { return typeid(*record) == kind; });
}

void AddOneComponent(QVEntity* entity, const legacy::Record* record) {
    if (entity && record) entity->IComponentToQVComponent(*record);
}

EntityList BytesToEntityArray(int32_t owner, ByteView data, bool needResetGuidAndGoTree, bool resetJoint) {
    // Decoded before the batch exists, so a damaged file throws with nothing to discard.
    const Templates templates = legacy::DecodeTemplates(data).EntityTemplates;
    EntityBatch batch(needResetGuidAndGoTree);
    try {
        for (const auto& stored : templates) MakeEntityFromEntityInfo(owner, stored.get(), batch);
        return batch.Finish(resetJoint);
    } catch (...) {
        // Destroys the entities made so far and passes the failure on, so the caller gets either
        // the whole list or an exception.
        batch.Discard();
        throw;
    }
}

Task AsyncBytesToEntityArray(int32_t owner, Bytes data, bool needResetGuidAndGoTree, LoadCallback callback) {
    // Must stay in this frame until Deliver ends, because the loading task refers to it across its
    // waits.
    EntityBatch batch(needResetGuidAndGoTree);
    co_await batch.Deliver(LoadInNextFrame(owner, std::move(data), batch), "an old template", std::move(callback));
}

Task BytesToEntityArray(int32_t owner, std::filesystem::path filePath, bool needResetGuidAndGoTree,
                        LoadProgress schedule, LoadCallback action, bool resetJoint) {
    EntityBatch batch(needResetGuidAndGoTree);
    // The path is copied into the task because the same call reads it again for the log name.
    co_await batch.Deliver(LoadOverFrames(owner, filePath, std::move(schedule), resetJoint, batch), filePath.string(),
                           std::move(action));
}

}  // namespace qv::EntitySerializer
