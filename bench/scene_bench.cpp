// What the node tree costs at the size of a large map.

#include <benchmark/benchmark.h>

#include "engine/scene/behaviour.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/node.h"

namespace qv {
namespace {

constexpr int kSmallMap = 20'000;
constexpr int kLargeMap = 40'000;

/// Overrides no update, like most of a map.
class Idle : public Behaviour {};

Node& BuildMap(int64_t parts) {
    Node& root = Node::Create("root");
    for (int64_t i = 0; i < parts; ++i) {
        Node::Create("part", &root).AddComponent<Idle>();
    }
    return root;
}

void BuildAndDestroyOneByOne(benchmark::State& state) {
    for (auto _ : state) {
        // Parts go one at a time while the root stays, which shows what taking a single child from
        // a very long list costs.
        for (Node* part : BuildMap(state.range()).Children()) {
            part->Destroy();
        }
        // Timed with the rest, so work that Destroy leaves to the frame is counted.
        FrameLoop::Step(Clock::kDefaultFixedStep);
    }
    FrameLoop::Reset();
}
BENCHMARK(BuildAndDestroyOneByOne)->Arg(kSmallMap)->Arg(kLargeMap)->Unit(benchmark::kMillisecond);

void IdleFrame(benchmark::State& state) {
    BuildMap(state.range());
    // An untimed frame first takes the work of starting the new nodes out of the figures.
    FrameLoop::Step(2 * Clock::kDefaultFixedStep);
    for (auto _ : state) {
        FrameLoop::Step(Clock::kDefaultFixedStep);
    }
    FrameLoop::Reset();
}
// Zero parts gives the cost of an empty frame, to subtract from the large map's.
BENCHMARK(IdleFrame)->Arg(0)->Arg(kLargeMap);

void WriteAndReadWorldPose(benchmark::State& state) {
    Node& part = *BuildMap(1).Children().First();
    float height = 0;
    for (auto _ : state) {
        // The height alternates between 1 and 0, so each read follows a real change of pose.
        part.SetPositionAndRotation({0, height = 1 - height, 0}, {});
        benchmark::DoNotOptimize(part.Position());
    }
    state.counters["node_bytes"] = sizeof(Node);
    FrameLoop::Reset();
}
BENCHMARK(WriteAndReadWorldPose);

}  // namespace
}  // namespace qv

BENCHMARK_MAIN();
