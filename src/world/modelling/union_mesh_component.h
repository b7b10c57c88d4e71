#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/object_model/component.h"
#include "core/scene_format/records/union_mesh_records.h"
#include "engine/math/vector3.h"
#include "engine/render/asset.h"

namespace qv {

struct MeshData;
class QVScenePrimitive;

/// The stored side of a union: the GUID that names its mesh in the union mesh store, the parts it was made of, and
/// an operation that clients of a room carry out themselves. It turns the GUID into a mesh for its union to show.
class QVUnionMeshComponent : public QVComponent {
public:
    using PartInfos = OptionalList<std::optional<UnionMeshPartInfo>>;
    /// The version of the part records that this program writes.
    static constexpr int16_t kUnionMeshPartInfoVersion = 1;

    explicit QVUnionMeshComponent(QVScenePrimitive& part);
    static void Describe(Schema<QVUnionMeshComponent>& s);

    /// A local GUID (a 32-bit integer in decimal) or a resource id beginning "qvid://".
    Property<std::string> Guid{this};
    /// A mesh text handed in; it moves into the store, and is emptied, once the mesh is resolved.
    Property<std::string> MeshData{this};
    Property<PartInfos> PartInfoes{this};
    /// The mesh falls apart into pieces, each of which gets a collider.
    Property<bool> SplitMesh{this};
    Property<int16_t> CurUnionMeshPartInfoVersion{this};
    /// What clients of a room are to carry out on their own copies of the parts.
    Property<SyncUnionMeshOperation> SyncUnionMeshOperation{this};

    /// At the union's wake, after the primitive's own: carries out the recorded operation, resolves the mesh, and
    /// resolves it again whenever a stored manager of its world is read, until the union sleeps.
    void Awake();
    /// Asks early for a mesh that must be downloaded.
    void PreLoad();

    /// Finds the mesh for the GUID, in memory, the store, the disk cache or by download, and shows it; else the
    /// default cube.
    void SetUnionMesh();
    /// Puts the mesh of the GUID into the memory cache, from the store, unless it is there already.
    void CreateUnionMeshData();
    /// Carries out the recorded operation, where this process is to do so.
    void OnSyncUnionMeshOperation();
    /// A stored manager of the union's world woke: the store may hold the mesh now.
    void OnUnionMeshdataManagerWake() { SetUnionMesh(); }
    /// Hands a mesh that has arrived to the union, which shows it and builds its colliders.
    void OnMeshLoad(const render::MeshPtr& mesh);

private:
    void ProcessUnionMesh();
    void ApplyMeshData(const ::qv::MeshData& data);
    void ShowDefaultCube();
    void SetMeshSize(Vector3 size);
    QVScenePrimitive& Part() const;
};

}  // namespace qv
