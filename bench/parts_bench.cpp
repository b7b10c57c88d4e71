// What loading and destroying a large scene of anchored parts costs, and how it grows with the scene.
//
// `parts_bench` prints the figures. `parts_bench N` loads and destroys N parts once and prints nothing, for a
// profiler to count.

#include <algorithm>
#include <charconv>
#include <string_view>
#include <vector>

#include "bare_step.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/hierarchy/root_obj_service.h"
#include "core/object_model/serialization/entity_serializer.h"
#include "engine/physics/world.h"
#include "engine/scene/destruction.h"
#include "entities.h"
#include "object_memory.h"
#include "resources/store/game_resource_manager.h"
#include "world/parts/containers/model.h"
#include "world/parts/containers/workspace.h"
#include "world/parts/part.h"
#include "world/parts/parts_module.h"

namespace qv::bench {
namespace {

constexpr int kParts = 20000;
constexpr int kPartsInRow = 200;
/// Rounds measured of each size, after one that is not.
constexpr int kRounds = 7;

struct Costs {
    double loadSeconds = 0;
    double destroySeconds = 0;
    double kibPerPart = 0;
};

/// A workspace with one model of anchored cubes.
Bytes MakeSceneFile(int parts) {
    QVEntity* workspace = &AddEntity<QVWorkSpace>(nullptr);
    const QVModel& model = AddEntity<QVModel>(workspace);
    for (int i = 0; i < parts; ++i) {
        QVPart& part = AddEntity<QVPart>(&model);
        part.PhysicsProperty.Anchored.Set(true);
        part.Transform.SetPosition(Vector3(i % kPartsInRow, 0, i / kPartsInRow) * 2);
    }
    Bytes file = QVEntitySerializer::EntityArrayToBytes({&workspace, 1}, true).value();
    ClearWorlds();
    return file;
}

/// A ray takes the colliders into the physics world, and proves that they are there.
void CheckGround(bool expected) {
    if (QVEntityManager::GetPhysicsScene(SERVER_OWNER).Raycast({{0, 5, 0}, {0, -1, 0}}).has_value() != expected) {
        throw std::runtime_error("The colliders do not match the scene");
    }
}

/// Loads a scene into an empty server world and destroys it again, as a frame would.
Costs LoadAndDestroy(const Bytes& file, int parts) {
    // Each round starts from a heap without the holes that the one before left.
    malloc_trim(0);
    Costs costs;
    const double heapBefore = ObjectsKibInUse();
    costs.loadSeconds = SecondsOf([&] {
        QVEntitySerializer::BytesToEntityArrayV3(SERVER_OWNER, file, false);
        CheckGround(true);
    });
    costs.kibPerPart = (ObjectsKibInUse() - heapBefore) / parts;
    costs.destroySeconds = SecondsOf([] {
        CoreFunction::GetWorkSpaceEntity(SERVER_OWNER)->GetChild<QVModel>()->Destroy();
        FinishDestruction();
        CheckGround(false);
    });
    ClearWorlds();
    return costs;
}

double Median(std::vector<double> values) {
    std::ranges::sort(values);
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

struct Spread {
    double median = 0;
    double least = 0;
    double most = 0;
};

Spread SpreadOf(const std::vector<double>& values) {
    return {Median(values), *std::ranges::min_element(values), *std::ranges::max_element(values)};
}

void PrintSpread(std::string_view name, const Spread& spread) {
    PrintFigure(name, spread.median);
    PrintFigure(fmt::format("{}_least", name), spread.least);
    PrintFigure(fmt::format("{}_most", name), spread.most);
}

void Prepare() {
    RegisterPartClasses();
    LoadDefaultMeshes();
}

void MeasureLoading() {
    Prepare();
    const double step = CompareWithBareStep([] {}).bare;
    // Both files exist before anything is measured, and a discarded round of the larger one grows the heap and warms
    // the caches, so that both sizes meet the same process state.
    const Bytes single = MakeSceneFile(kParts);
    const Bytes twice = MakeSceneFile(2 * kParts);
    LoadAndDestroy(twice, 2 * kParts);

    std::vector<double> loads, loadRatios, destroys, destroyRatios, kibs;
    for (int round = 0; round < kRounds; ++round) {
        // Taking turns at going first cancels whatever the order favours.
        Costs small, large;
        if (round % 2 == 0) {
            small = LoadAndDestroy(single, kParts);
            large = LoadAndDestroy(twice, 2 * kParts);
        } else {
            large = LoadAndDestroy(twice, 2 * kParts);
            small = LoadAndDestroy(single, kParts);
        }
        loads.push_back(small.loadSeconds);
        destroys.push_back(small.destroySeconds);
        loadRatios.push_back(large.loadSeconds / small.loadSeconds);
        destroyRatios.push_back(large.destroySeconds / small.destroySeconds);
        kibs.push_back(small.kibPerPart);
    }
    const double load = Median(loads);
    PrintFigure("bare_step_ms", step * 1000);
    PrintFigure("load_20000_ms", load * 1000);
    PrintFigure("load_steps", load / step);
    PrintFigure("part_kib", *std::ranges::max_element(kibs));
    PrintFigure("part_object_bytes", sizeof(QVPart));
    PrintSpread("load_growth", SpreadOf(loadRatios));
    PrintFigure("destroy_20000_ms", Median(destroys) * 1000);
    PrintSpread("destroy_40000_ratio", SpreadOf(destroyRatios));
}

void Profile(int parts) {
    Prepare();
    const Bytes file = MakeSceneFile(parts);
    LoadAndDestroy(file, parts);
}

}  // namespace
}  // namespace qv::bench

int main(int argc, char** argv) {
    if (argc < 2) {
        qv::bench::MeasureLoading();
        return 0;
    }
    const std::string_view text = argv[1];
    int parts = 0;
    if (std::from_chars(text.data(), text.data() + text.size(), parts).ec != std::errc() || parts <= 0) {
        fmt::print(stderr, "usage: parts_bench [parts]\n");
        return 2;
    }
    qv::bench::Profile(parts);
}
