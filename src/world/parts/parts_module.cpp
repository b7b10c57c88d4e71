/*
 * Packs everything that parts, models and spawn points give the engine into one Module value of
 * four functions. PartsModule only stores their addresses, so nothing is registered until the
 * holder of the Module calls them.
 */
#include "world/parts/parts_module.h"

#include "scripting/host/events/event_meanings.h"
#include "world/parts/containers/folder.h"
#include "world/parts/containers/model.h"
#include "world/parts/containers/workspace.h"
#include "world/parts/meshes/mesh_part.h"
#include "world/parts/meshes/special_mesh.h"
#include "world/parts/part.h"
#include "world/parts/part_events.h"
#include "world/parts/spawn/spawn.h"

#include "scripting/api/script_api.h"
#include "world/parts/script_functions/script_functions.h"

namespace qv {

void RegisterPartClasses() {
    // QVScenePrimitive states its name and index in its own Describe, so this list names only the
    // types.
    RegisterEntityClass<QVScenePrimitive>();
    RegisterEntityClass<QVBasePart>();
    RegisterEntityClass<QVPart>();
    RegisterEntityClass<QVMeshPart>();
    RegisterEntityClass<QVSpecialMesh>();
    RegisterEntityClass<QVSpawn>();
    RegisterEntityClass<QVModel>();
    RegisterEntityClass<QVFolder>();
    RegisterEntityClass<QVWorkSpace>();
}

void BindPartsScripts(ScriptApi& api) {
    BindTransforms(api);
    BindModels(api);
    BindPartNames(api);
}

/// The events that parts and models raise to scripts.
void DeclarePartEvents() {
    // Keep this row in step with GetObjectByAssetId in models.cpp, which raises the event keyed by
    // the asset id with one GUID as its argument.
    static constexpr EventMeaning kEvents[] = {
        {kScriptModelLoaded, "AssetService_LoadModel_", true, "asset id, model",
         "the model that a script asked for by its asset id has loaded; -1 where nothing was"},
    };
    DeclareEvents(kEvents);
}

Module PartsModule() {
    // Designated initialisers must follow the order in which Module declares its fields.
    return {.classes = RegisterPartClasses,
            .events = DeclarePartEvents,
            .connect = RegisterModelMessages,
            .scripts = BindPartsScripts};
}

}  // namespace qv
