#pragma once

#include <string>

#include "core/object_model/component.h"
#include "engine/math/matrix4x4.h"

namespace qv {

class QVFileMeshComponent;
struct MeshData;

/// Implemented by the entities that have a file mesh component.
class QVFileMeshComponentListener {
public:
    /// The mesh of the present MeshId has arrived. The entity may have fallen asleep since it asked.
    virtual void OnFileMeshLoaded(const MeshData& data) = 0;
    virtual QVFileMeshComponent& GetFileMeshComponent() = 0;

protected:
    ~QVFileMeshComponentListener() = default;
};

/// A mesh, named by an asset id. It loads while the entity is awake, also on the room server.
class QVFileMeshComponent : public QVComponent {
public:
    explicit QVFileMeshComponent(QVEntity& entity);
    static void Describe(Schema<QVFileMeshComponent>& s);

    /// Empty for the built-in cube.
    Property<std::string> MeshId{this};
    /// The placement that came with the mesh. It moves nothing and is not saved.
    Property<Matrix4x4> MeshTRS{this};

    /// For the owner to call when it wakes.
    void Awake();
    /// Brings the mesh into the cache before the entity wakes.
    void PreLoad();
};

}  // namespace qv
