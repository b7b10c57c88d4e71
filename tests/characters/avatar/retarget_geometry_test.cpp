/*
 * Checks the helpers that pick an axis of a vector by magnitude and average the other two axes,
 * along with the size of clipped bounds.
 */
#include <tuple>

#include <gtest/gtest.h>

#include "characters/avatar/retarget/anim_retarget_service.h"

namespace qv {
namespace {

using namespace AnimRetargetService;

TEST(RetargetGeometryTest, TheAxesOfTheLargestAndSmallestMagnitudeGoToTheLowerAxisAtATie) {
    struct Row {
        Vector3 v;
        int largest, smallest;
    };
    for (const Row& row : {Row{{1, -3, 2}, 1, 0}, Row{{2, 2, 2}, 0, 0}, Row{{-1, 1, -4}, 2, 0},
                           Row{{3, 0.5f, 0.5f}, 0, 1}, Row{{2, 5, -1}, 1, 2}}) {
        SCOPED_TRACE(testing::Message() << row.v.x << " " << row.v.y << " " << row.v.z);
        EXPECT_EQ(LargestComponent(row.v), row.largest);
        EXPECT_EQ(SmallestComponent(row.v), row.smallest);
    }
    // The magnitude picks the axis, but the value comes back with its sign.
    EXPECT_EQ(CalculateDirection({1, -3, 2}), std::pair(1, -3.0f));
}

TEST(RetargetGeometryTest, TheScaleOfTheOtherTwoAxesIsTheirMeanMagnitude) {
    // Leaving out axis 0 gives (4 + 6) / 2 = 5, axis 1 gives (2 + 6) / 2 = 4 and axis 2 gives (2 +
    // 4) / 2 = 3. An index that is no axis gives 1.
    EXPECT_FLOAT_EQ(GetScaleF({2, -4, 6}, 0), 5);
    EXPECT_FLOAT_EQ(GetScaleF({2, -4, 6}, 1), 4);
    EXPECT_FLOAT_EQ(GetScaleF({2, -4, 6}, 2), 3);
    EXPECT_FLOAT_EQ(GetScaleF({2, -4, 6}, 3), 1);
    const Bounds bounds({1, 2, 3}, {4, 5, 6});
    EXPECT_EQ(Clip(bounds).Size(), bounds.Size());
}

}  // namespace
}  // namespace qv
