#include "world/terrain/terrain_module.h"

#include "core/object_model/object_hooks.h"
#include "world/physics/physics_hooks.h"
#include "world/terrain/terrain.h"
#include "world/terrain/terrain_utility.h"

namespace qv {

void RegisterTerrainClasses() {
    RegisterEntityClass<QVTerrain>();
}

void ConnectTerrain() {
    static const Subscription subscriptions[] = {
        ObjectHooks::Get().worldsCleared.Connect(TerrainUtility::Reset),
    };
    PhysicsHooks::Get().activeTerrain = [](int32_t owner) -> QVSceneInfo* {
        return TerrainUtility::GetActiveTerrain(owner);
    };
}

Module TerrainModule() {
    return {.classes = RegisterTerrainClasses, .connect = ConnectTerrain};
}

}  // namespace qv
