#include "engine/base/ordered_map.h"

#include <gmock/gmock.h>

#include <string>

namespace qv {
namespace {

using testing::ElementsAre;
using testing::Pair;

TEST(OrderedMap, KeepsInsertionOrderThroughUpdatesAndRemovals) {
    OrderedMap<int, std::string> map;
    for (int key : {30, 10, 20}) map[key] = "first";
    map[30] = "updated";
    EXPECT_FALSE(map.TryAdd(20, "refused"));
    EXPECT_TRUE(map.Remove(10));
    EXPECT_FALSE(map.Remove(10));
    EXPECT_TRUE(map.TryAdd(10, "again"));

    EXPECT_THAT(std::vector(map.begin(), map.end()),
                ElementsAre(Pair(30, "updated"), Pair(20, "first"), Pair(10, "again")));
}

TEST(OrderedMap, ACopyIndexesItsOwnEntries) {
    OrderedMap<int, int> original;
    original[1] = 1;
    OrderedMap<int, int> copy = original;
    copy[1] = 2;
    EXPECT_EQ(*original.Find(1), 1);
    EXPECT_EQ(copy.begin()->second, 2);
}

}  // namespace
}  // namespace qv
