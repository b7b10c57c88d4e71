#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "engine/base/bytes.h"
#include "net/room/socket/end_point.h"
#include "net/room/socket/socket.h"

struct iovec;
struct mmsghdr;
struct sockaddr_storage;

namespace qv {

/// Datagrams gathered to leave together, with one system call for many. Their bytes are copied in, so the batch
/// keeps no reference to what it was given, and its room is kept from one batch to the next.
class UdpSendBatch {
public:
    UdpSendBatch();
    ~UdpSendBatch();
    UdpSendBatch(const UdpSendBatch&) = delete;
    UdpSendBatch& operator=(const UdpSendBatch&) = delete;

    /// One datagram made of `parts` in turn.
    void Add(const EndPoint& target, std::initializer_list<ByteView> parts);
    size_t Size() const { return datagrams_.size(); }
    bool Empty() const { return datagrams_.empty(); }
    void Clear();

private:
    friend class UdpSocket;

    struct Datagram {
        size_t offset;
        size_t length;
        uint32_t addressLength;
    };

    /// Fills the system's message list for the datagrams from `first` on, and returns it.
    mmsghdr* Messages(size_t first);

    Bytes bytes_;
    std::vector<Datagram> datagrams_;
    std::vector<sockaddr_storage> addresses_;
    std::vector<iovec> pieces_;
    std::vector<mmsghdr> messages_;
};

/// Room for the datagrams that one system call takes in, each as long as any datagram can be. The memory is the
/// system's to fill page by page, so a slot costs only what its longest datagram so far has filled.
class UdpReceiveBatch {
public:
    explicit UdpReceiveBatch(size_t slots);
    ~UdpReceiveBatch();
    UdpReceiveBatch(const UdpReceiveBatch&) = delete;
    UdpReceiveBatch& operator=(const UdpReceiveBatch&) = delete;

    /// How many datagrams the last receive took in.
    size_t Size() const { return received_; }
    /// How many datagrams one receive can take in.
    size_t Slots() const { return slots_; }
    /// Its bytes lie in the batch until its next receive.
    UdpSocket::Datagram operator[](size_t index) const;

private:
    friend class UdpSocket;

    /// Prepares every slot for a receive.
    mmsghdr* Messages();

    size_t slots_;
    uint8_t* memory_;
    size_t received_ = 0;
    std::vector<sockaddr_storage> addresses_;
    std::vector<iovec> pieces_;
    std::vector<mmsghdr> messages_;
};

}  // namespace qv
