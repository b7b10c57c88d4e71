#include "engine/physics/internal/solver.h"

#include <bit>
#include <memory>
#include <random>

#include "engine/physics/physics_test.h"

namespace qv::physics::internal {
namespace {

/// Dynamic bodies of every sort that a world makes, each with a force and a torque to take in: some turned, so that
/// the inverse inertia has no zeros off its diagonal, some frozen along axes, some still with velocities of -0.
std::vector<std::unique_ptr<btRigidBody>> SomeBodies(unsigned seed) {
    std::mt19937 random(seed);
    const auto between = [&](float from, float to) { return std::uniform_real_distribution<float>(from, to)(random); };
    const auto coin = [&] { return random() % 3 == 0; };
    const auto vector = [&](float size) {
        btVector3 v;
        for (int axis = 0; axis < 3; ++axis) v[axis] = coin() ? (random() % 2 ? -0.0f : 0.0f) : between(-size, size);
        return v;
    };
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    for (int i = 0; i < 24; ++i) {
        const float mass = between(1e-4f, 100);
        btVector3 inertia(between(0.01f, 5), between(0.01f, 5), between(0.01f, 5));
        btVector3 free = Splat(1);
        for (int axis = 0; axis < 3; ++axis) {
            if (coin()) inertia[axis] = 0;
            if (coin()) free[axis] = 0;
        }
        auto& body = *bodies.emplace_back(std::make_unique<btRigidBody>(mass, nullptr, nullptr, inertia));
        // As every body of a world: without gyroscopic torque.
        body.setFlags(0);
        body.setLinearFactor(free);
        const btQuaternion turn(btVector3(between(-1, 1), between(-1, 1), between(-1, 1)).normalized(), between(-3, 3));
        body.setCenterOfMassTransform(btTransform(turn, vector(50)));
        body.setLinearVelocity(vector(20));
        body.setAngularVelocity(vector(10));
        body.applyCentralForce(vector(1000));
        // Some turn by their velocity alone.
        if (coin()) body.applyTorque(vector(100));
    }
    return bodies;
}

std::array<uint32_t, 3> Bits(const btVector3& v) {
    return {std::bit_cast<uint32_t>(v.x()), std::bit_cast<uint32_t>(v.y()), std::bit_cast<uint32_t>(v.z())};
}

/// The transform's twelve numbers. Its own comparison also compares the fourth lane of each row, which holds nothing
/// and whatever a sum left there, and which differs between builds.
std::array<std::array<uint32_t, 3>, 4> Bits(const btTransform& t) {
    return {Bits(t.getBasis()[0]), Bits(t.getBasis()[1]), Bits(t.getBasis()[2]), Bits(t.getOrigin())};
}

TEST(SolverTest, BodiesWithNothingBetweenThemComeOutAsTheLibrarysOwnSolverLeavesThemBitForBit) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
        const auto ours = SomeBodies(seed);
        const auto theirs = SomeBodies(seed);
        Batch batch;
        std::vector<btCollisionObject*> their;
        for (size_t i = 0; i < ours.size(); ++i) {
            batch.bodies.push_back(ours[i].get());
            their.push_back(theirs[i].get());
        }
        const auto solver = std::make_unique<Solver>();
        solver->Solve(batch, 10, kStep);

        btSequentialImpulseConstraintSolver library;
        btContactSolverInfo info;
        info.m_timeStep = kStep;
        info.m_numIterations = 10;
        library.solveGroup(their.data(), static_cast<int>(their.size()), nullptr, 0, nullptr, 0, info, nullptr,
                           nullptr);

        for (size_t i = 0; i < ours.size(); ++i) {
            EXPECT_EQ(Bits(ours[i]->getLinearVelocity()), Bits(theirs[i]->getLinearVelocity()))
                << "seed " << seed << ", body " << i;
            EXPECT_EQ(Bits(ours[i]->getAngularVelocity()), Bits(theirs[i]->getAngularVelocity()))
                << "seed " << seed << ", body " << i;
            EXPECT_EQ(Bits(ours[i]->getWorldTransform()), Bits(theirs[i]->getWorldTransform())) << "seed " << seed;
        }
    }
}

}  // namespace
}  // namespace qv::physics::internal
