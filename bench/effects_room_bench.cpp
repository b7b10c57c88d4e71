// What effects cost the room server: a map with 200 of them against the same map without them. The server keeps an
// effect's stored properties and makes nothing that draws.

#include "core/object_model/object_model_module.h"
#include "core/object_model/serialization/entity_serializer.h"
#include "core/runtime/app_service.h"
#include "engine/scene/frame_loop.h"
#include "entities.h"
#include "object_memory.h"
#include "resources/store/game_resource_manager.h"
#include "world/effects/decal.h"
#include "world/effects/effects_module.h"
#include "world/effects/line.h"
#include "world/effects/particle.h"
#include "world/effects/trail.h"
#include "world/parts/containers/workspace.h"
#include "world/parts/part.h"
#include "world/parts/parts_module.h"

namespace qv::bench {
namespace {

constexpr int kParts = 200;

/// A workspace of 200 parts, each with one effect of the four kinds in turn when `withEffects`, as a scene file.
Bytes MakeScene(bool withEffects) {
    QVEntity* workspace = &AddEntity<QVWorkSpace>(nullptr);
    for (int i = 0; i < kParts; ++i) {
        QVPart& part = AddEntity<QVPart>(workspace);
        part.PhysicsProperty.Anchored.Set(true);
        part.Transform.SetPosition({static_cast<float>(i % 20) * 3, 0.5f, static_cast<float>(i / 20) * 3});
        if (!withEffects) continue;
        switch (i % 4) {
            case 0: AddEntity<QVParticle>(&part).ParticleEmissionModule->RateOverTime.Set({.OneValue = 20}); break;
            case 1: AddEntity<QVTrailRenderer>(&part).TrailRenderer.StartLifetime.Set(2); break;
            case 2: AddEntity<QVLineRenderer>(&part).LineRenderer.CurvatureVertices.Set(10); break;
            default: AddEntity<QVDecal>(&part).Decal.Surface.Set(SurfaceType::Front); break;
        }
    }
    Bytes file = QVEntitySerializer::EntityArrayToBytes({&workspace, 1}, true).value();
    ClearWorlds();
    return file;
}

/// The heap that the map holds once loaded and stepped.
double LoadedKib(const Bytes& scene) {
    const double before = ObjectsKibInUse();
    QVEntitySerializer::BytesToEntityArrayV3(SERVER_OWNER, scene, false);
    FrameLoop::Step(1.0 / 48);
    const double held = ObjectsKibInUse() - before;
    ClearWorlds();
    return held;
}

void MeasureRoom() {
    RegisterObjectModelClasses();
    RegisterPartClasses();
    RegisterEffectsClasses();
    LoadDefaultMeshes();
    QVAppService::sharedInstance().SetApp(ApplicationType::Server, false, false, true, true, nullptr, DebugType::None,
                                          PlayingMode::normalPlay);
    const Bytes plain = MakeScene(false);
    const Bytes effects = MakeScene(true);
    // The first load also pays for what stays for the process: caches, tables, the pools of the allocator.
    LoadedKib(effects);
    double best = std::numeric_limits<double>::max();
    for (int run = 0; run < 3; ++run) best = std::min(best, (LoadedKib(effects) - LoadedKib(plain)) / kParts);
    PrintFigure("effects_room_kib", best);
}

}  // namespace
}  // namespace qv::bench

int main() {
    qv::bench::MeasureRoom();
}
