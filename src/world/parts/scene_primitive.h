#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/object_model/deferred_component.h"
#include "core/object_model/known_entity.h"
#include "core/object_model/placed/base_primitive.h"
#include "world/materials/material_component.h"
#include "world/parts/assembly_record.h"
#include "world/parts/bodies/physics_property_component.h"
#include "world/parts/components/grid_material_shadow_component.h"
#include "world/parts/components/mesh_physic_component.h"
#include "world/parts/components/mesh_render_component.h"
#include "world/parts/components/size_component.h"
#include "world/parts/components/union_mesh_negate_component.h"

namespace qv {

class BodyPartHolder;
class QVSpecialMesh;
class WeldedAssembly;

/// The base of everything that is a part: it has a mesh, a material, colliders and a mass, and can be welded or be a
/// body part. A subclass supplies the mesh and the colliders, and then calls FinishColliders.
class QVScenePrimitive : public QVBasePrimitive, public QVMaterialOwner, public QVGridMaterialShadowComponentListener {
public:
    static void Describe(ClassSchema& s) { s.Base("ScenePrimitive", QVScenePrimitiveIndex); }
    /// Kilograms in a cubic metre of density 1.
    static constexpr float kMassPerVolume = 71.0f;

    QVScenePrimitive();

    QVMeshPhysicComponent MeshPhysic{*this};
    QVPhysicsPropertyComponent PhysicsProperty{*this};
    QVMaterialComponent Material{*this};
    QVMeshRenderComponent MeshRender{*this};
    /// Made on first use: only negative parts have anything in it.
    DeferredComponent<QVUnionMeshNegateComponent> UnionMeshNegate{*this};
    QVSizeComponent Size{*this};

    /// What the mesh encloses before it is scaled.
    float Volumes = 0;
    /// For merging parts into a union.
    int32_t CmdTreeId = 0;
    /// The colliders have been built at least once. Until then a body is held still.
    bool IsMeshColliderFinish = false;

    void Awake() override;
    void Asleep() override;
    bool CheckAwake(FrameWorkType oldType, FrameWorkType newType) override;
    bool CheckAsleep(FrameWorkType oldType, FrameWorkType newType) override;
    void OnNameChange() override;
    void OnRemove() override;

    /// The class index that the part returns to when it stops being negative.
    int16_t GetClassNameIndex() const;

    // Physics.

    /// Works out MeshPhysic.SumVol and the mass from Volumes, the node's scale and the density.
    void ComputeMeshPhysicVolume();
    /// Follows a change of size.
    virtual void ScaleChange();
    void RefreshPhysicsMaterial() override { PhysicsProperty.RefresPhysicshMaterial(); }
    void CheckRemoveRigidbody() override { PhysicsProperty.CheckRemoveRigidbody(); }
    void SetNeedSendCollisionLuaEvent(bool enable) override { PhysicsProperty.IsCollisionCallBack.Set(enable); }
    /// Cuts a number to two decimals, toward zero.
    static float TwoBitFloat(float value);

    // What some kinds of part answer otherwise.

    /// Its mesh collider is a hull even while it is anchored.
    virtual bool IsNeedConvex() const { return false; }
    /// A hook that an avatar wears never gets a body.
    virtual bool IsWornHook() const { return false; }
    /// For a hook, the name of the body point that it hangs on, such as "RightPalmPoint"; empty for any other part.
    virtual std::string HookPointName() const { return {}; }
    /// A seat keeps its body while somebody sits on it.
    virtual bool IsOccupiedSeat() const { return false; }
    /// A wheel that rolls on its wheel collider has only triggers of its own.
    virtual bool IsDrivenWheel() const { return false; }
    /// The node of a wheel's wheel collider, which a model takes along.
    virtual Node* WheelColliderNode() const { return nullptr; }

    // Welds and joints. The joint code keeps the three lists.

    /// The assembly that the part is welded into, or null.
    WeldedAssembly* SplitParent() const { return splitParent_ ? splitParent_->assembly.Get() : nullptr; }
    void SetSplitParent(WeldedAssembly* assembly);
    QVSceneInfo* GetAssembly() const override;

    /// What only welded, jointed and body parts have. Most parts have none of it, and keep only an empty pointer.
    struct Links {
        /// The GUIDs of the welds under this part, and of those that aim at it.
        std::vector<int32_t> mainSplitJoints;
        std::vector<int32_t> connectSplitJoints;
        /// What the GUIDs of those two lists named when they were last looked up, place by place, for a search that
        /// follows them. The lists are edited in place, so an entry answers only for the GUID that it was kept for.
        mutable KnownPlaces<QVEntity> knownMainSplitJoints;
        mutable KnownPlaces<QVEntity> knownConnectSplitJoints;
        /// The joints of any kind that aim at it.
        std::vector<Handle<JointEntity>> connectJointGoTreeIds;
        /// Its role in its avatar, such as "Head".
        std::string partName;
    };

    const std::vector<int32_t>& MainSplitJoints() const { return LinksOrNone().mainSplitJoints; }
    const std::vector<int32_t>& ConnectSplitJoints() const { return LinksOrNone().connectSplitJoints; }
    const std::vector<Handle<JointEntity>>& ConnectJointGoTreeIds() const {
        return LinksOrNone().connectJointGoTreeIds;
    }
    /// The lists to change, made on first use.
    Links& EditLinks();
    /// The lists, or null while the part has none.
    const Links* FindLinks() const { return links_.get(); }

    /// Whether some weld ties it to a valid part.
    bool HasValidSplitJoint() const;
    /// After it has got another body: links its joints, body movers and constant forces again.
    void UpdateJoint();
    /// Before it loses its body: lets them go.
    void DisableJoint();
    /// The same for the welds and joints that aim at it, as it wakes and falls asleep.
    void EnableConnectJoint();
    void DisableConnectJoint();

    // Physics synchronisation.

    PySyncTouching* GetSyncTouching(bool containSplit) const override;
    void SetSyncTouching(PySyncTouching* touching) override { syncTouching_ = touching; }
    PySyncNeedSyncData* GetSyncNetComponent(bool containSplit) const override;
    void SetSyncNetComponent(PySyncNeedSyncData* data) override { syncNetComponent_ = data; }
    void AuthorityChange(int32_t authorityIndex) override;
    void EnableDynamic() override;
    bool GetPhySyncState() const override;

    // Drawing.

    void SetMaterial() override;
    QVMeshRenderComponent* getQVMeshRenderComponent() override { return &MeshRender; }
    Node* getSceneObject() const override { return GetGameObject(); }
    /// Whether the part's own renderer has anything to show.
    bool GetMeshRenderEnable() const;
    /// The special mesh that is drawn in its place, or null.
    QVSpecialMesh* GetSpecialMesh() const { return specialMesh_.Get(); }
    void AddSpecialMesh(QVSpecialMesh& specialMesh);
    void RemoveSpecialMesh();
    /// The node and the mesh that are drawn: the special mesh's, if there is one.
    Node* GetRenderGameObject() const;
    render::MeshPtr GetRenderMesh() const;
    /// Forgets the volume of the mesh it had; the mass follows once the new one has loaded.
    void OnFileMeshChanged() { MeshPhysic.SumVol = 0; }
    /// Turns the renderer on, whichever world is shown.
    Node* GetQuickShotObject() override;
    std::optional<SpecialMeshLook> GetSpecialMeshLook() const override;

    // As a body part.

    BodyPartHolder* GetAvatar() const { return avatar_.Get(); }
    bool IsBodyPart() const { return GetAvatar() != nullptr; }
    bool IsBodyPartAlive() const;
    /// Its role in that avatar, such as "Head"; empty for any other avatar.
    std::string GetPartName(const BodyPartHolder& avatar) const;
    /// Nothing unless that is its avatar.
    void SetPartName(const BodyPartHolder& avatar, std::string name);
    void RemoveAvatar();
    /// Joins the avatar, and wakes if it should.
    void DoAvatarPart(BodyPartHolder& avatar);
    bool IsLoadedHumanoidPart() const override;
    bool IsAvatarTransparentByPhysics() const override;

    // What follows from the transform.

    std::optional<SizeRule> GetSizeRule() const override { return Size.Rule(); }
    void StoreSizeRule(const SizeRule& rule) override { Size.StoreRule(rule); }
    void OnWorldPositionApplied(TransformOptions options) override;
    void OnSizeApplied(TransformOptions options) override;

protected:
    /// The colliders are built: gives them their settings and the part its mass, and lets its body go. `built`, where
    /// the subclass has just made every one of them, spares looking them up on the node.
    void FinishColliders(std::optional<std::span<physics::Collider* const>> built = std::nullopt);

    /// False for a kind that wakes its material itself, once its textures have arrived.
    bool isAwakeMaterial_ = true;
    /// While its wake asks for its mesh: the wake has just placed the node and run the hooks of that move.
    bool isWaking_ = false;

private:
    void PlaceOnBone(BodyPartHolder& avatar);
    void ResetLayer(Node& node);

    bool onNameChanging_ = false;
    PySyncTouching* syncTouching_ = nullptr;
    PySyncNeedSyncData* syncNetComponent_ = nullptr;
    /// Shared with the other members, so that a whole group can move to another assembly at once.
    std::shared_ptr<AssemblyRecord> splitParent_;
    Handle<QVSpecialMesh> specialMesh_;
    Handle<BodyPartHolder> avatar_;
    std::unique_ptr<Links> links_;

    const Links& LinksOrNone() const;
};

}  // namespace qv
