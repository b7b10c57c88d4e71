#include "net/room/audience.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(Audience, AnEntityPrivateToOnePlayerReachesThemAloneAndEveryoneElseHearsItGo) {
    const Audience everyone;
    // Those who may hold an entity of player 3's own folder, and those who may not.
    const Audience holders = everyone.Among(3);
    const Audience others = everyone.Besides(3);
    for (const int32_t uid : {1, 3, 7}) {
        EXPECT_EQ(holders.Includes(uid), uid == 3) << uid;
        EXPECT_EQ(others.Includes(uid), uid != 3) << uid;
    }
    EXPECT_TRUE(everyone.Among(-1).IsEveryone());
    EXPECT_TRUE(everyone.Besides(-1).IsNobody());
    EXPECT_TRUE(everyone.Among(kNoPlayer).IsNobody());

    // Narrowed again: a message for player 7 alone never reaches player 3's entity, and one for player 3 does.
    const Audience seven = Audience::Of(7);
    EXPECT_TRUE(seven.Among(3).IsNobody());
    EXPECT_FALSE(seven.Besides(3).IsNobody());
    EXPECT_TRUE(Audience::Of(3).Besides(3).IsNobody());
    const Audience leftOut = others.Among(-1);
    EXPECT_FALSE(leftOut.Includes(3));
    EXPECT_TRUE(leftOut.Includes(1));
}

}  // namespace
}  // namespace qv
