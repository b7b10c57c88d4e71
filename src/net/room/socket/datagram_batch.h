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
///
/// A run of datagrams to one target, all as long as the first but the last, which may be shorter, is what a link's
/// flush makes of its messages. Where the socket lets it, such a run goes to the system as one buffer, which it cuts
/// into the same datagrams again: its way through the sender's stack is walked once for the run rather than once for
/// each datagram, and the peer receives what it would have received one by one. Bursts go one by one.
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
    /// Room for the system's note of the length at which it is to cut a message.
    struct Control;

    /// Fills the system's message list with up to `most` messages for the datagrams from `first` on, a run to one
    /// target in one message where `segment` is set, and returns how many it holds.
    size_t Prepare(size_t first, bool segment, size_t most);
    bool SameTarget(size_t a, size_t b) const;
    /// How many datagrams from `first` on, before `end`, can leave as one message.
    size_t RunFrom(size_t first, size_t end) const;
    /// The datagram after the last of prepared message `index`.
    size_t EndOf(size_t index) const { return ends_[index]; }

    Bytes bytes_;
    std::vector<Datagram> datagrams_;
    std::vector<sockaddr_storage> addresses_;
    std::vector<iovec> pieces_;
    std::vector<mmsghdr> messages_;
    std::vector<size_t> ends_;
    std::vector<Control> controls_;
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

    /// Makes the slots that the last receive filled ready for the next; the others have stayed ready.
    mmsghdr* Messages();

    size_t slots_;
    uint8_t* memory_;
    size_t received_ = 0;
    std::vector<sockaddr_storage> addresses_;
    std::vector<iovec> pieces_;
    std::vector<mmsghdr> messages_;
};

}  // namespace qv
