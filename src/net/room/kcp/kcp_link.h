#pragma once

#include <chrono>
#include <cstdint>

#include "engine/base/bytes.h"
#include "net/room/byte_convert.h"
#include "net/room/kcp/kcp.h"

// What the client and the listener of a room connection agree on. Numbers are big-endian.
namespace qv {

/// The first byte of every datagram.
enum class KcpProtocalType : uint8_t {
    /// Client: i32 hash of the player's GUID, i16 0.
    kSyn = 66,
    /// Server: i16 0, u32 connection id.
    kAck = 67,
    /// Client: u32 connection id, KCP segments. Server: i16 length, KCP segments.
    kMsg = 68,
    /// Server: the connection is gone.
    kRst = 69,
    /// Client: u32 connection id, u16 index. Server: u16 index.
    kHat = 70,
};

inline constexpr size_t kAckSize = 7;
inline constexpr size_t kClientMsgHeadSize = 5;
inline constexpr size_t kServerMsgHeadSize = 3;

/// Bounds one pass of receiving, so that a flood cannot keep it from ending.
inline constexpr int kMaxDatagramsPerPass = 8192;
inline constexpr std::chrono::seconds kFlowReportPeriod{1};

/// The kind, the fields, then `tail`.
template <ByteConvert::Number... Fields>
Bytes MakeDatagram(KcpProtocalType kind, ByteView tail, Fields... fields) {
    Bytes datagram;
    datagram.reserve(1 + (sizeof(fields) + ... + 0) + tail.size());
    datagram.push_back(static_cast<uint8_t>(kind));
    (ByteConvert::Append(datagram, fields), ...);
    datagram.insert(datagram.end(), tail.begin(), tail.end());
    return datagram;
}

/// Tuned for low delay, with the window and the MTU of `AppConst`.
KcpSettings RoomKcpSettings();
/// The client's: its acknowledgements wait a little for its own next message.
KcpSettings RoomClientKcpSettings();

/// Queues one message, or logs why KCP refused it.
void SendOrLog(Kcp& kcp, ByteView message);

/// Real time in milliseconds. Any thread may ask.
int64_t ClientNow();

}  // namespace qv
