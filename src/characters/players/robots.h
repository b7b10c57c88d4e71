#pragma once

#include <cstdint>

namespace qv {

namespace RobotHelper {

/// Turns the server world's player of that uid into a robot: its server scripts hear that it was added, and its
/// character goes to the room server. Each request does so again; an unknown uid does nothing.
void RobotHandlePlayerStart(int32_t uid);

}  // namespace RobotHelper

/// Carries out a load test's command, a RobotTestMsgId, on the sender's own avatar in the server world.
void DoRobotCmd(int32_t command, int32_t uid);

}  // namespace qv
