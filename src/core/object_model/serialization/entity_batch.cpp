/*
 * Keeps the entities of one load as handles, so that asking for them gives just those that still
 * exist. A loader fills the batch and closes it with Finish; Deliver awaits such a loader,
 * discards the batch when it throws, and then calls back in either case.
 */
#include "core/object_model/serialization/entity_batch.h"

#include "core/object_model/entity.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/hierarchy/go_tree_helper.h"
#include "core/runtime/log_service.h"

namespace qv {

EntityBatch::EntityBatch(bool resetGuids) {
    if (resetGuids) resetGuids_.emplace();
}

void EntityBatch::Reserve(int32_t owner, size_t count) {
    entities_.reserve(entities_.size() + count);
    if (resetGuids_) resetGuids_->reserve(resetGuids_->size() + count);
    QVEntityManager::Reserve(owner, count);
}

void EntityBatch::Add(QVEntity& entity) {
    entities_.emplace_back(&entity);
}

EntityList EntityBatch::Entities() const {
    EntityList existing;
    for (const Handle<QVEntity>& handle : entities_) {
        if (QVEntity* entity = handle.Get()) existing.push_back(entity);
    }
    return existing;
}

EntityList EntityBatch::Finish(bool resetJoint) {
    GoTreeHelper::ProcessGoTreeIDAfterLoad(Entities(), ResetGuids(), resetJoint);
    return Entities();
}

void EntityBatch::Discard() {
    for (QVEntity* entity : Entities()) entity->Destroy();
}

Task EntityBatch::Deliver(TaskOf<EntityList> load, std::string source, LoadCallback callback) {
    std::optional<EntityList> entities;
    try {
        entities = co_await load;
    } catch (const std::exception& failure) {
        LogService::LogError("Cannot load {0}: {1}", source, failure.what());
        Discard();
    }
    // Stands after the try block, so that an exception from the callback itself is not taken for a
    // failed load, which would discard entities that are already finished.
    if (callback) callback(entities);
}

}  // namespace qv
