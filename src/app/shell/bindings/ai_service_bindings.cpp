/*
 * Gives map scripts the navigation functions as one Lua table, two of them bound directly and the
 * third wrapped in a check.
 */
#include "app/shell/bindings/bindings.h"
#include "characters/avatar/commands/move_commands.h"
#include "scripting/host/lua/binder.h"
#include "world/settings/ai_service.h"

namespace qv {

void BindAiService(lua::Binder& binder) {
    using namespace AiServiceCSharp;
    binder.Table("AiServiceCSharp", lua::Audience::Maps)
        .Function("CalculateNavMesh", &CalculateNavMesh,
                  "agentRadius, agentHeight, agentSlope, stepHeight, owner: switches the world's navigation on")
        .Function("GetPath", &GetPath,
                  "startPoint, terminalPoint, owner, callback: 0, and later the corners of the way or nil; 4 while "
                  "navigation is off")
        .Function(
            "AgentMoveToPoint",
            [](int32_t guid, Vector3 targetPoint, int32_t scriptsOwner) {
                // The owner's navigation is tested first, so with it off the call answers 4
                // without looking at the entity. Otherwise the result of NavigateTo passes through
                // as its number.
                if (!IsNavMeshOpen(scriptsOwner)) return kNavMeshOff;
                return static_cast<int32_t>(CoreFunction::NavigateTo(guid, targetPoint, scriptsOwner));
            },
            "guid, targetPoint, owner: 0 walking, 1 no such entity, 2 not this client's, 3 no avatar, 4 navigation "
            "off");
}

}  // namespace qv
