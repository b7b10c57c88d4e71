#include "world/settings/ai_service.h"

#include "world/settings/game_setting.h"
#include "world/settings/nav_mesh_builder.h"

namespace qv::AiServiceCSharp {

bool IsNavMeshOpen(int32_t owner) {
    const QVGameSetting* settings = QVGameSetting::Of(owner);
    return settings && settings->NavMeshBuildSetting.NavMeshOpen;
}

void CalculateNavMesh(float agentRadius, float agentHeight, float agentSlope, float stepHeight, int32_t owner) {
    QVNavMeshBuilder::Instance().CalculateNavMesh(agentRadius, agentHeight, agentSlope, stepHeight, owner);
}

int32_t GetPath(Vector3 startPoint, Vector3 terminalPoint, int32_t owner,
                std::function<void(std::optional<std::vector<Vector3>>)> callback) {
    if (!IsNavMeshOpen(owner)) return kNavMeshOff;
    QVNavMeshBuilder::Instance().GetPathAsync(startPoint, terminalPoint, owner, std::move(callback));
    return kRequestStarted;
}

}  // namespace qv::AiServiceCSharp
