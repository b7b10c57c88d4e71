#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/math/vector3.h"

/// The navigation requests of map scripts. A world has navigation off until one of its scripts switches it on, and
/// a world without game settings never has it.
namespace qv::AiServiceCSharp {

/// What a path request answers at once.
inline constexpr int32_t kRequestStarted = 0;
inline constexpr int32_t kNavMeshOff = 4;

bool IsNavMeshOpen(int32_t owner);

/// Switches navigation on for the world, for walkers of that size, in metres and degrees.
void CalculateNavMesh(float agentRadius, float agentHeight, float agentSlope, float stepHeight, int32_t owner);

/// Calls back, after the next bake, with the corners of the way, or with nothing when there is none. While the world
/// has navigation off it answers kNavMeshOff and never calls back.
int32_t GetPath(Vector3 startPoint, Vector3 terminalPoint, int32_t owner,
                std::function<void(std::optional<std::vector<Vector3>>)> callback);

}  // namespace qv::AiServiceCSharp
