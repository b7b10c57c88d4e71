#pragma once

#include <cstdint>

/// Sums the bytes sent and received per message id and logs them once a minute. It counts only what a diagnostic
/// caller reports to it. Main thread only.
namespace qv::NetworkProfiler {

void BeginRecord();
/// Stops recording and forgets every sum.
void EndRecord();
void RecordSendBytes(uint32_t msgID, uint32_t msgLength);
void RecordRecvBytes(uint32_t msgID, uint32_t msgLength);
/// Call regularly: logs the report when one is due.
void UpdateStatistics();

}  // namespace qv::NetworkProfiler
