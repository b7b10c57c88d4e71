#pragma once

#include <any>

#include "core/object_model/event_service.h"
#include "resources/store/asset_counters.h"
#include "world/modelling/union_mesh_component.h"
#include "world/parts/scene_primitive.h"

namespace qv {

/// What uniting parts and cutting negative parts away makes: a part whose mesh is the merged mesh that its union
/// GUID names in the union mesh store.
class QVUnionOperation : public QVScenePrimitive, public QVPreLoadAssetListener {
public:
    static void Describe(ClassSchema& s) { s.Class("UnionOperation", QVUnionOperationIndex); }

    QVUnionMeshComponent UnionMesh{*this};

    void OnConstructed() override;
    void Awake() override;
    void OnRemove() override;
    void OnEntityDeserializered() override;
    bool IsConnectTarget() const override { return true; }
    void PreLoad() override { UnionMesh.PreLoad(); }

    /// Shows the mesh and gives the union its colliders: one for each stored piece when the union falls apart,
    /// else one for the whole mesh.
    void SetMesh(const render::MeshPtr& mesh);
    /// Takes a resource id in place of its local GUID once the mesh of that GUID has been uploaded.
    void UnionMeshResetGuid(const std::any& data);
    /// Rewrites part records of the older form in the present one.
    void OnUpgradPartinfo();

private:
    void ClearCollider();
    void AddCollider(Node& node);
    /// Gives the new colliders the part's physics; velocities only the first time.
    void UpdateMeshAbout();

    QVEventService::Registration resetGuid_;
};

}  // namespace qv
