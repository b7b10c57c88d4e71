#include "fixtures/parts/parts_test.h"

namespace qv {
namespace {

using test::IsWithin;
using PartTest = test::PartsTest;

TEST_F(PartTest, FallsAndComesToRestOnAnAnchoredOne) {
    QVPart& floor = AddPart({0, -0.5f, 0}, {10, 1, 10});
    QVPart& box = AddPart({0, 3, 0}, {1, 1, 1}, false);
    Simulate(3);
    EXPECT_THAT(box.Transform.Position(), IsWithin(0.05f, Vector3{0, 0.5f, 0}));
    EXPECT_EQ(floor.Transform.Position().y, -0.5f);
}

}  // namespace
}  // namespace qv
