/*
 * Measures the round trip to one address and shows it beside the room connection's heartbeat time.
 * Update counts frames, rewrites the texts and starts an Echo task when none is running. That task
 * owns one IcmpEcho and polls it; isPingDone hands the turn back to Update, so both ways out of
 * the task set it.
 */
#include "app/shell/ping_script.h"

#include <arpa/inet.h>
#include <netinet/ip_icmp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "engine/scene/node.h"
#include "engine/tasks/clock.h"
#include "net/room/kcp/kcp_network_interface.h"

namespace qv {
namespace {

constexpr int kRefreshFrames = 30;
constexpr uint32_t kEchoPeriodMs = 10000;

uint64_t NowMs() {
    return static_cast<uint64_t>(Clock::UnixMilliseconds());
}

}  // namespace

IcmpEcho::IcmpEcho(const std::string& address) {
    sockaddr_in target{};
    target.sin_family = AF_INET;
    if (inet_pton(AF_INET, address.c_str(), &target.sin_addr) != 1) return;
    // A datagram socket of the echo protocol needs no privileges where the system allows it (ping_group_range).
    socket_ = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (socket_ < 0) return;
    icmphdr request{};
    // The checksum and the identifier stay zero, since Linux fills in both for this kind of
    // socket.
    request.type = ICMP_ECHO;
    request.un.echo.sequence = htons(1);
    sentAt_ = NowMs();
    if (sendto(socket_, &request, sizeof request, 0, reinterpret_cast<const sockaddr*>(&target), sizeof target) < 0) {
        close(socket_);
        socket_ = -1;
    }
}

IcmpEcho::~IcmpEcho() {
    if (socket_ >= 0) close(socket_);
}

bool IcmpEcho::IsDone() {
    if (done_ || socket_ < 0) return done_;
    icmphdr reply{};
    const ssize_t got = recv(socket_, &reply, sizeof reply, 0);
    // With no answer yet recv gives -1. The cast keeps the comparison signed; against an unsigned
    // size, -1 would pass as a huge length.
    if (got >= static_cast<ssize_t>(sizeof reply) && reply.type == ICMP_ECHOREPLY) {
        done_ = true;
        time_ = static_cast<int32_t>(NowMs() - sentAt_);
    }
    return done_;
}

void PingScript::Update() {
    if (++index % kRefreshFrames != 0) return;
    const ui::Image* panel = pingUi_.Get();
    if (panel && panel->GetNode().IsActiveInHierarchy()) {
        if (ui::Text* text = pingText_.Get()) {
            text->SetText(fmt::format("udp: {0} ms", KcpNetworkInterface::CurrentHeartBeatTime.load()));
        }
        if (ui::Text* text = pingIpText_.Get()) text->SetText(fmt::format("ping: {0}ms", pingtime));
    }
    const auto now = static_cast<uint32_t>(NowMs());
    // The unsigned subtraction holds when the 32-bit clock wraps: from 4294967290 to 10 is 16 ms.
    // started_ lets the first echo go without waiting for the period.
    if (isPingDone && (!started_ || now - lastPingTime >= kEchoPeriodMs)) {
        isPingDone = false;
        started_ = true;
        lastPingTime = now;
        Tasks().Start([this] { return Echo(); });
    }
}

Task PingScript::Echo() {
    IcmpEcho echo(DebugPanelRoot::ipOfPing);
    currentTime = 0;
    while (true) {
        if (echo.IsDone()) {
            isPingDone = true;
            pingtime = echo.Time();
            co_await NextFrame();
            co_return;
        }
        // With 100 tries this gives up after 99 waits, about 9.9 seconds, and pingtime keeps its
        // last value. A request that could not be sent ends here too.
        if (++currentTime >= maxPingRetry) {
            currentTime = 0;
            isPingDone = true;
            co_return;
        }
        co_await WaitRealSeconds(0.1);
    }
}

}  // namespace qv
