#include <gmock/gmock.h>

#include "joints_test.h"
#include "world/joints/body_lookup.h"

namespace qv {
namespace {

using BodyLookupTest = test::JointsTest;

TEST_F(BodyLookupTest, APartThatIgnoresTheFloorFallsThroughItUntilItStopsIgnoring) {
    QVPart& floor = AddPart({0, 0, 0}, true);
    floor.Transform.SetSize({10, 1, 10});
    QVPart& box = AddPart({0, 2, 0});
    PhysicsHelper::IgnoreCollisions(floor.GetGuid(), box.GetGuid(), true, SERVER_OWNER);
    // Unknown GUIDs change nothing.
    PhysicsHelper::IgnoreCollisions(floor.GetGuid(), -5, false, SERVER_OWNER);
    Simulate(1.2f);
    EXPECT_LT(box.GetGameObject()->Position().y, -1);

    QVPart& other = AddPart({0, 2, 0});
    PhysicsHelper::IgnoreCollisions(floor.GetGuid(), other.GetGuid(), true, SERVER_OWNER);
    PhysicsHelper::IgnoreCollisions(floor.GetGuid(), other.GetGuid(), false, SERVER_OWNER);
    Simulate(1);
    EXPECT_NEAR(other.GetGameObject()->Position().y, 1, 0.05f);
}

}  // namespace
}  // namespace qv
