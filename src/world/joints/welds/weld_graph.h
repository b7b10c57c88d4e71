#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace qv {

class QVScenePrimitive;
class QVSplitJoint;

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

    /// Adds a part, with the welds that hang on it.
    void Add(QVScenePrimitive& part, std::span<QVSplitJoint* const> hanging);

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

}  // namespace WeldGraph
}  // namespace qv
