#pragma once

#include <memory>

#include "world/joints/joint.h"
#include "world/joints/welds/split_joint_helper.h"
#include "world/parts/assembly_record.h"

namespace qv {

/// A weld's SplitTreeUpdateGuid: its own, or, while the welds of an assembly share the assembly's record, the
/// record's, so that the welds of a group that moves whole to another assembly follow it at once.
class SharedAssemblyGuid {
public:
    explicit SharedAssemblyGuid(Property<int32_t>& kept) : kept_(kept) {}

    int32_t operator()() const { return shared_ ? shared_->guid : kept_(); }
    /// The ordinary write, through the row, which marks it; it shares nothing after.
    void Set(int32_t guid) { kept_.Set(guid); }
    /// Keeps it and tells nobody, as every world works it out alike; it shares nothing after.
    void Store(int32_t guid) {
        shared_.reset();
        kept_.Store(guid);
    }
    /// Reads the record from now on. False, and nothing changes, unless that reads as it does now.
    bool Share(std::shared_ptr<AssemblyRecord> record);
    bool IsShared() const { return shared_ != nullptr; }
    /// Keeps what it reads now, and shares nothing after.
    void Unshare();

private:
    Property<int32_t>& kept_;
    std::shared_ptr<AssemblyRecord> shared_;
};

/// A weld has no engine joint. It only keeps its two parts in one assembly.
class QVSplitJointComponent : public QVJointComponent {
public:
    explicit QVSplitJointComponent(QVJoint& weld);
    static void Describe(Schema<QVSplitJointComponent>& s);

    /// The GUID of its home: the assembly that it makes, or that its group goes to in a split. With 0 it never welds.
    Property<int32_t> SplitTreeGuid{this};
    /// The GUID of the assembly that it is in, or 0.
    SharedAssemblyGuid SplitTreeUpdateGuid{keptUpdateGuid_};

    /// It has been taken out of the graph since it last welded, so its assembly may be another group's by now.
    bool hasLeft = false;

    /// Notes that the weld goes from between these two, and says so in a record.
    SplitJointInfo Leave(DeleJointType type, int32_t parentGuid, int32_t targetGuid);

    void EnableJoint() override;
    /// The welds of a copied assembly get one new assembly between them.
    void RemapReferences(GuidRemap& remap) override;

private:
    /// The row of SplitTreeUpdateGuid, which holds its value while it shares no record.
    Property<int32_t> keptUpdateGuid_{this};

    void OnGoTreeId() override;
    void DeleteLastParentJointContact(QVEntity& oldParent) override;
    void DeleteLastConnectEntityJointContact(QVScenePrimitive& oldTarget) override;
};

/// A weld: its parent and its target move as one rigid body.
class QVSplitJoint : public JointWith<QVSplitJointComponent> {
public:
    static void Describe(ClassSchema& s) { s.Class("SplitJoint", QVSplitJointIndex); }
    /// While this is set, a weld that goes waits for DeleteJoints to split its assembly.
    static inline bool waitDestroy = false;

    /// Carries out that world's waiting deletions. One that fails is logged.
    static void DeleteJoints(int32_t owner);
    /// The deletion that waits for that weld, or null.
    static const SplitJointInfo* FindDeletion(int32_t weldGuid, int32_t owner);
    /// Forgets those of both worlds.
    static void ClearDeletions();

    void OnJointActive() override;
    void OnJointDisActive() override { RequestDeletion(DeleJointType::DistableJoint); }
    /// It stays awake in a player's backpack.
    bool CheckAsleep(FrameWorkType oldType, FrameWorkType newType) override;
    /// Nothing is welded to an avatar, a body part or an accessory.
    int32_t CanConnectTarget(const QVEntity* target) const override;

private:
    void EditPlay() override {}
    void DestroyJoint() override;
    void RequestDeletion(DeleJointType type);
};

}  // namespace qv
