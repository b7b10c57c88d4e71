/*
 * Measures one ICMP echo round trip over an IPv4 datagram socket. The descriptor is opened first,
 * then handed to an owner that closes it on each way out; name lookup, request, wait and reply
 * follow in that order. A refused socket, an unknown host, a failed send, a timeout or another
 * kind of reply gives an empty result.
 */
#include "net/room/socket/icmp_echo.h"

#include <netinet/in.h>
#include <netinet/ip_icmp.h>
#include <sys/socket.h>

#include "net/room/socket/socket.h"

namespace qv {
namespace {

/// The kind that needs no privileges. The system fills in the checksum and delivers only our own replies.
class EchoSocket : public Socket {
public:
    explicit EchoSocket(int descriptor) : Socket(descriptor) {}

    bool SendRequest(const EndPoint& target) const {
        icmphdr request{};
        request.type = ICMP_ECHO;
        sockaddr_storage native{};
        const uint32_t length = target.ToNative(native);
        return sendto(descriptor_, &request, sizeof request, 0, reinterpret_cast<sockaddr*>(&native), length) > 0;
    }

    bool ReceiveReply() const {
        icmphdr reply{};
        return recv(descriptor_, &reply, sizeof reply, 0) > 0 && reply.type == ICMP_ECHOREPLY;
    }
};

}  // namespace

std::optional<float> TimeIcmpEcho(const std::string& host, std::chrono::milliseconds timeout) {
    const int descriptor = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (descriptor < 0) return std::nullopt;
    const EchoSocket echo(descriptor);
    const std::vector<EndPoint> targets = EndPoint::Resolve(host, 1);  // The port plays no part.
    if (targets.empty()) return std::nullopt;

    // Started after the lookup, so that the resolver's time is not counted.
    const auto start = std::chrono::steady_clock::now();
    // The socket never blocks, so the wait must come before the read.
    if (!echo.SendRequest(targets.front()) || !echo.WaitReadable(timeout) || !echo.ReceiveReply()) return std::nullopt;
    return std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace qv
