#pragma once

#include <cstdint>

namespace qv::CoreFunction {

/// The name of the spawn effect below a placed object.
inline constexpr const char* kBornEffectName = "CSTX (6)(Clone)";
/// How far out an avatar's spawn effect stands, in metres along its head's x: less for a larger head.
inline constexpr float kBornEffectReach = 1.4f;
inline constexpr float kBornEffectReachPerHeadScale = 0.6f;

/// Shows or hides the spawn effect of a placed object, the node of that name below it that holds particles. An
/// avatar's is first moved out by its head, and stays hidden while the avatar has no health left.
void PlayBornEffect(int32_t entityGuid, bool play, int32_t owner);

}  // namespace qv::CoreFunction
