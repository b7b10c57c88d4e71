#include "engine/physics/internal/indexed_list.h"

#include <gtest/gtest.h>

#include <array>

namespace qv::physics::internal {
namespace {

struct Item {
    int index = kUnlisted;
};
using List = IndexedList<Item, &Item::index>;

TEST(IndexedListTest, AListTakenIntoTheSameVectorInEveryStepKeepsItsOrderAndSoonStopsAllocating) {
    std::array<Item, 100> items;
    List list;
    std::vector<Item*> taken;
    Item* const* blocks[2] = {};
    // Steps that fill the list to about the same length, and some that leave it empty, as a step's lists go.
    for (int step = 0; step < 12; ++step) {
        const size_t count = step % 3 == 2 ? 0 : 30 + step % 2;
        for (size_t i = count; i-- > 0;) list.Add(items[i]);
        list.Add(items[count / 2]);
        list.TakeInto(taken);
        ASSERT_EQ(taken.size(), count == 0 ? 1 : count) << "each item once";
        for (size_t i = 0; i < count; ++i) EXPECT_EQ(taken[i], &items[count - 1 - i]) << "in the order added";
        for (const Item& item : items) EXPECT_EQ(item.index, kUnlisted);
        EXPECT_TRUE(list.empty());
        if (step >= 4) {
            // Once both blocks are large enough, the list and the vector only hand them to each other.
            EXPECT_EQ(taken.data(), blocks[step % 2]) << step;
        }
        blocks[step % 2] = taken.data();
    }
}

TEST(IndexedListTest, AListKeepsRoomForTheStepsAfterOneThatFoundItEmptyButNotAllOfALoadsRoom) {
    std::array<Item, 1000> items;
    List list;
    const auto fill = [&](size_t count) {
        for (size_t i = 0; i < count; ++i) list.Add(items[i]);
    };
    fill(40);
    EXPECT_EQ(list.Take().size(), 40u);
    EXPECT_EQ(list.Take().capacity(), 0u) << "an empty list keeps its room rather than hand it over";
    fill(40);
    const std::vector<Item*> again = list.Take();
    ASSERT_EQ(again.size(), 40u);
    EXPECT_EQ(again.back(), &items[39]);

    fill(items.size());
    EXPECT_EQ(list.Take().size(), items.size());
    EXPECT_GE(list.Take().capacity(), items.size()) << "the load's room is given up once the list is empty";
    EXPECT_EQ(list.Take().capacity(), 0u);

    // A block that a load once filled, and that comes to the list in exchange, goes back to the heap.
    std::vector<Item*> taken;
    fill(items.size());
    list.TakeInto(taken);
    list.Add(items[5]);
    list.TakeInto(taken);
    EXPECT_EQ(taken, std::vector<Item*>{&items[5]});
    list.Add(items[6]);
    list.TakeInto(taken);
    EXPECT_EQ(taken, std::vector<Item*>{&items[6]});
    EXPECT_LT(taken.capacity(), items.size());
}

}  // namespace
}  // namespace qv::physics::internal
