/*
 * Keeps the awake spawns in the order they woke and describes the fields of their component.
 * `Awake` and `Asleep` maintain the list that `GetFirstSpawn` searches.
 */
#include "world/parts/spawn/spawn.h"

#include "core/object_model/schema.h"
#include "core/scene_format/legacy/player_records.h"
#include "engine/base/ordered_map.h"

namespace qv {
namespace {

/// Each leaves as it falls asleep, which it also does when it is destroyed.
OrderedMap<QVSpawn*, bool>& AwakeSpawns() {
    // Made on first use. The map serves as an ordered set, and its bool carries nothing.
    static OrderedMap<QVSpawn*, bool> spawns;
    return spawns;
}

}  // namespace

QVSpawnComponent::QVSpawnComponent(QVEntity& entity) : QVComponent(entity, SchemaOf<QVSpawnComponent>()) {}

void QVSpawnComponent::Describe(Schema<QVSpawnComponent>& s) {
    using Self = QVSpawnComponent;
    using Old = legacy::SpawnComponent;
    s.Component("Spawn", SpawnComponentIndex);
    s.Field("ForceFiledDuration", Key{0}, &Self::ForceFiledDuration).Range(0, 3600).Legacy(&Old::ForceFiledDuration);
    s.Field("IsOpen", Key{1}, &Self::IsOpen).Legacy(&Old::IsOpen);
}

QVSpawn* QVSpawn::GetFirstSpawn() {
    for (const auto& entry : AwakeSpawns()) {
        // A closed spawn is passed over but keeps its place for when it opens again.
        if (entry.first->CanBeUsed()) return entry.first;
    }
    return nullptr;
}

void QVSpawn::Awake() {
    AwakeSpawns().TryAdd(this);
    QVBasePart::Awake();
}

void QVSpawn::Asleep() {
    // Leaves before the base class runs, so a search started from there can't return this spawn.
    AwakeSpawns().Remove(this);
    QVBasePart::Asleep();
}

}  // namespace qv
