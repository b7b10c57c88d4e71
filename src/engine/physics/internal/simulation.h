#pragma once

#include "engine/physics/internal/contact_graph.h"
#include "engine/physics/internal/solver.h"
#include "engine/physics/internal/wheel.h"
#include "engine/physics/settings.h"

namespace qv::physics::internal {

/// The inside of a world. A step starts from the bodies that are awake and never visits anything else, which is why
/// this class drives Bullet's parts itself: Bullet's own world walks every object and pair in every step.
class Simulation {
public:
    using AwakeList = IndexedList<Rigid, &Rigid::awakeIndex>;

    ContactGraph& Graph() { return graph_; }
    const AwakeList& Awake() const { return awake_; }

    /// Takes a body in, out of any other world.
    void Add(Rigid& rigid);
    /// Takes its fixtures out with it.
    void Remove(Rigid& rigid);
    void SetAwake(Rigid& rigid, bool awake) { awake ? awake_.Add(rigid) : awake_.Remove(rigid); }

    void Add(Wheel& wheel) { wheels_.Add(wheel); }
    void Remove(Wheel& wheel) { wheels_.Remove(wheel); }

    /// Notes that a body's node is behind.
    void MarkMoved(Rigid& rigid) { moved_.Add(rigid); }
    std::vector<Rigid*> TakeMoved() { return moved_.Take(); }

    void Step(float seconds);
    /// The number of the step under way, or else of the last one; the numbers are shared by all worlds.
    uint32_t LastStep() const { return step_; }
    /// How many steps this world has begun.
    uint32_t StepsTaken() const { return stepsTaken_; }

private:
    /// Dynamic bodies that touch or are joined, and so are solved and fall asleep together.
    struct Island {
        size_t firstBody;  ///< In `islandBodies_`.
        size_t bodyCount = 0;
        int iterations;
        bool keptAwake = false;
    };

    void FollowSettings();
    void SolveIslands(float seconds);
    Island GrowIsland(Rigid& seed);
    void Visit(Rigid* rigid);
    void Flush(int iterations, float seconds);
    void MoveBodies(float seconds);

    ContactGraph graph_;
    Solver solver_;
    IndexedList<Rigid, &Rigid::memberIndex> members_;
    AwakeList awake_;
    IndexedList<Rigid, &Rigid::movedIndex> moved_;
    IndexedList<Wheel, &Wheel::index> wheels_;
    /// The settings as the last step found them, and their version then.
    Vector3 gravity_ = Gravity();
    IgnoredLayers layers_ = LayerMatrix();
    uint64_t settingsVersion_ = SettingsVersion();
    uint32_t step_ = 0;
    uint32_t stepsTaken_ = 0;

    // Of the step that is under way.
    std::vector<Rigid*> driven_;
    std::vector<Island> islands_;
    std::vector<Rigid*> islandBodies_;
    std::vector<Constraint*> constraints_;
    std::vector<btPersistentManifold*> islandManifolds_;
    Batch batch_;
};

}  // namespace qv::physics::internal
