// Voice datagrams as both ends receive them. The relay takes the input from a member of a channel that has a second
// member, so that sound is passed on; a client that has just been let in takes it from its relay. Every input is
// sent once to each.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "backend/voice_relay.h"
#include "engine/audio/device.h"
#include "engine/base/console.h"
#include "online/social/voice_client.h"
#include "online/social/voice_packets.h"

namespace {

using namespace qv;

/// A UDP socket on loopback, connected to `port` if it is given.
struct Socket {
    explicit Socket(int port = 0) {
        fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}, .sin_zero = {}};
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) std::abort();
        socklen_t length = sizeof address;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        this->port = ntohs(address.sin_port);
        if (port != 0) Connect(port);
    }
    ~Socket() { ::close(fd); }
    void Connect(int to) const {
        sockaddr_in address{
            .sin_family = AF_INET, .sin_port = htons(to), .sin_addr = {htonl(INADDR_LOOPBACK)}, .sin_zero = {}};
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) std::abort();
    }
    void Send(const void* data, size_t size) const { ::send(fd, data, size, 0); }
    void Send(const std::vector<uint8_t>& bytes) const { Send(bytes.data(), bytes.size()); }
    /// The next datagram, waiting up to `milliseconds`; empty when none came.
    std::vector<uint8_t> Receive(int milliseconds) const {
        pollfd waiting{.fd = fd, .events = POLLIN, .revents = 0};
        if (::poll(&waiting, 1, milliseconds) <= 0) return {};
        std::vector<uint8_t> datagram(2048);
        const ssize_t size = ::recv(fd, datagram.data(), datagram.size(), 0);
        datagram.resize(size > 0 ? size_t(size) : 0);
        return datagram;
    }
    int fd = -1;
    int port = 0;
};

struct Ends {
    backend::VoiceRelay relay;
    /// Two members of one channel, and an address that is none.
    Socket speaker{relay.Port()}, listener{relay.Port()}, stranger{relay.Port()};
    /// Stands in for a relay in front of the client.
    Socket fakeRelay;
    voice::VoiceClient client;

    Ends() {
        for (Socket* member : {&speaker, &listener}) {
            const std::string token = relay.Issue("user" + std::to_string(member->port), "channel");
            member->Send(voice::PacketWriter(voice::Kind::Join)
                             .Bytes({reinterpret_cast<const uint8_t*>(token.data()), token.size()})
                             .Data());
            if (member->Receive(5000).empty()) std::abort();
        }
    }

    /// Waits until the relay has handled all that came before: it answers a refused token in turn. A datagram may be
    /// lost on a busy machine, so the question is asked again; a relay that never answers is a fault.
    void AwaitRelay() const {
        for (int attempt = 0; attempt < 10; ++attempt) {
            stranger.Send(voice::PacketWriter(voice::Kind::Join).Data());
            if (!stranger.Receive(2000).empty()) return;
        }
        std::abort();
    }
};

Ends* ends = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    // The client names each speaker that it hears, whatever bytes the input made of the name; only for looking into
    // a finding are they written out.
    if (std::getenv("QUOVALE_FUZZ_LOG") == nullptr) console::SetSink([](console::Severity, std::string_view) {});
    if (!audio::OpenLoopback()) std::abort();
    ends = new Ends;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > voice::kMaxDatagram) return 0;
    // The relay. The input may make the speaker leave: then it joins again.
    ends->speaker.Send(data, size);
    ends->AwaitRelay();
    while (!ends->listener.Receive(0).empty()) {
    }
    if (ends->relay.Members("channel") < 2) {
        const std::string token = ends->relay.Issue("user" + std::to_string(ends->speaker.port), "channel");
        ends->speaker.Send(voice::PacketWriter(voice::Kind::Join)
                               .Bytes({reinterpret_cast<const uint8_t*>(token.data()), token.size()})
                               .Data());
        ends->speaker.Receive(5000);
    }
    while (!ends->speaker.Receive(0).empty()) {
    }

    // The client, let in by the relay that stands in front of it and then handed the input.
    voice::VoiceClient& client = ends->client;
    if (!client.Join("127.0.0.1", ends->fakeRelay.port, "token")) std::abort();
    sockaddr_in from{};
    socklen_t length = sizeof from;
    uint8_t join[2048];
    pollfd waiting{.fd = ends->fakeRelay.fd, .events = POLLIN, .revents = 0};
    if (::poll(&waiting, 1, 5000) <= 0) return 0;
    ::recvfrom(ends->fakeRelay.fd, join, sizeof join, 0, reinterpret_cast<sockaddr*>(&from), &length);
    const auto joined = voice::PacketWriter(voice::Kind::Joined).Data();
    ::sendto(ends->fakeRelay.fd, joined.data(), joined.size(), 0, reinterpret_cast<sockaddr*>(&from), length);
    ::sendto(ends->fakeRelay.fd, data, size, 0, reinterpret_cast<sockaddr*>(&from), length);
    client.Update();
    client.Leave();
    while (::recv(ends->fakeRelay.fd, join, sizeof join, MSG_DONTWAIT) > 0) {
    }
    return 0;
}
