/*
 * Checks an insertion-ordered map against fixed expectations and against a plain vector that
 * models it. The small tests cover order, copying and stable addresses. The random one applies
 * each change to both the map and the list, so any difference in a result, a size or the order
 * shows soon after the change that caused it.
 */
#include "engine/base/ordered_map.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>

namespace qv {
namespace {

using testing::ElementsAre;
using testing::Pair;

TEST(OrderedMap, KeepsInsertionOrderThroughUpdatesAndRemovals) {
    OrderedMap<int, std::string> map;
    // The keys are out of numeric order, so a map that sorted them would fail.
    for (int key : {30, 10, 20}) map[key] = "first";
    map[30] = "updated";
    EXPECT_FALSE(map.TryAdd(20, "refused"));
    EXPECT_TRUE(map.Remove(10));
    EXPECT_FALSE(map.Remove(10));
    // A removed key that returns goes to the end, while updating 30 above left it first.
    EXPECT_TRUE(map.TryAdd(10, "again"));

    EXPECT_THAT(std::vector(map.begin(), map.end()),
                ElementsAre(Pair(30, "updated"), Pair(20, "first"), Pair(10, "again")));
}

TEST(OrderedMap, ACopyIndexesItsOwnEntries) {
    OrderedMap<int, int> original;
    original[1] = 1;
    OrderedMap<int, int> copy = original;
    // Were the copy's index still to refer to the original's entries, this write would show up in
    // the original.
    copy[1] = 2;
    EXPECT_EQ(*original.Find(1), 1);
    EXPECT_EQ(copy.begin()->second, 2);
}

/// Hashes only a key's lowest bits, so that many keys share a home and removals must close long runs.
struct CrowdingHash {
    // Keys 0 to 59 fall on 13 hashes, four or five to each: 0, 13, 26, 39 and 52 all give 0. Keys
    // must not be negative, as the remainder would then turn into a huge size_t.
    size_t operator()(int key) const { return static_cast<size_t>(key % 13); }
};

/// Random additions and removals, checked after each against a plain list of what the map should hold.
template <class Hash>
void MatchesAListThroughRandomChanges(int keyRange) {
    OrderedMap<int, int, Hash> map;
    std::vector<std::pair<int, int>> expected;
    // A fixed seed repeats the same changes in every run, so a failure can be reproduced.
    std::mt19937 random(7);
    for (int change = 0; change < 20000; ++change) {
        const int key = static_cast<int>(random() % keyRange);
        // Looked up before the map changes, so it tells what each call should return. Adding to or
        // erasing from the vector invalidates it, so each case ends straight after doing so.
        const auto held = std::ranges::find(expected, key, &std::pair<int, int>::first);
        // Half of the draws add and half remove, by key or by position, so the map hovers around
        // half of the key range and both outcomes of each call keep occurring.
        switch (random() % 4) {
            case 0:
            case 1:
                ASSERT_EQ(map.TryAdd(key, change), held == expected.end());
                if (held == expected.end()) expected.emplace_back(key, change);
                break;
            case 2:
                ASSERT_EQ(map.Remove(key), held != expected.end());
                if (held != expected.end()) expected.erase(held);
                break;
            default:
                if (held == expected.end()) break;
                // Removal by position, from the middle of the order.
                auto entry = map.begin();
                std::advance(entry, held - expected.begin());
                ASSERT_EQ(entry->first, key);
                map.Remove(entry);
                expected.erase(held);
        }
        ASSERT_EQ(map.Size(), expected.size());
        // The full comparison walks all entries and probes every key, so it runs on each 97th
        // change; the size is checked on all of them.
        if (change % 97 == 0) {
            ASSERT_TRUE(std::ranges::equal(map, expected, [](const auto& a, const auto& b) {
                return a.first == b.first && a.second == b.second;
            }));
            // Probing the whole range also covers absent keys, which a damaged index might still
            // find.
            for (int probe = 0; probe < keyRange; ++probe) {
                const auto want = std::ranges::find(expected, probe, &std::pair<int, int>::first);
                const int* found = map.Find(probe);
                ASSERT_EQ(found != nullptr, want != expected.end()) << probe;
                if (found) {
                    ASSERT_EQ(*found, want->second);
                }
            }
        }
    }
}

TEST(OrderedMap, FindsEveryKeyThroughRandomAdditionsAndRemovals) {
    MatchesAListThroughRandomChanges<std::hash<int>>(300);
    MatchesAListThroughRandomChanges<CrowdingHash>(60);
}

TEST(OrderedMap, ValuesStayInPlaceAsTheIndexGrowsAndShrinks) {
    OrderedMap<const void*, std::string> map;
    std::vector<std::unique_ptr<double>> objects;
    for (int i = 0; i < 1000; ++i) objects.push_back(std::make_unique<double>(i));
    map[objects[0].get()] = "first";
    // Taken before the additions, removals and Reserve that follow, and compared as an address
    // afterwards.
    const std::string* first = map.Find(objects[0].get());
    for (size_t i = 1; i < objects.size(); ++i) map[objects[i].get()] = std::to_string(i);
    // Removes the odd places, leaving 0, 2, up to 998: 500 entries, with 998 present and 999 gone.
    for (size_t i = 1; i < objects.size(); i += 2) map.Remove(objects[i].get());
    map.Reserve(5000);

    EXPECT_EQ(map.Find(objects[0].get()), first);
    EXPECT_EQ(*first, "first");
    EXPECT_EQ(map.Size(), 500u);
    EXPECT_EQ(*map.Find(objects[998].get()), "998");
    EXPECT_EQ(map.Find(objects[999].get()), nullptr);
    map.Clear();
    EXPECT_EQ(map.Find(objects[0].get()), nullptr);
    // A cleared map must take new entries, with nothing left of the old order.
    map[objects[1].get()] = "after";
    EXPECT_THAT(std::vector(map.begin(), map.end()), ElementsAre(Pair(objects[1].get(), "after")));
}

}  // namespace
}  // namespace qv
