#include <algorithm>

#include "bare_step.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/hierarchy/root_obj_service.h"
#include "core/scene_format/entity_serializer.h"
#include "engine/physics/world.h"
#include "engine/scene/destruction.h"
#include "entities.h"
#include "measure.h"
#include "resources/store/game_resource_manager.h"
#include "world/parts/containers/model.h"
#include "world/parts/containers/workspace.h"
#include "world/parts/part.h"
#include "world/parts/register_classes.h"

namespace qv::bench {
namespace {

constexpr int kParts = 20000;
constexpr int kPartsInRow = 200;
constexpr int kRounds = 3;

struct Costs {
    double loadSeconds = kInfinity;
    double destroySeconds = kInfinity;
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

/// The best of a few rounds.
Costs Measure(int parts) {
    const Bytes file = MakeSceneFile(parts);
    Costs best;
    for (int round = 0; round < kRounds; ++round) {
        // Each round starts from a heap without the holes that the one before left.
        malloc_trim(0);
        const double heapBefore = HeapKibInUse();
        const double load = SecondsOf([&] {
            QVEntitySerializer::BytesToEntityArrayV3(SERVER_OWNER, file, false);
            CheckGround(true);
        });
        best.kibPerPart = std::max(best.kibPerPart, (HeapKibInUse() - heapBefore) / parts);
        const double destroy = SecondsOf([] {
            CoreFunction::GetWorkSpaceEntity(SERVER_OWNER)->GetChild<QVModel>()->Destroy();
            FinishDestruction();
            CheckGround(false);
        });
        best.loadSeconds = std::min(best.loadSeconds, load);
        best.destroySeconds = std::min(best.destroySeconds, destroy);
        ClearWorlds();
    }
    return best;
}

void MeasureLoading() {
    RegisterPartClasses();
    GameResourceManager::Instance().LoadDefaultMesh();
    const double step = CompareWithBareStep([] {}).bare;
    const Costs single = Measure(kParts);
    const Costs twice = Measure(2 * kParts);
    PrintFigure("bare_step_ms", step * 1000);
    PrintFigure("load_20000_ms", single.loadSeconds * 1000);
    PrintFigure("load_steps", single.loadSeconds / step);
    PrintFigure("part_kib", single.kibPerPart);
    PrintFigure("part_object_bytes", sizeof(QVPart));
    PrintFigure("load_growth", twice.loadSeconds / single.loadSeconds);
    PrintFigure("destroy_20000_ms", single.destroySeconds * 1000);
    PrintFigure("destroy_40000_ratio", twice.destroySeconds / single.destroySeconds);
}

}  // namespace
}  // namespace qv::bench

int main() {
    qv::bench::MeasureLoading();
}
