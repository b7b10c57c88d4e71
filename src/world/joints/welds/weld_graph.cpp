#include "world/joints/welds/weld_graph.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

#include "core/object_model/entity_extension.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/guid_helper.h"
#include "core/object_model/known_entity.h"
#include "core/object_model/object_hooks.h"
#include "core/object_model/validity_watch.h"
#include "engine/scene/node_links.h"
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

/// The last few entities that a search has looked up by GUID. At each part a search looks up again the weld that it
/// came along and the part that it came from, which along a chain is half of its look-ups. Good while no entity is
/// registered or forgotten, which a search does not do; a search stays in one world.
class RecentLookups {
public:
    template <class T>
    T* Resolve(const QVEntity& from, int32_t guid) {
        for (size_t place = 0; place < kKept; ++place) {
            if (guids_[place] == guid) return EntityCast<T>(entities_[place]);
        }
        QVEntity* entity = from.Resolve(guid);
        guids_[next_] = guid;
        entities_[next_] = entity;
        next_ = (next_ + 1) % kKept;
        return EntityCast<T>(entity);
    }

private:
    /// More than the look-ups between a weld's two ends in a walk along a chain.
    static constexpr size_t kKept = 8;

    // GUID 0 names nothing, so the empty places already hold the right answer for it.
    std::array<int32_t, kKept> guids_{};
    std::array<QVEntity*, kKept> entities_{};
    size_t next_ = 0;
};

using KnownWelds = KnownPlaces<QVEntity>;

/// The entity that the GUID at that place of one of the part's weld lists names: what the list keeps beside it while
/// that holds, else a look-up, which the list keeps from then on.
QVEntity* WeldAt(const QVScenePrimitive& part, KnownWelds& known, size_t place, int32_t guid, RecentLookups& lookups) {
    if (const KnownEntity<QVEntity>* kept = known.Find(place)) {
        if (QVEntity* weld = kept->Get(guid, part.owner)) return weld;
    }
    QVEntity* weld = lookups.Resolve<QVEntity>(part, guid);
    if (weld) known.At(place).Keep(guid, part.owner, weld);
    return weld;
}

/// Appends the awake parts at the other ends of its welds, and, when asked, the welds that hang on it.
void AppendNeighbours(const QVScenePrimitive& part, std::vector<QVScenePrimitive*>& neighbours,
                      std::vector<QVSplitJoint*>* hanging, RecentLookups& lookups) {
    const QVScenePrimitive::Links* links = part.FindLinks();
    if (!links) return;
    const auto follow = [&](const std::vector<int32_t>& welds, KnownWelds& known, bool isMain, bool keep) {
        for (size_t place = 0; place < welds.size(); ++place) {
            const int32_t guid = welds[place];
            auto* entity = EntityCast<QVSplitJoint>(WeldAt(part, known, place, guid, lookups));
            if (keep) hanging->push_back(entity);
            QVScenePrimitive* neighbour = nullptr;
            if (IsValid(entity) && entity->owner == part.owner) {
                // An awake weld of this world: its ends as it last found them, which is what the table gives.
                if (!entity->joint.hasLeft)
                    neighbour = isMain ? entity->joint.TargetPart() : entity->joint.ParentPart();
            } else if (const std::optional<SplitJointInfo> weld = Counted(part, guid, entity)) {
                const int32_t farEnd = isMain ? weld->tarGuid : weld->parentGuid;
                neighbour = lookups.Resolve<QVScenePrimitive>(part, farEnd);
            }
            // A weld that has been moved onto its own target holds nothing.
            if (IsValid(neighbour) && neighbour != &part) neighbours.push_back(neighbour);
        }
    };
    follow(links->mainSplitJoints, links->knownMainSplitJoints, true, hanging != nullptr);
    follow(links->connectSplitJoints, links->knownConnectSplitJoints, false, false);
}

void AppendNeighbours(const QVScenePrimitive& part, std::vector<QVScenePrimitive*>& neighbours,
                      std::vector<QVSplitJoint*>* hanging) {
    RecentLookups lookups;
    AppendNeighbours(part, neighbours, hanging, lookups);
}

/// The parts seen by one search: open addressing over their addresses, which a search only ever adds to.
class SeenParts {
public:
    /// Makes room for `count` parts, so that reaching them grows nothing.
    explicit SeenParts(size_t count) {
        if (count > 48) slots_.assign(std::bit_ceil(count * 4 / 3 + 1), nullptr);
    }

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
    // A search mostly reaches the members of the part's assembly, so it makes room for them at once.
    const auto* assembly = dynamic_cast<const QVSplitParent*>(from.SplitParent());
    const size_t expected = assembly ? assembly->SplitTree.MemberCount() : 0;
    Group group;
    group.Reserve(expected);
    SeenParts seen(expected);
    std::vector<QVScenePrimitive*> pending{&from}, neighbours;
    std::vector<QVSplitJoint*> hanging;
    RecentLookups lookups;
    while (!pending.empty()) {
        QVScenePrimitive* part = pending.back();
        pending.pop_back();
        if (!IsValid(part)) continue;
        if (!accepts(*part)) {
            group.isClosed = false;
            continue;
        }
        if (!seen.Insert(part)) continue;
        neighbours.clear();
        hanging.clear();
        AppendNeighbours(*part, neighbours, &hanging, lookups);
        group.Add(*part, hanging);
        pending.insert(pending.end(), neighbours.rbegin(), neighbours.rend());
    }
    return group;
}

/// Counts the changes of the graph that forget what is known of every assembly; 0 is never a count.
uint64_t graphChanges = 1;

KnownGroup* KnownOf(const WeldedAssembly* assembly) {
    auto* welded = dynamic_cast<QVSplitParent*>(const_cast<WeldedAssembly*>(assembly));
    return welded ? &welded->SplitTree.known : nullptr;
}

/// Notes that a part or weld of the assembly's group stops counting.
void Touch(const WeldedAssembly* assembly, int32_t guid) {
    KnownGroup* known = KnownOf(assembly);
    if (!known || known->changes == 0) return;
    const auto touched = std::span(known->touched).first(known->touchedCount);
    if (std::ranges::find(touched, guid) != touched.end()) return;
    if (known->touchedCount == KnownGroup::kTouchedAtMost) {
        *known = {};
        return;
    }
    known->touched[known->touchedCount++] = guid;
}

void OnValidity(const QVEntity& entity, bool becomesValid) {
    const auto* part = entity.As<QVScenePrimitive>();
    const auto* weld = part ? nullptr : entity.As<QVSplitJoint>();
    if (!part && !weld) return;
    // Something that starts to count may join any group.
    if (becomesValid) return NoteChange();
    // One that did not count changes nothing, and no free part is welded to a group that is known.
    if (part && IsValid(part)) Touch(part->SplitParent(), part->GetGuid());
    if (weld) NoteWeldLeaving(*weld);
}

/// Whatever is known is told of the changes from now on.
void Watch() {
    static bool isWatching = false;
    if (std::exchange(isWatching, true)) return;
    ValidityWatch::Listen(OnValidity);
    // A weld that moves hangs on another part.
    static const Subscription moves = ObjectHooks::Get().parentChanging.Connect([](QVEntity& entity) {
        if (entity.As<QVSplitJoint>()) NoteChange();
    });
}

}  // namespace

void Group::Reserve(size_t parts) {
    parts_.reserve(parts);
    hanging_.reserve(parts);
    firstHanging_.reserve(parts + 1);
}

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

void KnowListed(const QVScenePrimitive& part, int32_t weldGuid) {
    const QVScenePrimitive::Links* links = part.FindLinks();
    if (!links) return;
    const auto know = [&](const std::vector<int32_t>& welds, KnownWelds& known) {
        const auto found = std::ranges::find(welds, weldGuid);
        if (found == welds.end()) return;
        const auto place = static_cast<size_t>(found - welds.begin());
        // A list that has grown by this weld alone keeps what it knows of the others at their new places.
        if (known.size() + 1 == welds.size()) known.InsertAt(place);
        RecentLookups lookups;
        WeldAt(part, known, place, weldGuid, lookups);
    };
    know(links->mainSplitJoints, links->knownMainSplitJoints);
    know(links->connectSplitJoints, links->knownConnectSplitJoints);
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

void NoteChange() {
    ++graphChanges;
}

void NoteWeldLeaving(const QVSplitJoint& weld) {
    if (!IsValid(&weld) || weld.joint.hasLeft) return;
    for (const int32_t end : {weld.GoTree.Parent(), weld.joint.ConnectedTarget()}) {
        if (const auto* part = weld.Resolve<QVScenePrimitive>(end)) Touch(part->SplitParent(), weld.GetGuid());
    }
    Touch(weld.Resolve<QVSplitParent>(weld.joint.SplitTreeUpdateGuid()), weld.GetGuid());
}

void Remember(QVSplitParent& assembly, const Group& group) {
    KnownGroup& known = assembly.SplitTree.known;
    known = {};
    if (!group.isClosed || group.size() != assembly.SplitTree.MemberCount()) return;
    KnownGroup proved{.count = group.size()};
    for (size_t index = 0; index < group.size(); ++index) {
        QVScenePrimitive* part = group[index];
        if (part->SplitParent() != &assembly || !assembly.SplitTree.Contains(part->GetGuid())) return;
        const std::vector<int32_t>& guids = part->MainSplitJoints();
        const std::span<QVSplitJoint* const> hanging = group.HangingAt(index);
        if (proved.homeWeld || hanging.size() != guids.size()) continue;
        for (size_t place = 0; place < guids.size() && !proved.homeWeld; ++place) {
            const std::optional<SplitJointInfo> weld = Counted(*part, guids[place], hanging[place]);
            if (IsValid(hanging[place]) && weld && weld->homeGuid == assembly.GetGuid()) {
                proved.homeWeld = hanging[place];
                proved.homePart = part;
            }
        }
    }
    if (!proved.homeWeld) return;
    Watch();
    proved.changes = graphChanges;
    proved.membershipChanges = WeldedAssembly::membershipChanges;
    known = std::move(proved);
}

bool IsLeafOf(const QVScenePrimitive& leaf, const QVScenePrimitive& parent, int32_t weldGuid,
              const QVSplitParent& assembly) {
    const KnownGroup& known = assembly.SplitTree.known;
    if (known.changes != graphChanges || known.membershipChanges != WeldedAssembly::membershipChanges) return false;
    for (const int32_t guid : std::span(known.touched).first(known.touchedCount)) {
        if (guid != leaf.GetGuid() && guid != weldGuid) return false;
    }
    if (IsValid(&leaf) || !IsValid(&parent) || leaf.SplitParent() != &assembly || parent.SplitParent() != &assembly) {
        return false;
    }
    if (known.count < 3 || assembly.SplitTree.MemberCount() != known.count) return false;
    // Nothing else held it: the rest of the group is still whole.
    std::vector<QVScenePrimitive*> neighbours;
    AppendNeighbours(leaf, neighbours, nullptr);
    if (!neighbours.empty()) return false;
    // And the rest still holds the home weld, so it stays.
    const QVSplitJoint* home = known.homeWeld.Get();
    const QVScenePrimitive* homePart = known.homePart.Get();
    if (!home || !IsValid(homePart) || homePart == &leaf || home->GetGuid() == weldGuid) return false;
    if (homePart->SplitParent() != &assembly || std::ranges::count(homePart->MainSplitJoints(), home->GetGuid()) == 0) {
        return false;
    }
    const std::optional<SplitJointInfo> weld = Counted(*homePart, home->GetGuid(), home);
    return weld && weld->homeGuid == assembly.GetGuid();
}

void RememberWithoutLeaf(QVSplitParent& assembly) {
    KnownGroup& known = assembly.SplitTree.known;
    known.count -= 1;
    known.touchedCount = 0;
    known.changes = graphChanges;
    known.membershipChanges = WeldedAssembly::membershipChanges;
    // The welds of the leaf lie among the others' in the order.
    known.order.reset();
    if (assembly.SplitTree.MemberCount() != known.count) known = {};
}

void RememberMoved(QVSplitParent& assembly, const Group& group) {
    KnownGroup& known = assembly.SplitTree.known;
    known = {};
    const QVSplitTreeComponent& tree = assembly.SplitTree;
    if (!group.isClosed || group.size() < 2 || !std::ranges::equal(tree.GetAllChildToList(), group)) return;
    KnownGroup proved{.count = group.size()};
    KnownOrder& order = proved.order.emplace();
    // Most parts of a group hang on one weld each.
    order.welds.reserve(group.size());
    order.homes.reserve(group.size());
    for (size_t index = 0; index < group.size(); ++index) {
        QVScenePrimitive* part = group[index];
        const std::span<QVSplitJoint* const> hanging = group.HangingAt(index);
        if (part->SplitParent() != &assembly || hanging.size() != part->MainSplitJoints().size()) return;
        for (QVSplitJoint* weld : hanging) {
            if (!IsValid(weld)) continue;
            // One that is valid but does not count is moved all the same, and may stop being valid unseen.
            if (weld->joint.hasLeft || weld->joint.SplitTreeUpdateGuid() != assembly.GetGuid()) return;
            const int32_t home = weld->joint.SplitTreeGuid();
            order.welds.push_back({.weld = weld, .guid = weld->GetGuid(), .home = home, .member = uint32_t(index)});
            ++order.homes[home];
            if (!proved.homeWeld && home == assembly.GetGuid()) {
                proved.homeWeld = weld;
                proved.homePart = part;
            }
        }
    }
    // They are the assembly's welds, and no others are.
    if (order.welds.size() != tree.WeldCount()) return;
    // Only the group's parts may read the record: a weld that left an assembly that has been emptied and taken again
    // still reads it, and would follow it wherever the record is handed on.
    if (assembly.RecordHolders() != static_cast<long>(group.size())) return;
    // From now on they read the assembly's GUID from its record, so that the rest of them can follow it in one step.
    const std::shared_ptr<AssemblyRecord>& record = assembly.Record();
    order.sharesRecord = true;
    for (const KnownWeld& entry : order.welds) {
        if (entry.weld->joint.SplitTreeUpdateGuid.Share(record)) {
            ++order.sharedWelds;
        } else {
            order.sharesRecord = false;
        }
    }
    Watch();
    // The move has taken every node of theirs to the root.
    order.linksAtRoot = LastNodeLink();
    order.weldSetChanges = tree.WeldSetChanges();
    proved.changes = graphChanges;
    proved.membershipChanges = WeldedAssembly::membershipChanges;
    known = std::move(proved);
}

std::optional<Peel> PeelFirst(const QVScenePrimitive& parent, const QVScenePrimitive& target, int32_t weldGuid,
                              QVSplitParent& assembly) {
    const KnownGroup& known = assembly.SplitTree.known;
    const QVSplitTreeComponent& tree = assembly.SplitTree;
    if (!known.order || known.changes != graphChanges || known.membershipChanges != WeldedAssembly::membershipChanges) {
        return std::nullopt;
    }
    const bool parentGoes = tree.StartsWith(parent, target);
    if (!parentGoes && !tree.StartsWith(target, parent)) return std::nullopt;
    const QVScenePrimitive& first = parentGoes ? parent : target;
    const QVScenePrimitive& second = parentGoes ? target : parent;
    for (const int32_t guid : std::span(known.touched).first(known.touchedCount)) {
        if (guid != first.GetGuid() && guid != weldGuid) return std::nullopt;
    }
    if (known.count < 3 || tree.MemberCount() != known.count || !IsValid(&second) || first.SplitParent() != &assembly ||
        second.SplitParent() != &assembly) {
        return std::nullopt;
    }
    // Nothing else held it, so a search from the second goes through the rest as the one from the first did.
    std::vector<QVScenePrimitive*> neighbours;
    AppendNeighbours(first, neighbours, nullptr);
    if (!neighbours.empty()) return std::nullopt;

    // Only the welds of the first two members can have changed: any other that stopped counting would be touched.
    const KnownOrder& order = *known.order;
    const std::span<const KnownWeld> welds(order.welds);
    size_t end = order.first;
    while (end < welds.size() && welds[end].member <= order.firstMember + 1) ++end;
    const auto front = welds.subspan(order.first, end - order.first);
    const auto leaving = std::ranges::find(front, weldGuid, &KnownWeld::guid);
    if (leaving == front.end()) return std::nullopt;
    const bool leavingMoves = leaving->member != order.firstMember && IsValid(leaving->weld.Get());
    if (leavingMoves && !tree.HasWeld(weldGuid)) return std::nullopt;

    Peel peel;
    uint64_t erased = 0;
    uint32_t atHome = 0;
    if (const auto found = order.homes.find(assembly.GetGuid()); found != order.homes.end()) atHome = found->second;
    for (const KnownWeld& entry : front) {
        if (entry.member != order.firstMember && &entry != &*leaving) continue;
        const bool isListed = tree.HasWeld(entry.guid);
        erased += entry.isListed && !isListed;
        if (isListed && (&entry != &*leaving || !leavingMoves)) peel.staying.push_back(entry.guid);
        if (!entry.isGone && entry.home == assembly.GetGuid()) --atHome;
    }
    // The weld set is as it was, but for those of these that have been taken out of it.
    if (tree.WeldSetChanges() != order.weldSetChanges + erased) return std::nullopt;
    // A weld of the rest makes the assembly, so the rest stays: the searches prove that.
    if (atHome > 0) return std::nullopt;

    // Where the rest goes: the home of its first weld, in the order of the search, that has one.
    for (size_t index = std::max(order.next, order.first); index < welds.size(); ++index) {
        const KnownWeld& entry = welds[index];
        if (entry.member == order.firstMember || entry.guid == weldGuid || entry.isGone || entry.home == 0) continue;
        const QVSplitJoint* weld = entry.weld.Get();
        // Any other change would have been touched, or would have forgotten all of this.
        if (!IsValid(weld) || weld->joint.hasLeft || weld->joint.SplitTreeUpdateGuid() != assembly.GetGuid()) {
            return std::nullopt;
        }
        peel.destination = {FirstFreeGuid(entry.home, second.owner), weld->IsCreateByServer};
        return peel;
    }
    return std::nullopt;
}

KnownOrder& PassOnPeeled(QVSplitParent& from, QVSplitParent& into, int32_t weldGuid) {
    KnownGroup& known = into.SplitTree.known = std::exchange(from.SplitTree.known, {});
    KnownOrder& order = *known.order;
    const auto drop = [&](KnownWeld& entry, bool staysBehind) {
        QVSplitJoint* weld = entry.weld.Get();
        if (staysBehind && weld && weld->joint.SplitTreeUpdateGuid.IsShared()) {
            weld->joint.SplitTreeUpdateGuid.Unshare();
            --order.sharedWelds;
        }
        if (std::exchange(entry.isGone, true)) return;
        if (const auto found = order.homes.find(entry.home); found != order.homes.end() && --found->second == 0) {
            order.homes.erase(found);
        }
    };
    while (order.first < order.welds.size() && order.welds[order.first].member == order.firstMember) {
        drop(order.welds[order.first++], true);
    }
    ++order.firstMember;
    for (size_t index = order.first; index < order.welds.size() && order.welds[index].member == order.firstMember;
         ++index) {
        KnownWeld& entry = order.welds[index];
        if (entry.guid != weldGuid) continue;
        // It goes along with the rest while it is valid, though it no longer counts.
        drop(entry, !IsValid(entry.weld.Get()));
        entry.isListed = into.SplitTree.HasWeld(weldGuid);
    }
    order.next = std::max(order.next, order.first);
    while (order.next < order.welds.size() && (order.welds[order.next].isGone || order.welds[order.next].home == 0)) {
        ++order.next;
    }
    known.count -= 1;
    // The old home weld has gone with the first member; where the rest has gone to the home of its next weld, that
    // is the new one.
    known.homeWeld = {};
    known.homePart = {};
    if (order.next < order.welds.size() && order.welds[order.next].home == into.GetGuid()) {
        known.homeWeld = order.welds[order.next].weld;
        if (known.homeWeld) known.homePart = known.homeWeld->joint.ParentPart();
    }
    return order;
}

void RememberPeeled(QVSplitParent& assembly) {
    KnownGroup& known = assembly.SplitTree.known;
    known.order->linksAtRoot = LastNodeLink();
    known.order->weldSetChanges = assembly.SplitTree.WeldSetChanges();
    known.touchedCount = 0;
    known.changes = graphChanges;
    known.membershipChanges = WeldedAssembly::membershipChanges;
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
