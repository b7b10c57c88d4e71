/*
 * Times two things with Google Benchmark: the life of a batch of entities, from a serialized
 * record to freed memory, and a single write to a colour property. Both work in the one entity
 * manager that the process shares. LoadAndDestroy therefore empties it in each iteration, so that
 * no round pays for the objects of the round before, and SetProperty empties it once at the end.
 */
#include <benchmark/benchmark.h>

#include "core/object_model/entity_manager.h"
#include "core/object_model/placed/base_primitive.h"
#include "core/object_model/values/color3_value.h"
#include "engine/scene/destruction.h"

namespace qv {
namespace {

class Placed : public QVBasePrimitive {
public:
    static void Describe(ClassSchema& s) { s.Class("Model", QVModelIndex); }
};

QVEntity& MakeWorkspace() {
    QVEntity& workspace = MakeEntity<QVEntity>();
    workspace.GoTree.SetServiceType(FrameWorkType::WorkSpace);
    workspace.EnterWorld();
    return workspace;
}

void ClearWorlds() {
    QVEntityManager::ClearAllQVEntity();
    FinishDestruction();
}

/// The whole life of a map's objects: read, woken under one parent, destroyed with it and freed.
void LoadAndDestroy(benchmark::State& state) {
    RegisterEntityClass<Placed>();
    Placed& source = MakeEntity<Placed>();
    source.Transform.SetPosition({1, 2, 3});
    // Taken once outside the timed loop, so the iterations pay for reading a record but not for
    // writing one.
    const QVEntitySerializerTemplate record = source.SerializerTemplate();
    for (auto _ : state) {
        QVEntity& workspace = MakeWorkspace();
        for (int64_t i = 0; i < state.range(0); ++i) {
            Placed& loaded = MakeEntity<Placed>();
            loaded.Deserialize(record);
            loaded.SetParent(&workspace);
        }
        workspace.Destroy();
        ClearWorlds();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["entity_bytes"] = sizeof(QVEntity);
    state.counters["placed_bytes"] = sizeof(Placed);
}
BENCHMARK(LoadAndDestroy)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);

void SetProperty(benchmark::State& state) {
    auto& color = MakeEntity<QVColor3Value>();
    color.EnterWorld();
    float red = 0;
    // Red goes 1, 0, 1, 0, so no write repeats the value of the one before.
    for (auto _ : state) color.Color3Value.Value.Set({red = 1 - red, 0, 0});
    ClearWorlds();
}
BENCHMARK(SetProperty);

}  // namespace
}  // namespace qv

BENCHMARK_MAIN();
