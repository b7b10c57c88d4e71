#pragma once

#include "core/object_model/entity_class.h"
#include "core/object_model/entity_manager.h"
#include "engine/scene/destruction.h"

/// Building and clearing the server's world for the benchmarks that measure objects.
namespace qv::bench {

/// An entity of the server's world under `parent`, or a root.
template <class T>
T& AddEntity(const QVEntity* parent) {
    T& entity = MakeEntity<T>();
    entity.EnterWorld();
    entity.SetParent(parent);
    return entity;
}

inline void ClearWorlds() {
    QVEntityManager::ClearAllQVEntity();
    FinishDestruction();
}

}  // namespace qv::bench
