#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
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

/// What a search has proved of an assembly's members, so that taking a part off its edge needs no search: they were
/// welded into one group, no other awake part was welded to any of them, and `homeWeld`, which hangs on `homePart`,
/// is a weld of theirs whose home is the assembly. It holds while the graph changes around them only in ways that the
/// welds are told of (`touched`): any other change, and a part that joins or leaves any assembly, forgets it.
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

}  // namespace WeldGraph
}  // namespace qv
