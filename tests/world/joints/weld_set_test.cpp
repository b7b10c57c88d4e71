#include <gmock/gmock.h>

#include <random>
#include <set>

#include "world/joints/welds/weld_set.h"

namespace qv {
namespace {

// GUIDs drawn from a small range crowd the table, so that most of them share runs with others and an erase must move
// the later ones of a run back for look-ups to find them.
TEST(WeldSet, AgreesWithAnOrderedSetThroughInsertsAndErasesThatShareRuns) {
    for (const int32_t range : {40, 400, 1 << 30}) {
        SCOPED_TRACE(range);
        std::mt19937 random(static_cast<uint32_t>(range));
        std::uniform_int_distribution<int32_t> guids(-range, range);
        WeldSet welds;
        std::set<int32_t> expected;
        for (int round = 0; round < 4000; ++round) {
            const int32_t guid = guids(random);
            if (random() % 3 == 0) {
                ASSERT_EQ(welds.Erase(guid), expected.erase(guid) == 1) << "erase " << guid;
            } else {
                ASSERT_EQ(welds.Insert(guid), expected.insert(guid).second) << "insert " << guid;
            }
            ASSERT_EQ(welds.Size(), expected.size());
            ASSERT_EQ(welds.Empty(), expected.empty());
            const int32_t probe = guids(random);
            ASSERT_EQ(welds.Contains(probe), expected.contains(probe)) << "contains " << probe;
        }
        for (const int32_t guid : expected) ASSERT_TRUE(welds.Contains(guid)) << guid;
        for (const int32_t guid : expected) ASSERT_TRUE(welds.Erase(guid)) << guid;
        EXPECT_TRUE(welds.Empty());
        EXPECT_FALSE(welds.Erase(1));
    }
}

TEST(WeldSet, ZeroIsAGuidLikeAnyOther) {
    WeldSet welds;
    EXPECT_FALSE(welds.Contains(0));
    EXPECT_FALSE(welds.Erase(0));
    EXPECT_TRUE(welds.Insert(0));
    EXPECT_FALSE(welds.Insert(0));
    EXPECT_FALSE(welds.Empty());
    EXPECT_TRUE(welds.Insert(5));
    EXPECT_EQ(welds.Size(), 2u);
    EXPECT_TRUE(welds.Erase(0));
    EXPECT_FALSE(welds.Contains(0));
    EXPECT_TRUE(welds.Contains(5));
    EXPECT_TRUE(welds.Erase(5));
    EXPECT_TRUE(welds.Empty());
}

}  // namespace
}  // namespace qv
