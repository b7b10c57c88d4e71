#include "world/joints/welds/weld_graph.h"

#include <algorithm>
#include <unordered_set>

#include "core/object_model/entity_extension.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/guid_helper.h"
#include "world/joints/depth_first.h"
#include "world/joints/welds/split_joint.h"
#include "world/joints/welds/split_parent.h"
#include "world/parts/scene_primitive.h"

namespace qv::WeldGraph {
namespace {

using EntityExtension::IsValid;

/// The weld with that GUID, if it counts.
std::optional<SplitJointInfo> FindWeld(const QVScenePrimitive& part, int32_t guid) {
    const auto* weld = part.Resolve<QVSplitJoint>(guid);
    // One that is being moved to other parts holds neither its old ends nor, until it welds again, its new ones.
    if (IsValid(weld) && weld->joint.hasLeft) return std::nullopt;
    if (IsValid(weld)) {
        return SplitJointInfo{.splitParentGuid = weld->joint.SplitTreeUpdateGuid(),
                              .parentGuid = weld->GoTree.Parent(),
                              .tarGuid = weld->joint.ConnectedTarget(),
                              .homeGuid = weld->joint.SplitTreeGuid(),
                              .isCreateByServer = weld->IsCreateByServer};
    }
    const SplitJointInfo* waiting = QVSplitJoint::FindDeletion(guid, part.owner);
    if (!waiting) return std::nullopt;
    SplitJointInfo info = *waiting;
    // It goes with its part, as one that is awake would.
    if (part.SplitParent()) info.splitParentGuid = part.SplitParent()->GetGuid();
    return info;
}

/// The awake parts at the other ends of its welds.
Group Neighbours(const QVScenePrimitive& part) {
    Group neighbours;
    const auto follow = [&](const std::vector<int32_t>& welds, int32_t SplitJointInfo::*farEnd) {
        for (const int32_t guid : welds) {
            const std::optional<SplitJointInfo> weld = FindWeld(part, guid);
            auto* neighbour = weld ? part.Resolve<QVScenePrimitive>(*weld.*farEnd) : nullptr;
            // A weld that has been moved onto its own target holds nothing.
            if (IsValid(neighbour) && neighbour != &part) neighbours.push_back(neighbour);
        }
    };
    follow(part.MainSplitJoints(), &SplitJointInfo::tarGuid);
    follow(part.ConnectSplitJoints(), &SplitJointInfo::parentGuid);
    return neighbours;
}

template <class Accepts>
Group Search(QVScenePrimitive& from, Accepts accepts) {
    Group group;
    std::unordered_set<const QVScenePrimitive*> seen;
    WalkDepthFirst(&from, [&](QVScenePrimitive* part) {
        if (!IsValid(part) || !accepts(*part) || !seen.insert(part).second) return Group{};
        group.push_back(part);
        return Neighbours(*part);
    });
    return group;
}

}  // namespace

std::optional<Group> FindGroupWithout(QVScenePrimitive& from, const QVScenePrimitive& other) {
    bool found = false;
    Group group = Search(from, [&](const QVScenePrimitive& part) {
        found = found || &part == &other;
        return !found;
    });
    return found ? std::nullopt : std::optional(std::move(group));
}

Group FindAssembledGroup(QVScenePrimitive& from) {
    return Search(from, [](const QVScenePrimitive& part) { return part.SplitParent() != nullptr; });
}

bool IsHeld(const QVScenePrimitive& part) {
    return IsValid(&part) && !Neighbours(part).empty();
}

std::optional<Destination> GetSplitGuid(const Group& group, int32_t oldGuid) {
    std::optional<Destination> home;
    for (const QVScenePrimitive* part : group) {
        if (const WeldedAssembly* other = part->SplitParent(); other && other->GetGuid() != oldGuid) {
            return Destination{other->GetGuid(), other->IsCreateByServer};
        }
        for (const int32_t guid : part->MainSplitJoints()) {
            const std::optional<SplitJointInfo> weld = FindWeld(*part, guid);
            if (!weld) continue;
            if (weld->homeGuid == oldGuid) return std::nullopt;
            if (!home && weld->homeGuid != 0 && weld->splitParentGuid != 0 && weld->splitParentGuid != weld->homeGuid) {
                home = Destination{FirstFreeGuid(weld->homeGuid, part->owner), weld->isCreateByServer};
            }
        }
    }
    return home;
}

int32_t FirstFreeGuid(int32_t guid, int32_t owner) {
    const auto isFree = [&] {
        const QVEntity* holder = QVEntityManager::GetQVEntityByGuid(guid, owner);
        const auto* assembly = dynamic_cast<const QVSplitParent*>(holder);
        return GuidHelper::IsGuidValid(guid) && (!holder || (assembly && assembly->SplitTree.IsEmpty()));
    };
    while (!isFree()) guid = static_cast<int32_t>(static_cast<uint32_t>(guid) + 1);
    return guid;
}

}  // namespace qv::WeldGraph
