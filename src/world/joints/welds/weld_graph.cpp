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

/// What counts of a weld that `weld`, which may be null, is the entity of.
std::optional<SplitJointInfo> Counted(const QVScenePrimitive& part, int32_t guid, const QVSplitJoint* weld) {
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

/// Appends the awake parts at the other ends of its welds, and, when asked, the welds that hang on it.
void AppendNeighbours(const QVScenePrimitive& part, std::vector<QVScenePrimitive*>& neighbours,
                      std::vector<QVSplitJoint*>* hanging) {
    const auto follow = [&](const std::vector<int32_t>& welds, int32_t SplitJointInfo::*farEnd, bool keep) {
        for (const int32_t guid : welds) {
            QVSplitJoint* entity = part.Resolve<QVSplitJoint>(guid);
            if (keep) hanging->push_back(entity);
            const std::optional<SplitJointInfo> weld = Counted(part, guid, entity);
            auto* neighbour = weld ? part.Resolve<QVScenePrimitive>(*weld.*farEnd) : nullptr;
            // A weld that has been moved onto its own target holds nothing.
            if (IsValid(neighbour) && neighbour != &part) neighbours.push_back(neighbour);
        }
    };
    follow(part.MainSplitJoints(), &SplitJointInfo::tarGuid, hanging != nullptr);
    follow(part.ConnectSplitJoints(), &SplitJointInfo::parentGuid, false);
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
    std::vector<QVScenePrimitive*> pending{&from}, neighbours;
    std::vector<QVSplitJoint*> hanging;
    while (!pending.empty()) {
        QVScenePrimitive* part = pending.back();
        pending.pop_back();
        if (!IsValid(part) || !accepts(*part) || !seen.Insert(part)) continue;
        neighbours.clear();
        hanging.clear();
        AppendNeighbours(*part, neighbours, &hanging);
        group.Add(*part, hanging);
        pending.insert(pending.end(), neighbours.rbegin(), neighbours.rend());
    }
    return group;
}

}  // namespace

void Group::Add(QVScenePrimitive& part, std::span<QVSplitJoint* const> hanging) {
    parts_.push_back(&part);
    hanging_.insert(hanging_.end(), hanging.begin(), hanging.end());
    firstHanging_.push_back(static_cast<uint32_t>(hanging_.size()));
}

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
    std::vector<QVScenePrimitive*> neighbours;
    AppendNeighbours(part, neighbours, nullptr);
    return !neighbours.empty();
}

std::optional<Destination> GetSplitGuid(const Group& group, int32_t oldGuid) {
    std::optional<Destination> home;
    for (size_t index = 0; index < group.size(); ++index) {
        const QVScenePrimitive* part = group[index];
        if (const WeldedAssembly* other = part->SplitParent(); other && other->GetGuid() != oldGuid) {
            return Destination{other->GetGuid(), other->IsCreateByServer};
        }
        const std::vector<int32_t>& guids = part->MainSplitJoints();
        const std::span<QVSplitJoint* const> hanging = group.HangingAt(index);
        for (size_t place = 0; place < guids.size(); ++place) {
            QVSplitJoint* entity =
                hanging.size() == guids.size() ? hanging[place] : part->Resolve<QVSplitJoint>(guids[place]);
            const std::optional<SplitJointInfo> weld = Counted(*part, guids[place], entity);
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
