#include "world/modelling/modelling_module.h"

#include "core/object_model/object_hooks.h"
#include "core/scene_format/scene_file_hooks.h"
#include "world/modelling/union_mesh_service.h"

namespace qv {

void ConnectModelling() {
    static const Subscription subscriptions[] = {
        SceneFileHooks::Get().resourceTopMade.Connect(UnionMeshService::CheckUnionMeshData),
        ObjectHooks::Get().worldsCleared.Connect(UnionMeshService::Clear),
    };
}

Module ModellingModule() {
    return {.connect = ConnectModelling};
}

}  // namespace qv
