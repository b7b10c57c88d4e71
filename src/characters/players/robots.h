#pragma once

#include <cstdint>

namespace qv {

/// Carries out a load test's command, a RobotTestMsgId, on the sender's own avatar in the server world.
void DoRobotCmd(int32_t command, int32_t uid);

}  // namespace qv
