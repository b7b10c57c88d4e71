// The server world's whole fixed step, with the bare step's boxes as parts that never sleep.

#include "bare_step.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/object_model_module.h"
#include "core/object_model/serialization/entity_serializer.h"
#include "core/runtime/app_service.h"
#include "engine/physics/body.h"
#include "engine/scene/destruction.h"
#include "engine/scene/frame_loop.h"
#include "entities.h"
#include "measure.h"
#include "resources/store/game_resource_manager.h"
#include "world/parts/containers/workspace.h"
#include "world/parts/part.h"
#include "world/parts/parts_module.h"
#include "world/physics/game_update_service.h"

namespace qv::bench {
namespace {

/// A workspace with the floor and the pile, as a scene file.
Bytes MakePileScene() {
    // Kept as a pointer because the serializer takes a span of entity pointers, here a span of
    // one.
    QVEntity* workspace = &AddEntity<QVWorkSpace>(nullptr);
    QVPart& floor = AddEntity<QVPart>(workspace);
    floor.PhysicsProperty.Anchored.Set(true);
    floor.Transform.SetSize(kPileFloorSize);
    floor.Transform.SetPosition({0, -kPileFloorSize.y / 2, 0});
    for (const Vector3 position : PilePositions()) {
        QVPart& box = AddEntity<QVPart>(workspace);
        box.PhysicsProperty.Anchored.Set(false);
        box.Transform.SetPosition(position);
    }
    Bytes file = QVEntitySerializer::EntityArrayToBytes({&workspace, 1}, true).value();
    // The entities are cleared only after their bytes are taken, and loading the file then does
    // not meet the originals.
    ClearWorlds();
    return file;
}

// Sets the sleep threshold of each moving body directly under the workspace to zero and returns
// how many it found. Children that are not parts, and parts without a moving body, are passed over
// and not counted.
int KeepAwake() {
    int bodies = 0;
    for (QVEntity* child : CoreFunction::GetWorkSpaceEntity(SERVER_OWNER)->GetChildren()) {
        auto* part = child->As<QVPart>();
        physics::Body* body = part ? part->PhysicsProperty.MovingBody() : nullptr;
        if (!body) continue;
        body->SetSleepThreshold(0);
        ++bodies;
    }
    return bodies;
}

void MeasurePile() {
    // Classes and default meshes have to be in place before MakePileScene creates its parts.
    RegisterObjectModelClasses();
    RegisterPartClasses();
    LoadDefaultMeshes();
    QVAppService::sharedInstance().SetApp(ApplicationType::Server, false, false, true, true, nullptr, DebugType::None,
                                          PlayingMode::normalPlay);
    QVEntitySerializer::BytesToEntityArrayV3(SERVER_OWNER, MakePileScene(), false);
    FrameLoop::Step(kStepSeconds);
    // The count must match the pile alone, as the anchored floor is not meant to have a moving
    // body. Without this check, a scene that loaded without bodies would give a low ratio that
    // looks like a good result.
    if (KeepAwake() != static_cast<int>(PilePositions().size())) throw std::runtime_error("The pile has no bodies");

    // The three calls together count as one step of the server, so the ratio covers the object
    // model's updates as well as the physics.
    const StepTimes times = CompareWithBareStep([] {
        FrameLoop::Step(kStepSeconds);
        QVGameUpdateService::FixedUpdate(SERVER_OWNER);
        QVGameUpdateService::LateUpdateRigidbody();
    });
    PrintFigure("bare_step_ms", times.bare * 1000);
    PrintFigure("pile_ratio", times.Ratio());
}

}  // namespace
}  // namespace qv::bench

int main() {
    qv::bench::MeasurePile();
}
