/*
 * Enters the part classes in the class table, each paired by hand with its index constant.
 */
#include "world/parts/register_classes.h"

#include "world/parts/containers/folder.h"
#include "world/parts/containers/model.h"
#include "world/parts/containers/workspace.h"
#include "world/parts/meshes/mesh_part.h"
#include "world/parts/meshes/special_mesh.h"
#include "world/parts/part.h"
#include "world/parts/spawn/spawn.h"

namespace qv {

void RegisterPartClasses() {
    // The two base classes go through RegisterEntityBase, the rest through RegisterEntityClass.
    // Keep each type beside its own index, since checks such as IsKindOf(QVPartIndex) go by the
    // index alone.
    RegisterEntityBase<QVScenePrimitive>(QVScenePrimitiveIndex);
    RegisterEntityBase<QVBasePart>(QVBasePartIndex);
    RegisterEntityClass<QVPart>(QVPartIndex);
    RegisterEntityClass<QVMeshPart>(QVMeshPartIndex);
    RegisterEntityClass<QVSpecialMesh>(QVSpecialMeshIndex);
    RegisterEntityClass<QVSpawn>(QVSpawnIndex);
    RegisterEntityClass<QVModel>(QVModelIndex);
    RegisterEntityClass<QVFolder>(QVFolderIndex);
    RegisterEntityClass<QVWorkSpace>(QVWorkSpaceIndex);
}

}  // namespace qv
