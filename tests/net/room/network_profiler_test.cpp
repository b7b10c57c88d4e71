/*
 * Drives the traffic counters with simulated time and compares both the printed report and the raw
 * tallies. The profiler is reached through static calls, so its totals, its window and its on/off
 * state are shared, and each test brackets its counting with BeginRecord and EndRecord.
 */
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
    // Quarter-second steps are exact in binary, so the simulated time adds up without rounding
    // drift, which the 60-second limit depends on.
    for (int frame = 0; frame < seconds * 4; ++frame) {
        FrameLoop::Step(0.25);
    }
    // Logging is on for the report alone, which keeps other output of the frames out of the
    // captured text.
    LogService::EnableLog = true;
    NetworkProfiler::UpdateStatistics();
    LogService::EnableLog = false;
    return log.Text();
}

TEST_F(NetworkProfilerTest, ReportsTotalsAndTheLastMinute) {
    // Counted before recording begins, so id 1 must be missing from the reports.
    NetworkProfiler::RecordSendBytes(1, 1000);
    NetworkProfiler::BeginRecord();
    NetworkProfiler::RecordSendBytes(7, 256);
    NetworkProfiler::RecordRecvBytes(8, 128);
    EXPECT_EQ(ReportAfter(60), "");
    // Exactly 60 seconds isn't enough for a report; the 61st brings it. The 256 bytes are 2048
    // bits or 2kb, and 2 / 60 gives 0.0333.
    EXPECT_THAT(ReportAfter(1), testing::ContainsRegex("SendPerSecond: 0.03333[0-9]*kbps \r\n\t msgID:7"));
    // The totals survive the first report, while the window was emptied by it and shows zero
    // rates.
    EXPECT_THAT(ReportAfter(61), testing::HasSubstr("=> Send:2kb \r\n\t msgID:7 msgLength:2kb \t\n"
                                                    "=> SendPerSecond: 0kbps \r\n"
                                                    "=> Recv 1kb \r\n\t msgID:8 msgLength:1kb \t\n"
                                                    "=> RecvPerSecond:0kbps\r\n"));
    NetworkProfiler::EndRecord();
    EXPECT_EQ(ReportAfter(61), "");
}

std::vector<std::pair<uint32_t, uint32_t>> Entries(const NetworkProfiler::ByteTally& tally) {
    return {tally.begin(), tally.end()};
}

TEST_F(NetworkProfilerTest, SumsWrapKeepTheOrderOfFirstSightAndStartAgainAfterAnEnd) {
    using testing::ElementsAre;
    using testing::Pair;
    NetworkProfiler::BeginRecord();
    EXPECT_TRUE(NetworkProfiler::EnableRecord());
    NetworkProfiler::RecordSendBytes(9, 0xFFFFFFF0u);
    NetworkProfiler::RecordSendBytes(3, 0x20);
    NetworkProfiler::RecordSendBytes(9, 1);
    // The sum wraps at 32 bits: 0xFFFFFFF0 + 0x20 leaves 0x10, and one more makes 0x11.
    EXPECT_EQ(NetworkProfiler::SendTotalBytes(), 0x11u);
    EXPECT_THAT(Entries(NetworkProfiler::SendBytes()), ElementsAre(Pair(9, 0xFFFFFFF1u), Pair(3, 0x20)));
    EXPECT_EQ(NetworkProfiler::RecvTotalBytes(), 0u);

    // A report empties the window alone; an id comes back into it only when it is seen again.
    EXPECT_NE(ReportAfter(61), "");
    EXPECT_EQ(NetworkProfiler::SendTotalBytesPerSecond(), 0u);
    EXPECT_TRUE(NetworkProfiler::SendBytesPerSecond().Empty());
    NetworkProfiler::RecordSendBytes(3, 5);
    EXPECT_THAT(Entries(NetworkProfiler::SendBytesPerSecond()), ElementsAre(Pair(3, 5)));
    EXPECT_THAT(Entries(NetworkProfiler::SendBytes()), ElementsAre(Pair(9, 0xFFFFFFF1u), Pair(3, 0x25)));

    NetworkProfiler::EndRecord();
    EXPECT_FALSE(NetworkProfiler::EnableRecord());
    // Recording is off, so these bytes are lost and the next recording starts from zero.
    NetworkProfiler::RecordRecvBytes(4, 10);
    NetworkProfiler::BeginRecord();
    EXPECT_EQ(NetworkProfiler::BeginTime(), NetworkProfiler::LastTime());
    EXPECT_EQ(NetworkProfiler::SendTotalBytes(), 0u);
    EXPECT_TRUE(NetworkProfiler::SendBytes().Empty());
    EXPECT_TRUE(NetworkProfiler::RecvBytes().Empty());
    NetworkProfiler::EndRecord();
}

}  // namespace
}  // namespace qv
