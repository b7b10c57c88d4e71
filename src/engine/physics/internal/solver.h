#pragma once

#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>

#include "engine/physics/internal/constraint.h"

namespace qv::physics::internal {

/// The share of an overlap that one step pushes apart.
inline constexpr float kContactCorrection = 0.2f;

/// Bodies that are solved together, with all that acts between them.
struct Batch {
    void Clear();

    std::vector<btCollisionObject*> bodies;  ///< Dynamic ones.
    std::vector<btPersistentManifold*> manifolds;
    std::vector<Row> rows;
};

/// Bullet's solver, given our rows in place of its own joints. Its joints do not start from the last step's impulses,
/// and their soft rows diverge when a spring is weak for its body.
class Solver final : private btSequentialImpulseConstraintSolver {
public:
    /// Turns the forces on the bodies, their contacts and the rows into new velocities.
    void Solve(Batch& batch, int iterations, float seconds);

    using btSequentialImpulseConstraintSolver::operator new;
    using btSequentialImpulseConstraintSolver::operator delete;

private:
    void convertJoints(btTypedConstraint**, int, const btContactSolverInfo& info) override;
    btScalar solveGroupCacheFriendlyFinish(btCollisionObject** bodies, int count,
                                           const btContactSolverInfo& info) override;

    void Convert(const Row& row, const btContactSolverInfo& info);

    std::span<const Row> rows_;
    btRigidBody world_{0, nullptr, nullptr};
};

}  // namespace qv::physics::internal
