// What the physics layer costs against Bullet alone, and what a large static map costs in it.

#include "bare_step.h"
#include "engine/physics/body.h"
#include "engine/physics/collider.h"
#include "engine/physics/world.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "measure.h"
#include "object_memory.h"

namespace qv::bench {
namespace {

constexpr int kMapBoxes = 20'000;
constexpr int kBoxesPerRow = 200;
constexpr int kRays = 100'000;

physics::World& TheWorld() {
    return physics::World::Of(Scene::Active());
}
void Step() {
    TheWorld().Step(kStepSeconds);
}

Node& AddBox(Node& parent, Vector3 position) {
    Node& node = Node::Create("box", &parent);
    node.SetPosition(position);
    node.AddComponent<physics::BoxCollider>();
    return node;
}

/// Tiles that touch, laid row by row: the worst order for a tree.
Vector3 TilePosition(int index) {
    // The integer division picks the row: index 405 gives x = 5 and z = 2, and 20,000 boxes fill
    // 100 rows.
    return {static_cast<float>(index % kBoxesPerRow), 0, static_cast<float>(index / kBoxesPerRow)};
}

void LoadMap(int boxes) {
    Node& root = Node::Create("map");
    for (int i = 0; i < boxes; ++i) AddBox(root, TilePosition(i));
    // Stepping once inside the load counts the work that the physics world may put off until it
    // steps.
    Step();
}

void MeasurePile() {
    Node& root = Node::Create("pile");
    // Lowered by half its height, so that the top of the floor lies at y = 0.
    AddBox(root, {0, -kPileFloorSize.y / 2, 0}).SetLocalScale(kPileFloorSize);
    for (const Vector3 position : PilePositions())
        AddBox(root, position).AddComponent<physics::Body>().SetSleepThreshold(0);
    const StepTimes times = CompareWithBareStep(Step);
    PrintFigure("bare_step_ms", times.bare * 1e3);
    PrintFigure("physics_pile_ratio", times.Ratio());
    FrameLoop::Reset();
}

void MeasureStaticMap() {
    // Read before the load, so that the difference spread over the boxes covers node and collider
    // together.
    const double kibBefore = ObjectsKibInUse();
    const double load = SecondsOf([] { LoadMap(kMapBoxes); });
    PrintFigure("physics_box_with_node_kib", (ObjectsKibInUse() - kibBefore) / kMapBoxes);

    const StepTimes idle = CompareWithBareStep(Step);
    PrintFigure("physics_idle_ratio", idle.Ratio());
    // 100,000 rays over 20,000 tiles pass over the map five times, each starting one unit above a
    // tile's position and pointing straight down.
    const double rays = SecondsOf([] {
        for (int i = 0; i < kRays; ++i)
            TheWorld().Raycast({TilePosition(i % kMapBoxes) + Vector3::Up(), Vector3::Down()});
    });
    PrintFigure("physics_ray_us", rays / kRays * 1e6);

    // Loading and destroying are given in bare steps, which evens out the speed of the machine: a
    // load of 0.2 s against a bare step of 2 ms prints 100.
    PrintFigure("physics_load_steps", load / idle.bare);
    // The timed reset also removes the map, so it has to come after the idle steps and the rays.
    PrintFigure("physics_destroy_steps", SecondsOf(FrameLoop::Reset) / idle.bare);
}

/// Takes the best of several runs, since the first of each size also pays for fresh memory.
void MeasureGrowth() {
    constexpr int kRuns = 5;
    const auto best = [](int boxes) {
        double load = kInfinity;
        double destroy = kInfinity;
        for (int run = 0; run < kRuns; ++run) {
            // The two minima are kept apart, so the best load and the best destruction may come
            // from different runs.
            load = std::min(load, SecondsOf([boxes] { LoadMap(boxes); }));
            destroy = std::min(destroy, SecondsOf(FrameLoop::Reset));
        }
        return std::pair{load, destroy};
    };
    const auto [largeLoad, largeDestroy] = best(2 * kMapBoxes);
    const auto [smallLoad, smallDestroy] = best(kMapBoxes);
    // The larger map has twice the boxes, so a ratio near 2 means that the cost per box stays the
    // same, and one near 4 that it doubles.
    PrintFigure("physics_load_growth", largeLoad / smallLoad);
    PrintFigure("physics_destroy_growth", largeDestroy / smallDestroy);
}

}  // namespace
}  // namespace qv::bench

int main() {
    qv::bench::MeasureStaticMap();
    qv::bench::MeasureGrowth();
    qv::bench::MeasurePile();
}
