#include "world/parts/parts_module.h"

#include "world/parts/containers/folder.h"
#include "world/parts/containers/model.h"
#include "world/parts/containers/workspace.h"
#include "world/parts/meshes/mesh_part.h"
#include "world/parts/meshes/special_mesh.h"
#include "world/parts/part.h"
#include "world/parts/spawn/spawn.h"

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

Module PartsModule() {
    return {.classes = RegisterPartClasses};
}

}  // namespace qv
