/*
 * Joins the terrain to the rest of the program. TerrainModule hands over three functions, which
 * register the terrain's entity class, connect its hooks and name the values that scripts may give
 * a terrain index's path.
 */
#include "world/terrain/terrain_module.h"

#include "core/object_model/object_hooks.h"
#include "core/scene_format/enums/environment_enums.h"
#include "scripting/api/script_api.h"
#include "world/physics/physics_hooks.h"
#include "world/terrain/terrain.h"
#include "world/terrain/terrain_utility.h"

namespace qv {
namespace {

const NameTable kDatabasePlaces = NameTable::Of<VoxelDatabasePaths>(
    "Terrain files", "The `Path` of a terrain: what its `RelativePath` is relative to.",
    {
        {"Content", VoxelDatabasePaths::Streaming,
         "the program's own terrains, in `Voxelith/VoxelDatabases` of its content"},
        {"Temporary", VoxelDatabasePaths::Temporary, "the data folder's `TemporaryCache`"},
        {"Absolute", VoxelDatabasePaths::Root, "an absolute path, which no map from elsewhere may use"},
        {"MapFolder", VoxelDatabasePaths::ScenePath, "the map's own folder, where a map's terrain lies"},
    });

void BindTerrainScripts(ScriptApi& api) {
    api.Objects(QVTerrainIndex).Names("Path", kDatabasePlaces);
}

}  // namespace

void RegisterTerrainClasses() {
    RegisterEntityClass<QVTerrain>();
}

void ConnectTerrain() {
    // Being static, the connection is made once however often this runs, and it is kept after the
    // function returns.
    static const Subscription subscriptions[] = {
        ObjectHooks::Get().worldsCleared.Connect(TerrainUtility::Reset),
    };
    // Looks the terrain up on each call instead of holding a pointer, so a replaced terrain is
    // seen at once and a cleared slot gives null.
    PhysicsHooks::Get().activeTerrain = [](int32_t owner) -> QVSceneInfo* {
        return TerrainUtility::GetActiveTerrain(owner);
    };
}

Module TerrainModule() {
    return {.classes = RegisterTerrainClasses, .connect = ConnectTerrain, .scripts = BindTerrainScripts};
}

}  // namespace qv
