#pragma once

#include <vector>

#include "net/room/socket/socket.h"

namespace qv::test {

/// A bare socket through which a test speaks the datagrams by hand.
class UdpPeer {
public:
    explicit UdpPeer(const EndPoint& local = EndPoint::Loopback(0)) { socket_.Bind(local); }

    EndPoint Address() const { return socket_.LocalEndPoint(); }
    void Send(const Bytes& datagram, const EndPoint& target) { socket_.Send(datagram, target); }
    /// To whoever sent the last datagram taken.
    void Reply(const Bytes& datagram) { Send(datagram, lastSource); }

    /// The datagrams that wait. Loopback delivers during the send, so there is nothing to wait for.
    std::vector<Bytes> Take() {
        std::vector<Bytes> all;
        uint8_t buffer[2048];
        while (const auto datagram = socket_.Receive(buffer)) {
            lastSource = datagram->source;
            all.emplace_back(datagram->bytes.begin(), datagram->bytes.end());
        }
        return all;
    }

    EndPoint lastSource;

private:
    UdpSocket socket_;
};

}  // namespace qv::test
