#include <gmock/gmock.h>

#include <random>
#include <utility>
#include <vector>

#include "engine/base/ordered_map.h"
#include "world/joints/welds/guid_list.h"

namespace qv {
namespace {

std::vector<std::pair<int32_t, int>> Walk(const GuidList<int>& list) {
    std::vector<std::pair<int32_t, int>> entries;
    for (const auto& [guid, value] : list) entries.emplace_back(guid, value);
    return entries;
}

std::vector<std::pair<int32_t, int>> Walk(const OrderedMap<int32_t, int>& map) {
    std::vector<std::pair<int32_t, int>> entries;
    for (const auto& [guid, value] : map) entries.emplace_back(guid, value);
    return entries;
}

// The members of an assembly kept their order in an ordered map, and the builds, the searches and what the server
// announces follow it. A small range of GUIDs crowds the table and brings back GUIDs that left, which must go to the
// end; a run of removals makes gaps enough to be closed up.
TEST(GuidList, KeepsTheOrderOfAnOrderedMapThroughAddsRemovalsAndClosedGaps) {
    for (const int32_t range : {40, 400, 1 << 30}) {
        SCOPED_TRACE(range);
        std::mt19937 random(static_cast<uint32_t>(range));
        std::uniform_int_distribution<int32_t> guids(-range, range);
        GuidList<int> list;
        OrderedMap<int32_t, int> expected;
        for (int round = 0; round < 6000; ++round) {
            const int32_t guid = guids(random);
            const int value = round;
            // Spells of removals, so that gaps outnumber the entries now and then.
            const bool removes = (round / 500) % 2 == 1 ? random() % 4 != 0 : random() % 3 == 0;
            if (removes) {
                ASSERT_EQ(list.Remove(guid), expected.Remove(guid)) << "remove " << guid;
            } else if (random() % 2 == 0) {
                ASSERT_EQ(list.TryAdd(guid, value), expected.TryAdd(guid, value)) << "add " << guid;
            } else {
                list[guid] = value;
                expected[guid] = value;
            }
            ASSERT_EQ(list.Size(), expected.Size());
            ASSERT_EQ(list.Empty(), expected.Empty());
            const int32_t probe = guids(random);
            ASSERT_EQ(list.Contains(probe), expected.Contains(probe)) << "contains " << probe;
            if (round % 97 == 0) ASSERT_EQ(Walk(list), Walk(expected)) << "round " << round;
        }
        EXPECT_EQ(Walk(list), Walk(expected));
        list.Clear();
        EXPECT_TRUE(list.Empty());
        EXPECT_TRUE(Walk(list).empty());
        EXPECT_TRUE(list.TryAdd(0, 1));
        EXPECT_EQ(Walk(list), (std::vector<std::pair<int32_t, int>>{{0, 1}}));
    }
}

// A build walks the members while it takes in those that were added, and so does whatever a setter runs meanwhile.
TEST(GuidList, AWalkReachesWhatIsAddedWhileItGoes) {
    GuidList<int> list;
    for (int32_t guid = 1; guid <= 3; ++guid) list.TryAdd(guid, 0);
    std::vector<int32_t> seen;
    for (const auto& [guid, value] : list) {
        seen.push_back(guid);
        if (guid <= 20) list.TryAdd(guid * 10, 0);
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 3, 10, 20, 30, 100, 200}));
}

}  // namespace
}  // namespace qv
