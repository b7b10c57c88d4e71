#include "world/parts/parts_module.h"

#include "world/parts/containers/folder.h"
#include "world/parts/containers/model.h"
#include "world/parts/containers/workspace.h"
#include "world/parts/meshes/mesh_part.h"
#include "world/parts/meshes/special_mesh.h"
#include "world/parts/part.h"
#include "world/parts/spawn/spawn.h"

#include "scripting/api/script_api.h"
#include "world/parts/script_functions/script_functions.h"

namespace qv {

void RegisterPartClasses() {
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

Module PartsModule() {
    return {.classes = RegisterPartClasses, .connect = RegisterModelMessages, .scripts = BindPartsScripts};
}

}  // namespace qv
