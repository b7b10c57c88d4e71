#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/object_model/guid_helper.h"
#include "engine/scene/handle.h"
#include "engine/tasks/task.h"

namespace qv {

using EntityList = std::vector<QVEntity*>;

/// Ends a load that is spread over frames: with its entities, or with nothing after a failure, which has been logged.
using LoadCallback = std::function<void(const std::optional<EntityList>&)>;
/// Receives fractions from 0 to 1.
using LoadProgress = std::function<void(float)>;

/// The entities that one load has made so far. It may be kept across frames, in which they can be destroyed.
class EntityBatch {
public:
    explicit EntityBatch(bool resetGuids);

    /// Old to new GUIDs; null when the batch keeps the stored ones.
    GuidMap* ResetGuids() { return resetGuids_ ? &*resetGuids_ : nullptr; }

    /// Makes room for the `count` entities that a load announces, here and in the world's tables.
    void Reserve(int32_t owner, size_t count);
    /// Add an entity before filling it, so that a failure takes it away too.
    void Add(QVEntity& entity);
    /// Those that still exist, in the order of their making.
    EntityList Entities() const;

    /// Maps the references and parents among the entities if they got fresh GUIDs, and returns them.
    EntityList Finish(bool resetJoint);
    /// Destroys them all, after a failure.
    void Discard();

    /// Runs a task that fills this batch and hands its result to `callback`, which may be empty. If the task throws,
    /// the failure is logged under the name `source`, the batch is discarded and the callback is told.
    Task Deliver(TaskOf<EntityList> load, std::string source, LoadCallback callback);

private:
    std::vector<Handle<QVEntity>> entities_;
    std::optional<GuidMap> resetGuids_;
};

}  // namespace qv
