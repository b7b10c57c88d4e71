#pragma once

#include <functional>

#include "engine/base/ordered_map.h"
#include "world/joints/welds/split_tree_component.h"
#include "world/parts/welded_assembly.h"

namespace qv {

/// A welded assembly: one node with one body, under which the nodes of its members hang. It is never saved.
class QVSplitParent : public WeldedAssembly {
public:
    static void Describe(ClassSchema& s) { s.Class("SplitParent", QVSplitParentIndex); }
    /// While this is false, only an assembly's first build has its transform replicated.
    static inline bool SyncSplitParentPos = true;

    QVSplitTreeComponent SplitTree{*this};
    /// The server has announced its first build, and the next one here is to place the assembly.
    bool syncFinish = false;
    /// The editor holds it by a handle, so that every build has its transform replicated.
    bool IsHandleLock = false;

    /// Builds the assemblies that are queued in that world. One that fails is logged.
    static void ExecuteSplitTree(int32_t owner);
    /// Empties that queue.
    static void ClearDic(int32_t owner);
    /// The assemblies that wait in that queue, by GUID, in the order in which they are to be built.
    static const OrderedMap<int32_t, Handle<QVSplitParent>>& GetUpdateDicByOwner(int32_t owner);

    void AddUpdateEntity() override;
    void RebuildNow() override;
    /// For a client: the server has built this assembly.
    void OnSplitFinish();

    /// The welds that are in it. The last one to go has it rebuilt.
    void AddJointEntity(const QVEntity& weld);
    void RemoveJointEntity(int32_t weldGuid);

    /// Runs `action` when the assembly is removed. The first action under a GUID stays.
    void AddDestroyEventCallBack(int32_t guid, std::function<void()> action);
    void RemoveDestroyEventCallBack(int32_t guid) { destroyActions_.Remove(guid); }

    /// Has the first build start with the velocities of the assembly from which this one is split.
    void SetInitVelocity(const QVSplitParent& old);
    /// Has every avatar that has sat on it take its place again.
    void ResetFixedPosition();

    std::vector<QVScenePrimitive*> Members() const override { return SplitTree.GetAllChildToList(); }
    physics::Body* Rigidbody() const override { return SplitTree.Rigidbody(); }
    void AddRigidBody() override { SplitTree.AddRigidBody(); }
    bool IsCanRemoveRigidbody() const override { return SplitTree.IsCanRemoveRigidbody(); }
    bool IsHeldByAvatar() const override { return SplitTree.IsHeldByAvatar(); }
    void AddCollisionCallBack() override { SplitTree.AddCollisionCallBack(true); }
    void AddCollisionStayCallBack() override { SplitTree.AddCollisionStayCallBack(true); }

    void Awake() override;
    void Asleep() override;
    bool CheckAwake(FrameWorkType, FrameWorkType) override { return !IsActive; }
    void OnRemove() override;
    void CheckRemoveRigidbody() override { SplitTree.CheckRemoveRigidbody(); }
    void ApplyLocalPosition(Vector3 position, Coordinate frame) override;
    std::optional<std::vector<QVEntity*>> GetBoundsMembers() const override;

    PySyncTouching* GetSyncTouching(bool) const override { return syncTouching_; }
    void SetSyncTouching(PySyncTouching* touching) override { syncTouching_ = touching; }
    PySyncNeedSyncData* GetSyncNetComponent(bool) const override { return syncNetComponent_; }
    void SetSyncNetComponent(PySyncNeedSyncData* data) override { syncNetComponent_ = data; }
    void AuthorityChange(int32_t authorityIndex) override;
    void EnableDynamic() override { SplitTree.EnableDynamic(); }
    bool GetPhySyncState() const override { return !IsClientEntity() || SplitTree.GetPhySyncState(); }

private:
    bool isAwake_ = false;
    PySyncTouching* syncTouching_ = nullptr;
    PySyncNeedSyncData* syncNetComponent_ = nullptr;
    OrderedMap<int32_t, std::function<void()>> destroyActions_;
};

}  // namespace qv
