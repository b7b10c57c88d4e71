#include "engine/physics/internal/simulation.h"

#include "engine/physics/internal/prefetch.h"
#include "engine/physics/internal/row_writer.h"

namespace qv::physics::internal {
namespace {

constexpr int kContactIterations = 10;
constexpr int kJointIterations = 24;
constexpr int kMaxIterations = 64;

/// Extra iterations times the bodies of an island stay below this, so that a huge heap cannot stall the game.
constexpr size_t kIterationBudget = 20'000;

/// Small islands are solved together up to this many bodies: a call costs time, and a batch should fit the cache.
constexpr size_t kBatchSize = 32;

/// Weight travels down by one body in a pass, and more slowly under a heavy body. With too few passes a tower leans
/// until it topples, and a light body is squeezed out.
int IterationsToCarry(std::span<Rigid* const> bodies) {
    Interval heights{kInfinity, -kInfinity};
    Interval masses{kInfinity, 0};
    float thickness = 0;
    for (const Rigid* rigid : bodies) {
        heights = {std::min(heights.from, rigid->Center().y()), std::max(heights.to, rigid->Center().y())};
        masses = {std::min(masses.from, rigid->settings.mass), std::max(masses.to, rigid->settings.mass)};
        thickness += rigid->Thickness() / static_cast<float>(bodies.size());
    }
    const float layers = std::min((heights.to - heights.from) / thickness, static_cast<float>(bodies.size() - 1));
    const int wanted = TruncateToInt(std::max(layers * layers, masses.to / masses.from) / 2);
    return std::min({wanted, kMaxIterations, static_cast<int>(kIterationBudget / bodies.size())});
}

/// Step numbers are shared by all worlds, so that a body which changes worlds cannot seem visited.
uint32_t NextStep() {
    static uint32_t last = 0;
    return ++last;
}

}  // namespace

void Simulation::Add(Rigid& rigid) {
    if (rigid.simulation) {
        rigid.simulation->Remove(rigid);
    }
    rigid.simulation = this;
    members_.Add(rigid);
    rigid.Wake();
    rigid.Reconsider();
}

void Simulation::Remove(Rigid& rigid) {
    while (!rigid.fixtures.empty()) graph_.Remove(rigid.fixtures.back());
    graph_.Trees().RemoveBody(rigid);
    for (const Constraint* constraint : rigid.constraints) constraint->Wake();
    if (!rigid.IsDynamic()) {
        rigid.Sleep();
    }
    members_.Remove(rigid);
    awake_.Remove(rigid);
    moved_.Remove(rigid);
    rigid.simulation = nullptr;
}

void Simulation::Step(float seconds) {
    step_ = NextStep();
    ++stepsTaken_;
    FollowSettings();

    driven_.clear();
    for (size_t i = awake_.size(); i-- > 0;) {
        Rigid& rigid = awake_[i];
        if (!rigid.IsDynamic()) {
            rigid.BeginDrive(seconds);
            if (rigid.IsAwake()) driven_.push_back(&rigid);
        }
    }
    for (Wheel* wheel : wheels_) wheel->FindGround(graph_.Trees());

    graph_.BeginStep(step_, seconds);
    SolveIslands(seconds);
    graph_.EndStep();
    MoveBodies(seconds);
}

void Simulation::FollowSettings() {
    // Comparing the layer matrix with this world's copy of it read four cache lines in every step, for settings that
    // a game changes about once.
    if (std::exchange(settingsVersion_, SettingsVersion()) == SettingsVersion()) {
        return;
    }
    const bool gravityChanged = std::exchange(gravity_, Gravity()) != Gravity();
    const bool layersChanged = std::exchange(layers_, LayerMatrix()) != LayerMatrix();
    if (gravityChanged || layersChanged) {
        for (Rigid* rigid : members_) {
            rigid->Wake();
            if (layersChanged) rigid->Reconsider();
        }
    }
}

void Simulation::SolveIslands(float seconds) {
    islands_.clear();
    islandBodies_.clear();
    constraints_.clear();
    int batchIterations = kContactIterations;
    // The list grows as islands wake what they touch.
    for (size_t i = 0; i < awake_.size(); ++i) {
        if (!awake_[i].IsDynamic() || awake_[i].visitedInStep == step_) {
            continue;
        }
        const size_t firstConstraint = constraints_.size();
        const Island& island = islands_.emplace_back(GrowIsland(awake_[i]));
        if (island.iterations != batchIterations || batch_.bodies.size() >= kBatchSize) {
            Flush(std::exchange(batchIterations, island.iterations), seconds);
        }
        for (Rigid* rigid : std::span(islandBodies_).subspan(island.firstBody)) {
            rigid->ApplyForces(ToBullet(gravity_), seconds);
            batch_.bodies.push_back(&rigid->bullet);
        }
        batch_.manifolds.insert(batch_.manifolds.end(), islandManifolds_.begin(), islandManifolds_.end());
        for (Constraint* constraint : std::span(constraints_).subspan(firstConstraint)) {
            RowWriter rows(*constraint, seconds, batch_.rows);
            constraint->WriteRows(rows);
        }
    }
    Flush(batchIterations, seconds);
}

Simulation::Island Simulation::GrowIsland(Rigid& seed) {
    Island island{.firstBody = islandBodies_.size(), .iterations = kContactIterations};
    islandManifolds_.clear();
    Visit(&seed);
    for (size_t i = island.firstBody; i < islandBodies_.size(); ++i) {
        Rigid& rigid = *islandBodies_[i];
        island.iterations = std::max(island.iterations, rigid.settings.solverIterations);
        // A fixture without pairs has nothing to update or to grow through, and most of a standing avatar's limbs
        // meet nothing: the body's marks pass over them without reaching each.
        for (size_t f = 0; f < rigid.fixtures.size(); ++f) {
            if (!rigid.MayHavePairs(f)) continue;
            Fixture& fixture = rigid.fixtures[f];
            graph_.UpdatePairs(fixture);
            for (Pair* pair : fixture.pairs) {
                if (pair->touching && !pair->IsTrigger() && std::exchange(pair->solvedInStep, step_) != step_) {
                    islandManifolds_.push_back(pair->manifold.get());
                    Visit(pair->Other(fixture).rigid);
                }
            }
        }
        for (Constraint* constraint : rigid.constraints) {
            if (constraint->IsActive() && std::exchange(constraint->visitedInStep, step_) != step_) {
                constraints_.push_back(constraint);
                island.iterations = std::max(island.iterations, kJointIterations);
                island.keptAwake |= constraint->KeepsAwake();
                Visit(constraint->Other(rigid));
            }
        }
    }
    island.bodyCount = islandBodies_.size() - island.firstBody;
    island.iterations =
        std::max(island.iterations, IterationsToCarry(std::span(islandBodies_).subspan(island.firstBody)));
    return island;
}

void Simulation::Visit(Rigid* rigid) {
    if (rigid && rigid->IsDynamic() && std::exchange(rigid->visitedInStep, step_) != step_) {
        if (!rigid->IsAwake()) rigid->Wake();
        rigid->RefreshMass();
        islandBodies_.push_back(rigid);
    }
}

void Simulation::Flush(int iterations, float seconds) {
    if (!batch_.bodies.empty()) {
        solver_.Solve(batch_, iterations, seconds);
    }
    batch_.Clear();
}

void Simulation::MoveBodies(float seconds) {
    // The solver has pushed the bodies out of the cache by now. Each is asked for a few turns ahead, and its fixtures
    // once it has come, so that integrating one need not wait for it.
    constexpr size_t kBodiesAhead = 8;
    constexpr size_t kFixturesAhead = 4;
    for (size_t i = 0; i < islandBodies_.size(); ++i) {
        if (i + kBodiesAhead < islandBodies_.size()) Prefetch(*islandBodies_[i + kBodiesAhead]);
        if (i + kFixturesAhead < islandBodies_.size()) {
            for (const Fixture* fixture : islandBodies_[i + kFixturesAhead]->fixtures) Prefetch(*fixture);
        }
        if (islandBodies_[i]->Integrate(seconds)) MarkMoved(*islandBodies_[i]);
    }
    for (Rigid* rigid : driven_) {
        rigid->FinishDrive();
        MarkMoved(*rigid);
    }
    for (Constraint* constraint : constraints_) constraint->FinishStep(seconds);
    for (const Island& island : islands_) {
        const auto bodies = std::span(islandBodies_).subspan(island.firstBody, island.bodyCount);
        if (!island.keptAwake && std::ranges::all_of(bodies, &Rigid::IsAtRest)) {
            std::ranges::for_each(bodies, &Rigid::Sleep);
        }
    }
}

}  // namespace qv::physics::internal
