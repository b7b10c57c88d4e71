#include "engine/physics/internal/solver.h"

namespace qv::physics::internal {
namespace {

/// Slower impacts do not bounce, in m/s.
constexpr float kBounceSpeed = 2;

/// The share of the last step's impulse that a row starts from.
constexpr float kWarmStart = 0.95f;

/// From this many passes on, contacts start from the whole of their last impulse. That keeps a tower straight, but with
/// fewer passes it makes one sway.
constexpr int kIterationsForFullWarmStart = 32;

/// The passes end early once none changes a speed by more than this, in m/s.
constexpr float kSettledSpeed = 1e-5f;

/// One body's side of a row.
struct Side {
    btVector3 spinPerImpulse = Splat(0);
    float speedPerImpulse = 0;
    float speed = 0;
};

Side SideOf(const btSolverBody& body, const btVector3& linear, const btVector3& angular) {
    if (!body.m_originalBody) {
        return {};
    }
    const btVector3 spin = body.m_originalBody->getInvInertiaTensorWorld() * angular;
    return {spin, linear.dot(linear * body.internalGetInvMass()) + angular.dot(spin),
            linear.dot(body.m_linearVelocity + body.m_externalForceImpulse) +
                angular.dot(body.m_angularVelocity + body.m_externalTorqueImpulse)};
}

/// The velocities that the solver's write-back gives a dynamic body that nothing acts on: the step's force and torque
/// taken in, in the order of its arithmetic.
void TakeInForces(btRigidBody& body, float seconds) {
    body.setLinearVelocity(body.getLinearVelocity() + body.getTotalForce() * body.getInvMass() * seconds);
    body.setAngularVelocity(body.getAngularVelocity() +
                            body.getTotalTorque() * body.getInvInertiaTensorWorld() * seconds);
}

}  // namespace

void Batch::Clear() {
    bodies.clear();
    manifolds.clear();
    rows.clear();
}

void Solver::Solve(Batch& batch, int iterations, float seconds) {
    if (batch.manifolds.empty() && batch.rows.empty()) {
        // Bodies with nothing between them come out of the solver with their forces taken in, and no more. Its setup,
        // passes and write-back are some hundreds of lines of code and pools that nothing else in a step reaches: a
        // player's avatar on the room server stands alone, frozen, and is solved in every step.
        for (btCollisionObject* body : batch.bodies) TakeInForces(*btRigidBody::upcast(body), seconds);
        return;
    }
    btContactSolverInfo info;
    info.m_timeStep = seconds;
    info.m_numIterations = iterations;
    info.m_erp2 = kContactCorrection;
    info.m_restitutionVelocityThreshold = kBounceSpeed;
    info.m_leastSquaresResidualThreshold = kSettledSpeed * kSettledSpeed;
    if (iterations >= kIterationsForFullWarmStart) {
        info.m_warmstartingFactor = 1;
    }
    rows_ = batch.rows;
    solveGroup(batch.bodies.data(), static_cast<int>(batch.bodies.size()), batch.manifolds.data(),
               static_cast<int>(batch.manifolds.size()), nullptr, 0, info, nullptr, nullptr);
}

void Solver::convertJoints(btTypedConstraint**, int, const btContactSolverInfo& info) {
    for (const Row& row : rows_) Convert(row, info);
}

btScalar Solver::solveGroupCacheFriendlyFinish(btCollisionObject** bodies, int count, const btContactSolverInfo& info) {
    for (int i = 0; i < m_tmpSolverNonContactConstraintPool.size(); ++i) {
        *rows_[i].impulse = Limited(m_tmpSolverNonContactConstraintPool[i].m_appliedImpulse, kMaxMagnitude);
    }
    // The base class would look for a joint behind each row.
    m_tmpSolverNonContactConstraintPool.resizeNoInitialize(0);
    return btSequentialImpulseConstraintSolver::solveGroupCacheFriendlyFinish(bodies, count, info);
}

void Solver::Convert(const Row& row, const btContactSolverInfo& info) {
    btSolverConstraint& out = m_tmpSolverNonContactConstraintPool.expandNonInitializing();
    out.m_solverBodyIdA = getOrInitSolverBody(row.a->bullet, info.m_timeStep);
    out.m_solverBodyIdB = getOrInitSolverBody(row.b ? row.b->bullet : world_, info.m_timeStep);
    btSolverBody& bodyA = m_tmpSolverBodyPool[out.m_solverBodyIdA];
    btSolverBody& bodyB = m_tmpSolverBodyPool[out.m_solverBodyIdB];

    out.m_contactNormal1 = row.motion.linear;
    out.m_contactNormal2 = -row.motion.linear;
    out.m_relpos1CrossNormal = row.motion.angularA;
    out.m_relpos2CrossNormal = -row.motion.angularB;
    const Side a = SideOf(bodyA, out.m_contactNormal1, out.m_relpos1CrossNormal);
    const Side b = SideOf(bodyB, out.m_contactNormal2, out.m_relpos2CrossNormal);
    out.m_angularComponentA = a.spinPerImpulse;
    out.m_angularComponentB = b.spinPerImpulse;

    out.m_jacDiagABInv = 1 / (a.speedPerImpulse + b.speedPerImpulse + row.softness);
    out.m_rhs = (row.target - a.speed - b.speed) * out.m_jacDiagABInv;
    out.m_cfm = row.softness * out.m_jacDiagABInv;
    out.m_lowerLimit = row.minImpulse;
    out.m_upperLimit = row.maxImpulse;
    out.m_overrideNumSolverIterations = info.m_numIterations;

    const float start = Clamp(*row.impulse * kWarmStart, row.minImpulse, row.maxImpulse);
    out.m_appliedImpulse = start;
    bodyA.internalApplyImpulse(out.m_contactNormal1 * bodyA.internalGetInvMass(), a.spinPerImpulse, start);
    bodyB.internalApplyImpulse(out.m_contactNormal2 * bodyB.internalGetInvMass(), b.spinPerImpulse, start);
}

}  // namespace qv::physics::internal
