#pragma once

#include <cstdint>

#include "engine/base/ordered_map.h"

/// Sums the bytes sent and received per message id and logs them once a minute. It counts only what a diagnostic
/// caller reports to it. Main thread only.
namespace qv::NetworkProfiler {

/// Bytes per message id, in the order in which each id first came since the tally was last emptied. Sums wrap at 2^32.
using ByteTally = OrderedMap<uint32_t, uint32_t>;

/// The length of a report window, in seconds of engine time.
inline constexpr float IntervalTime = 60;
/// Kilobits per byte.
inline constexpr float Kb = 1.0f / 128;
/// Kilobits per second per byte of a window: the window's sums are averaged over its whole length.
inline constexpr float Kbps = Kb / IntervalTime;

/// Starts recording, or starts the report window again; the sums stay.
void BeginRecord();
/// Stops recording and forgets every sum.
void EndRecord();
void RecordSendBytes(uint32_t msgID, uint32_t msgLength);
void RecordRecvBytes(uint32_t msgID, uint32_t msgLength);
/// Adds the bytes to the id's entry, which it makes when it is missing.
void RecordBytes(ByteTally& map, uint32_t msgID, uint32_t msgLength);
/// Call regularly: logs the report when one is due.
void UpdateStatistics();

bool EnableRecord();
/// Since recording began.
uint32_t SendTotalBytes();
const ByteTally& SendBytes();
/// In the current report window.
uint32_t SendTotalBytesPerSecond();
const ByteTally& SendBytesPerSecond();
uint32_t RecvTotalBytes();
const ByteTally& RecvBytes();
uint32_t RecvTotalBytesPerSecond();
const ByteTally& RecvBytesPerSecond();
/// Engine time in seconds when recording began, and of the last report (or of the beginning).
double BeginTime();
double LastTime();

}  // namespace qv::NetworkProfiler
