/*
 * Passes the navigation requests of scripts on to the builder, one world at a time. GetPath first
 * asks whether that world has navigation open, while CalculateNavMesh puts the walker's size into
 * the build settings and hands them on.
 */
#include "world/settings/ai_service.h"

#include "engine/navigation/bake_input.h"
#include "world/physics/navigation/nav_mesh_builder.h"
#include "world/settings/game_setting.h"
#include "world/settings/nav_mesh_build_setting_component.h"

namespace qv::AiServiceCSharp {

bool IsNavMeshOpen(int32_t owner) {
    const QVGameSetting* settings = QVGameSetting::Of(owner);
    return settings && settings->NavMeshBuildSetting.NavMeshOpen;
}

void CalculateNavMesh(float agentRadius, float agentHeight, float agentSlope, float stepHeight, int32_t owner) {
    // Starts from the common build settings; the script decides only the four values below.
    nav::BakeSettings agent = QVNavMeshBuildSettingComponent::BuildSetting();
    agent.agentRadius = agentRadius;
    agent.agentHeight = agentHeight;
    agent.maxSlope = agentSlope;
    agent.stepHeight = stepHeight;
    QVNavMeshBuildSettingComponent::CalculateNavMesh(agent, owner);
}

int32_t GetPath(Vector3 startPoint, Vector3 terminalPoint, int32_t owner,
                std::function<void(std::optional<std::vector<Vector3>>)> callback) {
    // The callback is dropped uncalled here, so a caller must look at the returned code before
    // waiting for corners.
    if (!IsNavMeshOpen(owner)) return kNavMeshOff;
    QVNavMeshBuilder::Instance().GetPathAsync(
        startPoint, terminalPoint, owner,
        [callback = std::move(callback)](const std::optional<std::vector<Vector3>>& corners) { callback(corners); });
    return kRequestStarted;
}

}  // namespace qv::AiServiceCSharp
