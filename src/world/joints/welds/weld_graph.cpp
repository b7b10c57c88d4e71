#include "world/joints/welds/weld_graph.h"

#include <algorithm>
#include <cstdint>

#include "core/object_model/entity_extension.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/guid_helper.h"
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

/// Appends the awake parts at the other ends of its welds.
void AppendNeighbours(const QVScenePrimitive& part, Group& neighbours) {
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
}

/// The parts seen by one search: open addressing over their addresses, which a search only ever adds to.
class SeenParts {
public:
    /// False when the part was there already.
    bool Insert(const QVScenePrimitive* part) {
        if (4 * (count_ + 1) > 3 * slots_.size()) Grow();
        const size_t mask = slots_.size() - 1;
        for (size_t slot = Home(part) & mask;; slot = (slot + 1) & mask) {
            if (slots_[slot] == part) return false;
            if (slots_[slot]) continue;
            slots_[slot] = part;
            ++count_;
            return true;
        }
    }

private:
    static size_t Home(const QVScenePrimitive* part) {
        return static_cast<size_t>((reinterpret_cast<uintptr_t>(part) * 0x9E3779B97F4A7C15ull) >> 32);
    }
    void Grow() {
        std::vector<const QVScenePrimitive*> old(std::max<size_t>(64, 2 * slots_.size()), nullptr);
        old.swap(slots_);
        count_ = 0;
        for (const QVScenePrimitive* part : old)
            if (part) Insert(part);
    }

    std::vector<const QVScenePrimitive*> slots_;
    size_t count_ = 0;
};

/// Depth first, as a recursive search would go: at each part, its neighbours in their order.
template <class Accepts>
Group Search(QVScenePrimitive& from, Accepts accepts) {
    Group group;
    SeenParts seen;
    Group pending{&from}, neighbours;
    while (!pending.empty()) {
        QVScenePrimitive* part = pending.back();
        pending.pop_back();
        if (!IsValid(part) || !accepts(*part) || !seen.Insert(part)) continue;
        group.push_back(part);
        neighbours.clear();
        AppendNeighbours(*part, neighbours);
        pending.insert(pending.end(), neighbours.rbegin(), neighbours.rend());
    }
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
    if (!IsValid(&part)) return false;
    Group neighbours;
    AppendNeighbours(part, neighbours);
    return !neighbours.empty();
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
