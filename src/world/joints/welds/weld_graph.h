#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/scene/handle.h"

namespace qv {

class QVScenePrimitive;
class QVSplitJoint;
class QVSplitParent;

/// Searches over the parts and the welds between them. A weld counts while it is awake or waits to be deleted.
namespace WeldGraph {

/// The parts that a search reached, in the order of a depth-first search: at each part, the welds that hang on it,
/// then those that aim at it. Each part keeps the welds that hang on it as the search looked them up, so that what
/// follows the search on the same graph need not look them up again.
class Group {
public:
    using const_iterator = std::vector<QVScenePrimitive*>::const_iterator;

    const_iterator begin() const { return parts_.begin(); }
    const_iterator end() const { return parts_.end(); }
    size_t size() const { return parts_.size(); }
    bool empty() const { return parts_.empty(); }
    QVScenePrimitive* operator[](size_t index) const { return parts_[index]; }

    /// The welds named by the MainSplitJoints of the part at `index`, in list order: null for a GUID that names no
    /// weld, and kept even when the weld did not count.
    std::span<QVSplitJoint* const> HangingAt(size_t index) const {
        return std::span(hanging_).subspan(firstHanging_[index], firstHanging_[index + 1] - firstHanging_[index]);
    }

    void Reserve(size_t parts);
    /// Adds a part, with the welds that hang on it.
    void Add(QVScenePrimitive& part, std::span<QVSplitJoint* const> hanging);

    /// False when the search turned away an awake part for being in no assembly.
    bool isClosed = true;

private:
    std::vector<QVScenePrimitive*> parts_;
    std::vector<QVSplitJoint*> hanging_;
    std::vector<uint32_t> firstHanging_{0};
};

/// All that is welded to `from`; empty if that sleeps. Nothing when `other` is among it.
std::optional<Group> FindGroupWithout(QVScenePrimitive& from, const QVScenePrimitive& other);

/// The parts that are welded to `from` and are in some assembly.
Group FindAssembledGroup(QVScenePrimitive& from);

/// Whether some weld holds the part.
bool IsHeld(const QVScenePrimitive& part);

/// Keeps beside the weld's place in the part's lists what its GUID names, for the searches that follow it: a weld
/// that has just been listed, whose place a search would otherwise first look up in the world's table.
void KnowListed(const QVScenePrimitive& part, int32_t weldGuid);

struct Destination {
    int32_t guid = 0;
    bool isCreateByServer = false;
};

/// The assembly that a group goes to when it is split off from the one with `oldGuid`: another one that a part of it is
/// in already, else the home of its first weld. Nothing for the group that holds the old assembly's home weld. The
/// graph must be as the search that made the group left it, but for parts that have been set free since.
std::optional<Destination> GetSplitGuid(const Group& group, int32_t oldGuid);

/// `guid`, unless an entity other than an empty assembly has it: then the next one that is free.
int32_t FirstFreeGuid(int32_t guid, int32_t owner);

/// A weld that hung on a member of a known group, and counted, when the group was remembered.
struct KnownWeld {
    Handle<QVSplitJoint> weld;
    int32_t guid = 0;
    /// Its SplitTreeGuid.
    int32_t home = 0;
    /// The place of its part among the members, as they were remembered.
    uint32_t member = 0;
    /// Its part has gone from the group, or it has stopped counting.
    bool isGone = false;
    /// It was in the assembly's weld set when what is known was last brought up to date.
    bool isListed = true;
};

/// What moving a whole group from a search into an assembly that had nothing proves beyond that: the members are
/// listed in the order of a depth-first search from the first of them, and `welds` are the welds that hang on them, in
/// the same order (by part, then as each part lists them), which are also exactly the assembly's welds. Taking the
/// first member off, where one weld alone held it to the second, keeps all of that true of the rest.
struct KnownOrder {
    std::vector<KnownWeld> welds;
    /// The first weld of the first member that is left.
    size_t first = 0;
    /// No weld before this one, from `first` on, can be the home of a group that is split off.
    size_t next = 0;
    /// The place of the first member that is left.
    uint32_t firstMember = 0;
    /// The welds from `first` on that have not gone, by home.
    std::unordered_map<int32_t, uint32_t> homes;
    /// The changes of the assembly's weld set when it was remembered.
    uint64_t weldSetChanges = 0;
    /// Every weld from `first` on that is valid reads the assembly's GUID from its record (AssemblyRecord).
    bool sharesRecord = false;
    /// How many of them do.
    size_t sharedWelds = 0;
    /// Node::LastLink when the members' nodes were last taken to the root; while it stays, they are there.
    uint64_t linksAtRoot = 0;
};

/// What a search has proved of an assembly's members, so that taking a part off its edge needs no search: they were
/// welded into one group, no other awake part was welded to any of them, and `homeWeld`, which hangs on `homePart`,
/// is a weld of theirs whose home is the assembly (when one has it). It holds while the graph changes around them only
/// in ways that the welds are told of (`touched`): any other change, and a part that joins or leaves any assembly,
/// forgets it.
struct KnownGroup {
    static constexpr size_t kTouchedAtMost = 4;

    /// Of the graph's changes; 0 while nothing is known.
    uint64_t changes = 0;
    uint64_t membershipChanges = 0;
    size_t count = 0;
    Handle<QVSplitJoint> homeWeld;
    Handle<QVScenePrimitive> homePart;
    /// The GUIDs of the parts and welds of the group that have stopped counting since.
    std::array<int32_t, kTouchedAtMost> touched{};
    size_t touchedCount = 0;
    /// Set where the group was moved whole into the assembly.
    std::optional<KnownOrder> order;
};

/// Forgets what is known of every assembly.
void NoteChange();

/// Tells the assemblies at the weld's ends that it is about to stop counting.
void NoteWeldLeaving(const QVSplitJoint& weld);

/// After the search from the parent side of a split has left `group` in `assembly`, and nothing else: remembers what
/// it proved, when it proved enough.
void Remember(QVSplitParent& assembly, const Group& group);

/// Whether the weld that goes held `leaf` by itself to the rest of `assembly`, which stays whole with its home weld,
/// so that a search from the parent side would find nothing to split off. `leaf` has stopped being valid.
bool IsLeafOf(const QVScenePrimitive& leaf, const QVScenePrimitive& parent, int32_t weldGuid,
              const QVSplitParent& assembly);

/// After IsLeafOf held and the leaf has been set free: what is known of the rest.
void RememberWithoutLeaf(QVSplitParent& assembly);

/// After `group`, from a search, has been moved in its order into `assembly`, which had no member, removal or weld
/// before: remembers what that proved.
void RememberMoved(QVSplitParent& assembly, const Group& group);

/// What taking the first member of an assembly off its front leaves, where what is known proves it.
struct Peel {
    /// Where the rest goes.
    Destination destination;
    /// The welds that stay in the old assembly when the rest takes its weld set: those of the first member, and the
    /// one that goes unless the rest takes it along.
    std::vector<int32_t> staying;
};

/// Where the weld that goes, between `parent` and `target`, held the first member of `assembly` by itself to the
/// second, so that the rest is what a search from the second would find, in the members' order: where the rest goes,
/// as GetSplitGuid would find it. Nothing where what is known does not prove it, or where the rest stays.
std::optional<Peel> PeelFirst(const QVScenePrimitive& parent, const QVScenePrimitive& target, int32_t weldGuid,
                              QVSplitParent& assembly);

/// After PeelFirst's answer, the first member has been set free and `into`, which had nothing, has taken the rest's
/// members and weld set: hands on to it what is known of the rest, and lets the welds that stay behind keep the GUID
/// that they read now.
KnownOrder& PassOnPeeled(QVSplitParent& from, QVSplitParent& into, int32_t weldGuid);

/// Once the rest's parts and welds name the assembly: what was handed on holds from now on.
void RememberPeeled(QVSplitParent& assembly);

}  // namespace WeldGraph
}  // namespace qv
