/*
 * Builds readable paths for scripts and installs the hook through which the script log asks for
 * them.
 */
#include "core/object_model/hierarchy/script_path.h"

#include "core/object_model/entity.h"
#include "core/object_model/entity_manager.h"
#include "core/runtime/script_log.h"

namespace qv::LogService {

std::string GetLusScriptPath(const QVEntity& script) {
    std::string path = "lua";
    for (const QVEntity* entity = &script; entity; entity = entity->GetParent()) {
        // Climbs upwards and puts each name in front: "lua", then "Door.lua", then
        // "House.Door.lua".
        path.insert(0, entity->Name() + ".");
    }
    return path;
}

void ShowScriptPaths() {
    ScriptHooks().scriptPath = [](int32_t guid, int32_t owner) {
        // Owner 0 stands for the current scene's world here.
        const int32_t world = owner != 0 ? owner : QVEntityManager::CurSceneType();
        const QVEntity* script = QVEntityManager::GetQVEntityByGuid(guid, world);
        return script ? std::optional{GetLusScriptPath(*script)} : std::nullopt;
    };
}

}  // namespace qv::LogService
