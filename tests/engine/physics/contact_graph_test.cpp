#include <bit>
#include <deque>
#include <random>

#include "engine/physics/internal/simulation.h"
#include "engine/physics/physics_test.h"
#include "engine/physics/settings.h"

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

/// Kinematic triggers all in one place, in a world of their own: every two of them pair, and nothing moves them apart.
struct Pile {
    static constexpr size_t kBodies = 120;

    Pile() {
        for (size_t k = 0; k < kBodies; ++k) {
            Rigid& body = bodies.emplace_back(nullptr);
            body.SetKinematic(true);
            world.Add(body);
            Fixture& fixture = fixtures.emplace_back();
            fixture.trigger = true;
            world.Graph().Add(fixture, &body, Shape::Box(Vector3::One() / 2), btTransform::getIdentity());
        }
    }
    /// Takes the bodies, and with them their fixtures, out of the world.
    void Remove() {
        for (Rigid& body : bodies) world.Remove(body);
    }

    Simulation world;
    std::deque<Rigid> bodies;
    std::deque<Fixture> fixtures;
};

TEST(ContactGraphTest, APileOfOverlappingBodiesPairsUpOverStepsWithinTheLimits) {
    constexpr size_t kBodies = Pile::kBodies;
    constexpr size_t kAllPairs = kBodies * (kBodies - 1) / 2;
    const auto stepUntilAllPaired = [](Simulation& world) {
        for (int step = 0; step < 10000 && world.Graph().PairCount() < kAllPairs; ++step) world.Step(kStep);
    };
    ContactLimits& limits = ContactSettings();
    const ContactLimits usual = limits;

    // Within the usual limits the pile pairs up in its first step.
    {
        Pile pile;
        Simulation& world = pile.world;
        world.Step(kStep);
        EXPECT_EQ(world.Graph().PairCount(), kAllPairs);
        pile.Remove();
        EXPECT_EQ(world.Graph().PairCount(), 0u);
    }

    // With a small share of searching in each step, it takes several, and no step does much more than its share: at
    // most one shared walk of 32 fixtures against the whole pile.
    {
        limits.maxSearchTestsPerStep = 2000;
        Pile pile;
        Simulation& world = pile.world;
        world.Step(kStep);
        EXPECT_LT(world.Graph().PairCount(), kAllPairs);
        EXPECT_LE(world.Graph().SearchTests(), 2000 + 32 * kBodies);
        stepUntilAllPaired(world);
        EXPECT_EQ(world.Graph().PairCount(), kAllPairs);
        pile.Remove();
        limits = usual;
    }

    // A world that holds its most pairs makes no more, and those that it refused come once it may hold them.
    {
        limits.maxPairs = 1000;
        Pile pile;
        Simulation& world = pile.world;
        for (int step = 0; step < 3; ++step) world.Step(kStep);
        EXPECT_EQ(world.Graph().PairCount(), 1000u);
        EXPECT_EQ(world.Graph().SearchTests(), 0u) << "nothing searches while the world is full";
        limits = usual;
        stepUntilAllPaired(world);
        EXPECT_EQ(world.Graph().PairCount(), kAllPairs);
        pile.Remove();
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
