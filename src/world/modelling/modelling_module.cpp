/*
 * Ties union modelling to the rest of the program through one Module value, which carries class
 * registration, event connections and script binding. Once connected, data flows two ways: scene
 * loading and the clearing of worlds call into the union mesh service, and scene publishing asks
 * back through a hook for the text of a union's mesh.
 */
#include "world/modelling/modelling_module.h"

#include "core/object_model/entity_class.h"
#include "core/object_model/object_hooks.h"
#include "core/scene_format/scene_file_hooks.h"
#include "world/modelling/negate_operation.h"
#include "world/modelling/script_functions/script_functions.h"
#include "world/modelling/union_mesh_data_manager.h"
#include "world/modelling/union_mesh_service.h"
#include "world/modelling/union_operation.h"

namespace qv {
namespace {

void RegisterModellingClasses() {
    RegisterEntityClass<QVUnionOperation>();
    RegisterEntityClass<QVNegateOperation>();
    RegisterEntityClass<QVUnionMeshDataManager>();
}

/// What a published map must upload of a union: the mesh of its local GUID, while this process holds it.
std::optional<SceneFileHooks::UnionMesh> EmbeddedUnionMesh(const QVEntity& entity) {
    const auto* made = dynamic_cast<const QVUnionOperation*>(&entity);
    if (!made) return std::nullopt;
    std::optional<std::string> text = UnionMeshService::GetUnionMesh(made->UnionMesh.Guid());
    if (!text) return std::nullopt;
    return SceneFileHooks::UnionMesh{.guid = made->UnionMesh.Guid(), .base64Data = std::move(*text)};
}

}  // namespace

void ConnectModelling() {
    // The static array is initialised on the first call alone, so a repeated call cannot connect
    // the handlers twice, and the subscriptions last until the process exits.
    static const Subscription subscriptions[] = {
        SceneFileHooks::Get().resourceTopMade.Connect(UnionMeshService::CheckUnionMeshData),
        ObjectHooks::Get().worldsCleared.Connect(UnionMeshService::Clear),
    };
    // A single slot rather than an event: assigning the same function again changes nothing.
    SceneFileHooks::Get().embeddedUnionMesh = EmbeddedUnionMesh;
}

Module ModellingModule() {
    return {.classes = RegisterModellingClasses, .connect = ConnectModelling, .scripts = BindUnionOperations};
}

}  // namespace qv
