#include "engine/physics/internal/simulation.h"
#include "engine/physics/physics_test.h"

namespace qv::physics::internal {
namespace {

btTransform At(float x) {
    return btTransform(btQuaternion::getIdentity(), btVector3(x, 0, 0));
}

TEST(ContactGraphTest, APairEndsInTheStepAfterItsBoxesPartWhicheverOfItsFixturesLeftItsBox) {
    // A kinematic body's trigger beside a static block: neither is ever in an island, so only a disturbed fixture
    // looks at the pair again.
    for (const bool blockMoves : {false, true}) {
        SCOPED_TRACE(blockMoves ? "the block moves away" : "the body is placed away");
        Simulation world;
        ContactGraph& graph = world.Graph();
        Rigid body(nullptr);
        body.SetKinematic(true);
        world.Add(body);
        Fixture trigger;
        Fixture block;
        trigger.trigger = true;
        graph.Add(trigger, &body, Shape::Box(Vector3::One() / 2), btTransform::getIdentity());
        graph.Add(block, nullptr, Shape::Box(Vector3::One() / 2), At(0.5f));
        world.Step(kStep);
        ASSERT_EQ(trigger.pairs.size(), 1u) << "near, and paired";

        blockMoves ? graph.Move(block, At(50)) : body.Teleport(At(-50));
        world.Step(kStep);
        EXPECT_TRUE(trigger.pairs.empty()) << "apart";
        EXPECT_TRUE(block.pairs.empty());
        world.Remove(body);
        graph.Remove(block);
    }
}

}  // namespace
}  // namespace qv::physics::internal
