#include "world/joints/welds/split_joint_helper.h"

#include <algorithm>
#include <cassert>
#include <optional>
#include <span>

#include "core/object_model/entity_extension.h"
#include "core/object_model/entity_factory.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/placed/engine_object_factory.h"
#include "engine/scene/node_links.h"
#include "world/joints/body_lookup.h"
#include "world/joints/welds/split_joint.h"
#include "world/joints/welds/split_parent.h"
#include "world/joints/welds/weld_graph.h"
#include "world/parts/scene_primitive.h"

namespace qv::SplitJointHelper {
namespace {

using EntityExtension::IsValid;
using PhysicsHelper::GetSplitTreeEntity;

#ifdef NDEBUG
constexpr bool kChecksSparedWork = false;
#else
constexpr bool kChecksSparedWork = true;
#endif

bool Contains(const std::vector<int32_t>& list, int32_t guid) {
    return std::ranges::find(list, guid) != list.end();
}

void Append(std::vector<int32_t>& list, int32_t guid) {
    if (!Contains(list, guid)) list.push_back(guid);
}

/// A weld is listed once, in its place among those of a list kept largest first.
void SortInsertAbsent(std::vector<int32_t>& list, int32_t guid) {
    if (!Contains(list, guid)) PhysicsHelper::SortInsert(list, guid);
}

QVSplitParent* MakeAssembly(Vector3 position, int32_t guid, int32_t owner, bool isCreateByServer) {
    return dynamic_cast<QVSplitParent*>(EntityFactory::CreateSplitParEntity(position, guid, owner, isCreateByServer));
}

/// The assembly for a weld between two free parts. The welds of a loaded assembly all name it, and meet there.
QVSplitParent* MakeAssemblyFor(const QVSplitJoint& weld) {
    const QVSplitJointComponent& joint = weld.joint;
    int32_t guid = joint.SplitTreeUpdateGuid() != 0 ? joint.SplitTreeUpdateGuid() : joint.SplitTreeGuid();
    const bool mayJoin = !joint.hasLeft && weld.Resolve<QVSplitParent>(guid);
    if (!mayJoin && WeldGraph::FirstFreeGuid(guid, weld.owner) != guid) {
        guid = WeldGraph::FirstFreeGuid(joint.SplitTreeGuid(), weld.owner);
    }
    return MakeAssembly({}, guid, weld.owner, weld.IsCreateByServer);
}

void Unlist(const QVSplitJoint& weld) {
    if (auto* assembly = weld.Resolve<QVSplitParent>(weld.joint.SplitTreeUpdateGuid())) {
        assembly->RemoveJointEntity(weld.GetGuid());
    }
}

/// The assemblies that welds name, looked up once for a run of welds that name the same one. Good while no entity is
/// made or destroyed.
class AssemblyLookup {
public:
    QVSplitParent* Find(const QVEntity& from, int32_t guid) {
        if (!found_ || guid != guid_) {
            found_ = from.Resolve<QVSplitParent>(guid);
            guid_ = guid;
        }
        return *found_;
    }

private:
    int32_t guid_ = 0;
    std::optional<QVSplitParent*> found_;
};

/// Every world does this for itself, so it is not replicated. `hanging`, when it is as long as the part's
/// MainSplitJoints, holds the welds that those name, as a search has just looked them up.
void UpdateSplitGuid(const QVScenePrimitive& part, QVSplitParent& assembly, std::span<QVSplitJoint* const> hanging = {},
                     AssemblyLookup* lookup = nullptr) {
    if (!part.SplitParent()) return;
    const std::vector<int32_t>& guids = part.MainSplitJoints();
    const bool isLookedUp = hanging.size() == guids.size();
    for (size_t place = 0; place < guids.size(); ++place) {
        QVSplitJoint* weld = isLookedUp ? hanging[place] : part.Resolve<QVSplitJoint>(guids[place]);
        if (!IsValid(weld)) continue;
        if (!lookup) {
            Unlist(*weld);
        } else if (QVSplitParent* old = lookup->Find(*weld, weld->joint.SplitTreeUpdateGuid())) {
            old->RemoveJointEntity(weld->GetGuid());
        }
        weld->joint.SplitTreeUpdateGuid.Store(assembly.GetGuid());
        assembly.AddJointEntity(*weld);
    }
}

/// Takes the part's nodes from under an assembly that may move or go before the part's new one is built.
void MoveToRoot(const QVScenePrimitive& part) {
    Node& root = EngineObjectFactory::GetRoot(part.owner);
    for (Node* node : {part.GetGameObject(), part.WheelColliderNode()}) {
        if (node && node->Parent() != &root) node->SetParent(&root);
    }
}

void Join(QVScenePrimitive& part, QVSplitParent& assembly, const QVSplitJoint& weld) {
    assembly.SplitTree.AddNewPhysicsChild(part);
    assembly.AddUpdateEntity();
    assembly.AddJointEntity(weld);
    part.SetSplitParent(&assembly);
}

void Merge(QVSplitParent& into, QVSplitParent& from) {
    for (QVScenePrimitive* part : from.Members()) {
        if (!into.SplitTree.AddChild(*part)) continue;
        part->SetSplitParent(&into);
        UpdateSplitGuid(*part, into);
        if (!IsValid(part)) continue;
        MoveToRoot(*part);
        into.AddUpdateEntity();
    }
    from.SplitTree.ClearAllChild();
    from.AddUpdateEntity();
}

void ChangeSplitParent(const WeldGraph::Group& group, QVSplitParent& assembly) {
    AssemblyLookup lookup;
    for (size_t index = 0; index < group.size(); ++index) {
        QVScenePrimitive* part = group[index];
        UpdateSplitGuid(*part, assembly, group.HangingAt(index), &lookup);
        if (QVSplitParent* old = GetSplitTreeEntity(part); old && old != &assembly) {
            old->SplitTree.RemoveChildGuid(part->GetGuid());
            old->AddUpdateEntity();
        }
        part->SetSplitParent(&assembly);
        if (assembly.SplitTree.AddChild(*part)) MoveToRoot(*part);
    }
}

/// Sets the part free unless a weld holds it, and says whether it is free.
bool Detach(QVScenePrimitive& part) {
    if (WeldGraph::IsHeld(part)) return false;
    if (QVSplitParent* assembly = GetSplitTreeEntity(&part)) {
        assembly->SplitTree.AddRemoveChild(part);
        assembly->AddUpdateEntity();
        part.SetSplitParent(nullptr);
    }
    return true;
}

/// False when the group, which is that of `end`, is to stay where it is.
bool SplitOff(const WeldGraph::Group& group, const QVScenePrimitive& end, QVSplitParent& old) {
    const QVSceneInfo* current = end.GetAssembly();
    const auto destination = WeldGraph::GetSplitGuid(group, current ? current->GetGuid() : old.GetGuid());
    if (!destination) return false;
    QVSplitParent* assembly =
        MakeAssembly(old.Transform.Position(), destination->guid, old.owner, destination->isCreateByServer);
    if (!assembly) return false;
    const bool isUnused = assembly->SplitTree.IsUnused();
    ChangeSplitParent(group, *assembly);
    if (isUnused) WeldGraph::RememberMoved(*assembly, group);
    assembly->SetInitVelocity(old);
    old.AddUpdateEntity();
    assembly->AddUpdateEntity();
    return true;
}

/// What the searches would have found where the group's record spared them.
[[maybe_unused]] bool SearchesAgree(QVScenePrimitive& parent, QVScenePrimitive& target, const QVSplitParent& assembly) {
    const WeldGraph::Group parentSide = WeldGraph::FindAssembledGroup(parent);
    const auto targetSide = WeldGraph::FindGroupWithout(target, parent);
    return targetSide && targetSide->empty() && parentSide.size() > 1 &&
           !WeldGraph::GetSplitGuid(parentSide, assembly.GetGuid());
}

/// Moves the rest of `old`, which has set its first member free, into `into`, which has nothing, as ChangeSplitParent
/// would one by one: the member lists and the weld set are handed over whole, and so is the record through which the
/// parts and welds name their assembly, when nothing else shares it.
void MoveRest(QVSplitParent& old, QVSplitParent& into, const WeldGraph::Peel& peel, int32_t weldGuid, uint64_t links) {
    const size_t parts = old.SplitTree.MemberCount();
    into.SplitTree.TakeAll(old.SplitTree, peel.staying);
    WeldGraph::KnownOrder& order = WeldGraph::PassOnPeeled(old, into, weldGuid);
    const size_t holders = parts + order.sharedWelds;
    if (order.sharesRecord && old.RecordHolders() == static_cast<long>(holders) && into.RecordHolders() == 0) {
        into.TakeRecord(old);
        ++WeldedAssembly::membershipChanges;
    } else {
        order.sharesRecord = false;
        order.sharedWelds = 0;
        for (size_t index = order.first; index < order.welds.size(); ++index) {
            QVSplitJoint* weld = order.welds[index].weld.Get();
            if (IsValid(weld)) weld->joint.SplitTreeUpdateGuid.Store(into.GetGuid());
        }
        into.SplitTree.ForEachMember([&](QVScenePrimitive& part) { part.SetSplitParent(&into); });
    }
    // Unless some node has been put elsewhere since they were all taken to the root, they are still there.
    Node& root = EngineObjectFactory::GetRoot(into.owner);
    const bool mayHaveMoved = order.linksAtRoot != links;
    // A debug build looks at them all the same.
    if (mayHaveMoved || kChecksSparedWork) {
        into.SplitTree.ForEachMember([&](const QVScenePrimitive& part) {
            for (Node* node : {part.GetGameObject(), part.WheelColliderNode()}) {
                assert(mayHaveMoved || !node || node->Parent() == &root);
                if (node && node->Parent() != &root) node->SetParent(&root);
            }
        });
    }
    WeldGraph::RememberPeeled(into);
}

/// The rest of a group whose order is known, when its first member goes and takes the group's home weld along: it
/// moves without a search, as the searches would have it. False when what is known does not prove that.
bool PeelOff(QVScenePrimitive& parent, QVScenePrimitive& target, QVSplitParent& old, int32_t weldGuid) {
    // Before anything here makes or moves a node.
    const uint64_t links = LastNodeLink();
    const std::optional<WeldGraph::Peel> peel = WeldGraph::PeelFirst(parent, target, weldGuid, old);
    if (!peel) return false;
#ifndef NDEBUG
    QVScenePrimitive& first = old.SplitTree.StartsWith(parent, target) ? parent : target;
    QVScenePrimitive& second = &first == &parent ? target : parent;
    const auto searched = WeldGraph::FindGroupWithout(second, first);
    const auto found = searched ? WeldGraph::GetSplitGuid(*searched, old.GetGuid()) : std::nullopt;
    std::vector<QVScenePrimitive*> rest = old.Members();
    rest.erase(rest.begin());
    assert(searched && std::ranges::equal(*searched, rest));
    assert(found && found->guid == peel->destination.guid &&
           found->isCreateByServer == peel->destination.isCreateByServer);
#endif
    Detach(parent);
    Detach(target);
    QVSplitParent* into =
        MakeAssembly(old.Transform.Position(), peel->destination.guid, old.owner, peel->destination.isCreateByServer);
    if (!into) {
        old.SplitTree.known = {};
        old.AddUpdateEntity();
        return true;
    }
    if (into->SplitTree.IsUnused()) {
        MoveRest(old, *into, *peel, weldGuid, links);
    } else {
        WeldGraph::Group members;
        for (QVScenePrimitive* part : old.Members()) members.Add(*part, {});
        old.SplitTree.known = {};
        ChangeSplitParent(members, *into);
    }
    into->SetInitVelocity(old);
    old.AddUpdateEntity();
    into->AddUpdateEntity();
#ifndef NDEBUG
    assert(std::ranges::equal(into->Members(), rest));
    // What moving the parts one by one would have left of them and their welds.
    size_t welds = 0;
    for (const QVScenePrimitive* part : rest) {
        assert(part->SplitParent() == into && part->PhysicsProperty.IsSplit());
        for (const int32_t guid : part->MainSplitJoints()) {
            const auto* weld = part->Resolve<QVSplitJoint>(guid);
            if (!IsValid(weld)) continue;
            assert(weld->joint.SplitTreeUpdateGuid() == into->GetGuid() && into->SplitTree.HasWeld(guid));
            ++welds;
        }
    }
    assert(!into->SplitTree.known.order || into->SplitTree.WeldCount() == welds);
#endif
    return true;
}

void Separate(QVScenePrimitive& parent, QVScenePrimitive& target, QVSplitParent& assembly, int32_t weldGuid) {
    // When all of it goes, searching and moving the rest at each weld would take quadratic time for nothing.
    const bool isDoomed = assembly.SplitTree.IsDoomed();
    // A part that goes from the edge of a group that is known: the rest stays, as the searches would find.
    if (!isDoomed && WeldGraph::IsLeafOf(target, parent, weldGuid, assembly)) {
        Detach(parent);
        Detach(target);
        assert(SearchesAgree(parent, target, assembly));
        assembly.AddUpdateEntity();
        WeldGraph::RememberWithoutLeaf(assembly);
        return;
    }
    // A part that goes from the front of a group whose order is known, and takes its home weld along.
    if (!isDoomed && PeelOff(parent, target, assembly, weldGuid)) return;
    const auto targetSide = isDoomed ? WeldGraph::Group{} : WeldGraph::FindGroupWithout(target, parent);
    if (!targetSide) return;
    const bool parentIsFree = Detach(parent);
    const bool targetIsFree = Detach(target);
    if (isDoomed) return;

    const WeldGraph::Group parentSide = WeldGraph::FindAssembledGroup(parent);
    if ((parentSide.size() > 1 || !(parentIsFree || targetIsFree)) && SplitOff(parentSide, parent, assembly)) return;
    const bool targetMoves = targetSide->size() >= 2 && SplitOff(*targetSide, target, assembly);
    if (!targetMoves) assembly.AddUpdateEntity();
    // The parent side has stayed, and the target side has gone unless it stays too.
    if (targetMoves || targetSide->size() < 2) WeldGraph::Remember(assembly, parentSide);
}

}  // namespace

bool SetSplitTree(QVSplitJoint& weld) {
    WeldGraph::NoteChange();
    QVSplitJointComponent& joint = weld.joint;
    QVScenePrimitive* target = joint.TargetPart();
    if (!IsValid(target)) return false;
    QVScenePrimitive* parent = joint.ParentPart();
    if (!parent || parent == target) return true;

    QVSplitParent* own = GetSplitTreeEntity(parent);
    QVSplitParent* other = GetSplitTreeEntity(target);
    const int32_t recorded = joint.SplitTreeUpdateGuid();
    // On a client the assembly that the server has kept must survive.
    if (own && other && weld.IsClientEntity() && recorded == other->GetGuid()) std::swap(own, other);
    QVSplitParent* assembly = own ? own : (other ? other : MakeAssemblyFor(weld));
    if (!assembly) return true;
    if (own || other) Unlist(weld);
    joint.SplitTreeUpdateGuid.Set(assembly->GetGuid());
    joint.hasLeft = false;

    (own ? SortInsertAbsent : Append)(parent->EditLinks().mainSplitJoints, weld.GetGuid());
    (other ? SortInsertAbsent : Append)(target->EditLinks().connectSplitJoints, weld.GetGuid());
    WeldGraph::KnowListed(*parent, weld.GetGuid());
    WeldGraph::KnowListed(*target, weld.GetGuid());
    if (!own) Join(*parent, *assembly, weld);
    if (!other) Join(*target, *assembly, weld);
    if (own && other && own != other) Merge(*own, *other);
    return true;
}

void DestroySplitJoint(const SplitJointInfo& info, int32_t owner) {
    using enum DeleJointType;
    auto* recorded = QVEntityManager::GetQVEntityByGuid<QVSplitParent>(info.splitParentGuid, owner);
    if (recorded && info.type == DeleJoint) {
        recorded->RemoveJointEntity(info.jointGuid);
        recorded->AddUpdateEntity();
    }
    auto* parent = QVEntityManager::GetQVEntityByGuid<QVScenePrimitive>(info.parentGuid, owner);
    auto* target = QVEntityManager::GetQVEntityByGuid<QVScenePrimitive>(info.tarGuid, owner);
    const bool wasListed = parent && target && Contains(parent->MainSplitJoints(), info.jointGuid) &&
                           Contains(target->ConnectSplitJoints(), info.jointGuid);
    // Whatever else happens: a weld that stayed listed would tie its old part to its next one.
    if (parent && (info.type == DeleJoint || info.type == DeleParent)) {
        std::erase(parent->EditLinks().mainSplitJoints, info.jointGuid);
    }
    if (target && (info.type == DeleJoint || info.type == DeleTarget)) {
        std::erase(target->EditLinks().connectSplitJoints, info.jointGuid);
    }
    if (!wasListed) return;

    for (QVSplitParent* assembly : {GetSplitTreeEntity(parent), recorded, GetSplitTreeEntity(target)}) {
        if (assembly) return Separate(*parent, *target, *assembly, info.jointGuid);
    }
}

QVSplitParent* CreateSplitJointParent(QVSplitJoint& weld) {
    const QVScenePrimitive* target = weld.joint.TargetPart();
    if (!target || target->SplitParent() || GetSplitTreeEntity(weld.joint.ParentPart())) return nullptr;
    QVSplitParent* assembly = MakeAssemblyFor(weld);
    if (assembly) assembly->AddJointEntity(weld);
    return assembly;
}

}  // namespace qv::SplitJointHelper
