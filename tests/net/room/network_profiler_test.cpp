#include "net/room/network_profiler.h"

#include <gmock/gmock.h>

#include "core/runtime/log_service.h"
#include "engine/scene/frame_loop.h"
#include "support/console_capture.h"
#include "support/engine_test.h"

namespace qv {
namespace {

using NetworkProfilerTest = test::EngineTest;

std::string ReportAfter(int seconds) {
    const test::ConsoleCapture log;
    for (int frame = 0; frame < seconds * 4; ++frame) {
        FrameLoop::Step(0.25);
    }
    LogService::EnableLog = true;
    NetworkProfiler::UpdateStatistics();
    LogService::EnableLog = false;
    return log.Text();
}

TEST_F(NetworkProfilerTest, ReportsTotalsAndTheLastMinute) {
    NetworkProfiler::RecordSendBytes(1, 1000);
    NetworkProfiler::BeginRecord();
    NetworkProfiler::RecordSendBytes(7, 256);
    NetworkProfiler::RecordRecvBytes(8, 128);
    EXPECT_EQ(ReportAfter(60), "");
    EXPECT_THAT(ReportAfter(1), testing::ContainsRegex("SendPerSecond: 0.03333[0-9]*kbps \r\n\t msgID:7"));
    EXPECT_THAT(ReportAfter(61), testing::HasSubstr("=> Send:2kb \r\n\t msgID:7 msgLength:2kb \t\n"
                                                    "=> SendPerSecond: 0kbps \r\n"
                                                    "=> Recv 1kb \r\n\t msgID:8 msgLength:1kb \t\n"
                                                    "=> RecvPerSecond:0kbps\r\n"));
    NetworkProfiler::EndRecord();
    EXPECT_EQ(ReportAfter(61), "");
}

}  // namespace
}  // namespace qv
