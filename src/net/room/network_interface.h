#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "net/room/package.h"

namespace qv {

class RecyclableByteBuffer;

/// A peer that announces a longer message is disconnected.
inline constexpr uint32_t kMaxMessageLength = 64 << 20;

/// Why a transport dropped its connection.
enum class DisType : int32_t { Exception = 0, Disconnect = 1 };

std::string_view ToString(DisType type);

/// Called on whichever thread produced the package.
using OnRecAllDelegate = std::function<void(Package)>;

/// The base of every transport. Its operations belong to the main thread.
class NetworkInterface {
public:
    NetworkInterface() = default;
    NetworkInterface(const NetworkInterface&) = delete;
    NetworkInterface& operator=(const NetworkInterface&) = delete;
    virtual ~NetworkInterface() = default;

    /// Connected, and able to send.
    virtual bool Valid() const { return false; }
    /// Still holding a usable socket.
    virtual bool SocketValid() const { return false; }
    /// How many times the transport's own thread has read its socket to the end; 0 for one without such a thread.
    /// Everything that had arrived before a pass began has been heard once the count is past that pass.
    virtual uint64_t SocketPasses() const { return 0; }

    /// Prepares the receiving side; the session calls it just before `Connect`.
    virtual void OnRegister() {}
    /// Starts connecting to the address given at creation.
    virtual void Connect() = 0;
    /// Drops the connection.
    virtual void Close() = 0;
    /// Drops the connection and waits for the transport's threads.
    virtual void Cleanup() = 0;
    /// Once per frame, with the frame's length in seconds.
    virtual void Update(float /*deltaTime*/) {}
    /// Finishes the attempt that a `ConnectState` event reported.
    virtual void UpdateConnectState(const ConnectState& /*connectData*/) {}

    /// Frames and sends one message.
    virtual void SendMessage(int32_t /*msgID*/, ByteView /*body*/) {}
    /// Sends what was written to `buffer` since it was rewound, or warns when not connected. Closes the buffer either
    /// way: it is made for the one message.
    void SendMessage(int32_t msgID, RecyclableByteBuffer& buffer);

    /// Set before `Connect`.
    OnRecAllDelegate OnRecAll;

protected:
    void Report(Package package) const;
    void Report(ConnectStatus status) const { Report(Package::Event(status)); }
};

}  // namespace qv
