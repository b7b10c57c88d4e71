#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace qv {

class QVScenePrimitive;

/// Searches over the parts and the welds between them. A weld counts while it is awake or waits to be deleted.
namespace WeldGraph {

/// In the order of a depth-first search: at each part, the welds that hang on it, then those that aim at it.
using Group = std::vector<QVScenePrimitive*>;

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
/// in already, else the home of its first weld. Nothing for the group that holds the old assembly's home weld.
std::optional<Destination> GetSplitGuid(const Group& group, int32_t oldGuid);

/// `guid`, unless an entity other than an empty assembly has it: then the next one that is free.
int32_t FirstFreeGuid(int32_t guid, int32_t owner);

}  // namespace WeldGraph
}  // namespace qv
