#include "core/object_model/guid_index.h"

#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

#include "engine/base/ordered_map.h"

namespace qv {
namespace {

QVEntity* Fake(int value) {
    return reinterpret_cast<QVEntity*>(static_cast<uintptr_t>(value) * 16 + 16);
}

// Removals in the middle of a probe run are where an open table goes wrong: a look-up that stops at the hole left by
// a removal misses what lies beyond it. GUIDs in a row spread evenly, so half of these are scattered to collide. The
// order must survive the table's growth and the closing up of the holes that removals leave in it.
TEST(GuidIndexTest, AgreesWithAnOrderedMapThroughAdditionsReplacementsAndRemovals) {
    std::mt19937 random(7);
    std::vector<int32_t> pool;
    for (int32_t guid = -40; guid < 160; ++guid) pool.push_back(guid);
    for (int n = 0; n < 200; ++n) pool.push_back(static_cast<int32_t>(random()));
    std::uniform_int_distribution<size_t> pick(0, pool.size() - 1);

    GuidIndex index;
    OrderedMap<int32_t, QVEntity*> expected;
    for (int step = 0; step < 20000; ++step) {
        const int32_t guid = pool[pick(random)];
        if (random() % 3 == 0) {
            EXPECT_EQ(index.Remove(guid), expected.Remove(guid)) << guid;
        } else {
            index.Set(guid, Fake(step));
            expected[guid] = Fake(step);
        }
        if (step % 97 == 0) index.Reserve(expected.Size() + random() % 300);
        ASSERT_EQ(index.Size(), expected.Size());
        if (step % 7 != 0) continue;
        for (const int32_t probe : pool) {
            QVEntity* const* found = expected.Find(probe);
            ASSERT_EQ(index.Find(probe), found ? *found : nullptr) << probe << " " << step;
        }
        std::vector<std::pair<int32_t, QVEntity*>> ordered, inOrder;
        for (const auto& [guid, entity] : index.Ordered()) ordered.emplace_back(guid, entity);
        for (const auto& [guid, entity] : expected) inOrder.emplace_back(guid, entity);
        ASSERT_EQ(ordered, inOrder) << step;
    }
    EXPECT_EQ(GuidIndex().Find(1), nullptr);
    EXPECT_FALSE(GuidIndex().Remove(1));
}

}  // namespace
}  // namespace qv
