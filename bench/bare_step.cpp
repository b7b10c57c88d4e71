/*
 * Times a caller's step against a plain Bullet world that holds the pile from PilePositions.
 * CompareWithBareStep builds that world once, warms up both sides, then times them in alternating
 * turns. Each turn yields one ratio, and the sorted ratios give the median that is returned beside
 * the two means. The bare pile lives through the whole comparison, so its contacts carry over from
 * turn to turn.
 */
#include "bare_step.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <deque>
#include <vector>

#include "measure.h"

namespace qv::bench {
namespace {

constexpr int kColumnsPerSide = 20;
constexpr int kColumnHeight = 5;
constexpr float kColumnSpacing = 1.5f;

constexpr int kTurns = 20;
constexpr int kStepsPerTurn = 24;
static_assert(kTurns % 2 == 0, "the turns alternate which world goes first");

class BarePile {
public:
    BarePile() {
        world_.setGravity({0, -9.81f, 0});
        // Mass 0 makes the floor static in Bullet. Its centre lies half its height down, at y =
        // -0.5, which puts its top at 0.
        Add(floor_, 0, {0, -kPileFloorSize.y / 2, 0});
        for (const Vector3 position : PilePositions()) Add(box_, 1, position).setActivationState(DISABLE_DEACTIVATION);
    }

    // With 0 as the maximum of substeps, Bullet takes exactly one step of the given length instead
    // of saving up time for fixed ones.
    void Step() { world_.stepSimulation(kStepSeconds, 0); }

private:
    btRigidBody& Add(btBoxShape& shape, float mass, Vector3 position) {
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape);
        shape.calculateLocalInertia(mass, info.m_localInertia);
        info.m_startWorldTransform.setOrigin({position.x, position.y, position.z});
        // The world keeps a pointer to the body, so its address must hold: a deque never moves its
        // elements when it grows at the end, as a vector would.
        world_.addRigidBody(&bodies_.emplace_back(info));
        return bodies_.back();
    }

    btBoxShape floor_{btVector3(kPileFloorSize.x, kPileFloorSize.y, kPileFloorSize.z) / 2};
    btBoxShape box_{{0.5f, 0.5f, 0.5f}};
    std::deque<btRigidBody> bodies_;
    btDefaultCollisionConfiguration configuration_;
    btCollisionDispatcher dispatcher_{&configuration_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    // Declared last so that it is destroyed first: its destructor still reaches the bodies, the
    // dispatcher and the broadphase.
    btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &configuration_};
};

}  // namespace

std::vector<Vector3> PilePositions() {
    std::vector<Vector3> positions;
    for (int x = 0; x < kColumnsPerSide; ++x) {
        for (int z = 0; z < kColumnsPerSide; ++z) {
            // Heights run from 0.5 to 4.5, so the boxes start out just touching.
            for (int y = 0; y < kColumnHeight; ++y)
                positions.emplace_back(x * kColumnSpacing, y + 0.5f, z * kColumnSpacing);
        }
    }
    return positions;
}

StepTimes CompareWithBareStep(const std::function<void()>& step) {
    const auto meanOfTurn = [](const auto& call) {
        const double seconds = SecondsOf([&] {
            for (int i = 0; i < kStepsPerTurn; ++i) call();
        });
        return seconds / kStepsPerTurn;
    };
    BarePile pile;
    const auto bareStep = [&] { pile.Step(); };
    // A pile that has just been made costs less at first: the parts' pile takes some 40 steps to build up its
    // contacts. Two uncounted turns of each leave both at the cost that they keep.
    for (int turn = 0; turn < 2; ++turn) {
        meanOfTurn(bareStep);
        meanOfTurn(step);
    }
    StepTimes times;
    std::vector<double> ratios;
    for (int turn = 0; turn < kTurns; ++turn) {
        const bool bareFirst = turn % 2 == 0;
        const double first = bareFirst ? meanOfTurn(bareStep) : meanOfTurn(step);
        const double second = bareFirst ? meanOfTurn(step) : meanOfTurn(bareStep);
        const double bare = bareFirst ? first : second;
        const double measured = bareFirst ? second : first;
        times.bare += bare / kTurns;
        times.measured += measured / kTurns;
        ratios.push_back(measured / bare);
    }
    std::ranges::sort(ratios);
    // The count is even, so the median is the mean of the two middle ratios, at 9 and 10 of 20. It
    // may differ from `measured / bare`.
    times.ratio = (ratios[kTurns / 2 - 1] + ratios[kTurns / 2]) / 2;
    return times;
}

}  // namespace qv::bench
