#pragma once

#include "core/object_model/component.h"
#include "core/object_model/entity.h"

namespace qv {

/// The union mesh store as a scene file holds it. Reading merges the file's meshes into the store of the process,
/// where meshes already present stay; writing writes the whole store.
class QVUnionMeshDataManagerComponent : public QVComponent {
public:
    explicit QVUnionMeshDataManagerComponent(QVEntity& entity);
    static void Describe(Schema<QVUnionMeshDataManagerComponent>& s);

    /// Tells the unions of its world that the store may hold their meshes now.
    void Awake();
};

/// The entity under which older maps carry their union meshes.
class QVUnionMeshDataManager : public QVEntity {
public:
    static void Describe(ClassSchema& s) { s.Class("UnionMeshDataManager", QVUnionMeshDataManagerIndex); }

    QVUnionMeshDataManagerComponent UnionMeshDataManager{*this};

    void Awake() override;
    /// Unions that woke before the manager was read look for their meshes again.
    void OnEntityDeserializered() override;
};

}  // namespace qv
