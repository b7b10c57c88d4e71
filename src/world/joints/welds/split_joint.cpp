#include "world/joints/welds/split_joint.h"

#include "core/object_model/entity_extension.h"
#include "core/object_model/guid_helper.h"
#include "core/runtime/app_service.h"
#include "engine/base/ordered_map.h"
#include "engine/tasks/guarded_call.h"
#include "world/joints/joint_properties.h"
#include "world/joints/welds/weld_graph.h"
#include "world/parts/scene_primitive.h"
#include "world/physics/game_update_service.h"

namespace qv {
namespace {

/// The deletions that wait, by the GUID of the weld.
PerWorld<OrderedMap<int32_t, SplitJointInfo>> deleJoint;

/// The fixed steps call for the deletions only while one waits in either world.
Subscription& EachStep() {
    static Subscription subscription;
    return subscription;
}

}  // namespace

bool SharedAssemblyGuid::Share(std::shared_ptr<AssemblyRecord> record) {
    if (!record || record->guid != (*this)()) return false;
    shared_ = std::move(record);
    return true;
}

void SharedAssemblyGuid::Unshare() {
    if (shared_) kept_.Store(std::exchange(shared_, nullptr)->guid);
}

QVSplitJointComponent::QVSplitJointComponent(QVJoint& weld)
    : QVJointComponent(weld, SchemaOf<QVSplitJointComponent>()) {}

void QVSplitJointComponent::Describe(Schema<QVSplitJointComponent>& s) {
    using Self = QVSplitJointComponent;
    using Old = legacy::SplitJointComponent;
    s.Component("SplitJoint", SplitJointComponentIndex);
    InheritWithoutAnchors(s, Key{6});
    // Files, peers, scripts and copies read and write it as the weld's own value. What the assemblies know of their
    // welds assumes that only the welds' own steps change it.
    s.Field("SplitTreeUpdateGuid", Key{8}, &Self::keptUpdateGuid_)
        .Getter([](const Self& self) { return self.SplitTreeUpdateGuid(); })
        .Setter([](Self& self, int32_t guid) {
            // One that stops sharing its assembly's record changes what the record's holders come to, even with the
            // value that it read.
            if (self.SplitTreeUpdateGuid.IsShared()) WeldGraph::NoteChange();
            self.SplitTreeUpdateGuid.Unshare();
            self.keptUpdateGuid_.Assign(guid);
        })
        .OnChange([](Self&) { WeldGraph::NoteChange(); })
        .Legacy(&Old::SplitTreeUpdateGuid);
    s.Field("SplitTreeGuid", Key{7}, &Self::SplitTreeGuid)
        .Always()
        .OnChange([](Self&) { WeldGraph::NoteChange(); })
        .OnChange(&Self::EnableJoint)
        .Legacy(&Old::SplitTreeGuid);
}

void QVSplitJointComponent::EnableJoint() {
    if (!Executable() || SplitTreeGuid() == 0 || ConnectedTarget() == 0) return;
    if (!SplitJointHelper::SetSplitTree(static_cast<QVSplitJoint&>(Joint()))) WaitForTarget();
}

void QVSplitJointComponent::OnGoTreeId() {
    // It aims at another part now, whether or not it welds.
    WeldGraph::NoteChange();
    EnableJoint();
}

SplitJointInfo QVSplitJointComponent::Leave(DeleJointType type, int32_t parentGuid, int32_t targetGuid) {
    WeldGraph::NoteWeldLeaving(static_cast<const QVSplitJoint&>(Joint()));
    hasLeft = true;
    return {SplitTreeUpdateGuid(),    parentGuid, targetGuid, type, GetObjGuid(), SplitTreeGuid(),
            Entity().IsCreateByServer};
}

void QVSplitJointComponent::DeleteLastParentJointContact(QVEntity& oldParent) {
    WeldGraph::NoteChange();
    // Under anything but an awake part the weld holds nothing, so its target must not count it either.
    const auto type = EntityExtension::IsValid(ParentPart()) ? DeleJointType::DeleParent : DeleJointType::DeleJoint;
    SplitJointHelper::DestroySplitJoint(Leave(type, oldParent.GetGuid(), ConnectedTarget()), Owner());
}

void QVSplitJointComponent::DeleteLastConnectEntityJointContact(QVScenePrimitive& oldTarget) {
    WeldGraph::NoteChange();
    const SplitJointInfo info = Leave(DeleJointType::DeleTarget, Entity().GoTree.Parent(), oldTarget.GetGuid());
    SplitJointHelper::DestroySplitJoint(info, Owner());
}

void QVSplitJointComponent::RemapReferences(GuidRemap& remap) {
    const std::optional<int32_t> target = remap.Find(ConnectedTarget());
    if (remap.resetGuids.empty() || target == ConnectedTarget()) return;
    if (target) ConnectedTarget.Set(*target);
    if (!remap.resetJoint) return;

    const int32_t assembly = SplitTreeUpdateGuid();
    const bool isHomeWeld = target && assembly != 0 && assembly == SplitTreeGuid();
    if (target && assembly != 0) {
        const auto [entry, isFirst] = remap.splitParentGuid.try_emplace(assembly, GuidHelper::CreateGuid());
        SplitTreeUpdateGuid.Set(entry->second);
        if (isFirst) SplitJointHelper::CreateSplitJointParent(static_cast<QVSplitJoint&>(Joint()));
    }
    SplitTreeGuid.Set(isHomeWeld ? SplitTreeUpdateGuid() : GuidHelper::CreateGuid());
}

void QVSplitJoint::DeleteJoints(int32_t owner) {
    // One by one, because those that still wait count as welds: a client hears of them one by one too.
    for (auto& waiting = deleJoint[owner]; !waiting.Empty();) {
        const SplitJointInfo info = waiting.begin()->second;
        waiting.Remove(waiting.begin());
        WeldGraph::NoteChange();
        GuardedCall("removing a weld", [&] { SplitJointHelper::DestroySplitJoint(info, owner); });
    }
    if (deleJoint.server.Empty() && deleJoint.client.Empty()) EachStep().Disconnect();
}

const SplitJointInfo* QVSplitJoint::FindDeletion(int32_t weldGuid, int32_t owner) {
    return deleJoint[owner].Find(weldGuid);
}

void QVSplitJoint::ClearDeletions() {
    WeldGraph::NoteChange();
    deleJoint = {};
    EachStep().Disconnect();
}

void QVSplitJoint::OnJointActive() {
    if (ValidJoint()) joint.EnableJoint();
    if (deleJoint[owner].Remove(GetGuid())) WeldGraph::NoteChange();
}

bool QVSplitJoint::CheckAsleep(FrameWorkType, FrameWorkType newType) {
    return newType > FrameWorkType::Players;
}

int32_t QVSplitJoint::CanConnectTarget(const QVEntity* target) const {
    const int32_t answer = QVJoint::CanConnectTarget(target);
    if (answer != 1) return answer;
    return !EntityExtension::IsAvatar(target) && !EntityExtension::IsHumaniodChildren(target) &&
           !target->IsKindOf(QVAccessoryIndex);
}

void QVSplitJoint::DestroyJoint() {
    RequestDeletion(DeleJointType::DeleJoint);
    joint.RaiseJointBreak(joint.ConnectedTarget());
}

void QVSplitJoint::RequestDeletion(DeleJointType type) {
    const SplitJointInfo info = joint.Leave(type, GoTree.Parent(), joint.ConnectedTarget());
    if (CoreFunction::IsDestroyAlling || waitDestroy) {
        if (deleJoint[owner].TryAdd(GetGuid(), info)) WeldGraph::NoteChange();
        if (!EachStep().IsConnected()) EachStep() = GameUpdateHooks::Get().deleteJoints.Connect(DeleteJoints);
    } else {
        SplitJointHelper::DestroySplitJoint(info, owner);
    }
}

}  // namespace qv
