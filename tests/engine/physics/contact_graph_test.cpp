#include <bit>
#include <random>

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

TEST(BroadPhaseTest, AFollowedFixturesBoxAtAnyPoseOfItsBodyIsTheOneItsPoseGivesWhateverTurnItKeeps) {
    // Random fixtures on bodies turned and moved at random: the box that following the body finds must be the one
    // that the fixture's own pose gives, to the bit, whether the entry is new, kept from another place of the same
    // turn, or kept from another turn.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-1000, 1000);
    std::uniform_real_distribution<float> unit(-1, 1);
    const auto turn = [&] {
        return btQuaternion(btVector3(unit(random), unit(random), unit(random) + 2).normalized(), 3 * unit(random));
    };
    const auto place = [&] { return btVector3(coordinate(random), coordinate(random) / 100, coordinate(random)); };
    const auto expected = [](const FollowedFixture& followed, const btTransform& bodyPose) {
        const Aabb box = followed.bounds.Transformed(bodyPose * followed.local).Grown(Splat(kContactDistance / 2));
        return btDbvtVolume::FromMM(box.min, box.max);
    };
    const auto same = [](const btDbvtVolume& a, const btDbvtVolume& b) {
        for (int axis = 0; axis < 3; ++axis) {
            if (std::bit_cast<uint32_t>(a.Mins()[axis]) != std::bit_cast<uint32_t>(b.Mins()[axis]) ||
                std::bit_cast<uint32_t>(a.Maxs()[axis]) != std::bit_cast<uint32_t>(b.Maxs()[axis])) {
                return false;
            }
        }
        return true;
    };
    for (int round = 0; round < 2000; ++round) {
        FollowedFixture followed;
        followed.local = btTransform(turn(), place() / 1000);
        const btVector3 half(std::abs(unit(random)) + 0.01f, std::abs(unit(random)) + 0.01f, 0.3f);
        followed.bounds = Aabb::Around(place() / 5000, half);
        const btTransform first(turn(), place());
        const btTransform moved(first.getBasis(), place());
        const btTransform turned(turn(), place());
        for (const btTransform* pose : {&first, &moved, &turned, &first}) {
            FollowedFixture fresh = followed;
            fresh.turned.reset();
            ASSERT_TRUE(same(BroadPhase::BoxAt(followed, *pose), expected(followed, *pose))) << "round " << round;
            ASSERT_TRUE(same(BroadPhase::BoxAt(fresh, *pose), expected(followed, *pose))) << "round " << round;
        }
    }
}

}  // namespace
}  // namespace qv::physics::internal
