#pragma once

#include "core/object_model/entity_class.h"
#include "core/object_model/entity_manager.h"
#include "engine/scene/destruction.h"
#include "resources/store/asset_ids.h"
#include "resources/store/game_resource_manager.h"

#include <stdexcept>
#include <string>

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

/// Loads the built-in meshes, or throws: without them parts get no colliders, and a figure taken so would be
/// nonsense (a benchmark copied away from its content folder).
inline void LoadDefaultMeshes() {
    for (const std::string_view id : DefaultMeshAssetId) {
        if (!GameResourceManager::Instance().LoadLocalQVMeshSync(std::string(id))) {
            throw std::runtime_error("The built-in mesh " + std::string(id) +
                                     " is missing: is the content folder there?");
        }
    }
}

inline void ClearWorlds() {
    QVEntityManager::ClearAllQVEntity();
    FinishDestruction();
}

}  // namespace qv::bench
