/*
 * Runs a UDP relay on a thread of its own. `Issue` leaves a ticket under a random token; a Join
 * datagram with that token turns the ticket into a member bound to the sender's address, and from
 * then on the address alone identifies the speaker. The mutex guards the tickets and members,
 * which callers' threads share with the relay's.
 */
#include "backend/voice_relay.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <vector>

#include "core/helpers/secrets.h"
#include "online/social/voice_packets.h"

namespace qv::backend {
namespace {

int64_t NowSeconds() {
    // The steady clock keeps ticket lifetimes unaffected by changes of the system time.
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

uint64_t KeyOf(const sockaddr_in& address) {
    // The 32-bit address sits above the 16-bit port, so no two senders share a key. Both stay in
    // network order, as the key is only compared.
    return uint64_t{address.sin_addr.s_addr} << 16 | address.sin_port;
}

constexpr size_t kTokenBytes = 16;

}  // namespace

VoiceRelay::VoiceRelay(const ServiceAddress& where) {
    sockaddr_in address = where.ToNative();
    socket_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    socklen_t length = sizeof address;
    // `getsockname` replaces a requested port 0 with the one that the system chose.
    if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // The destructor does not run when a constructor throws, so the socket is closed here.
        if (socket_ >= 0) ::close(socket_);
        throw std::runtime_error("the voice relay cannot listen");
    }
    port_ = ntohs(address.sin_port);
    // Started last, since `Serve` uses the socket at once.
    thread_ = std::thread([this] { Serve(); });
}

VoiceRelay::~VoiceRelay() {
    stopping_ = true;
    // The thread must be over before the socket closes, as it may still be polling or sending on
    // it.
    thread_.join();
    ::close(socket_);
}

std::string VoiceRelay::Issue(const std::string& user, const std::string& channel, int lifetimeSeconds) {
    std::string token = RandomSecret(kTokenBytes);
    std::lock_guard lock(mutex_);
    tickets_[token] = {user, channel, NowSeconds() + lifetimeSeconds};
    return token;
}

size_t VoiceRelay::Members(const std::string& channel) const {
    std::lock_guard lock(mutex_);
    size_t count = 0;
    // Counts addresses, so a user who joined from two of them counts twice.
    for (const auto& [key, member] : members_) count += member.channel == channel;
    return count;
}

void VoiceRelay::Serve() {
    // The extra byte shows up an oversized datagram: it fills the buffer and is dropped below,
    // instead of passing as a truncated one of the allowed size.
    std::vector<uint8_t> buffer(voice::kMaxDatagram + 1);
    while (!stopping_) {
        pollfd waiting{.fd = socket_, .events = POLLIN, .revents = 0};
        // A short wait, so that the destructor is not kept waiting for a datagram.
        if (::poll(&waiting, 1, 20) <= 0) continue;
        sockaddr_in from{};
        socklen_t length = sizeof from;
        const ssize_t size =
            ::recvfrom(socket_, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &length);
        if (size > 0 && size_t(size) <= voice::kMaxDatagram) Handle(buffer.data(), size_t(size), from);
    }
}

// Needs at least one byte, since the kind is read unchecked; `Serve` skips empty datagrams.
void VoiceRelay::Handle(const uint8_t* data, size_t size, const sockaddr_in& from) {
    voice::PacketReader reader({data, size});
    const auto kind = static_cast<voice::Kind>(*reader.U8());
    std::lock_guard lock(mutex_);
    const auto member = members_.find(KeyOf(from));
    switch (kind) {
        case voice::Kind::Join: {
            const std::string token(reader.Rest().begin(), reader.Rest().end());
            const auto ticket = tickets_.find(token);
            if (ticket == tickets_.end() || ticket->second.expires < NowSeconds()) {
                Send(voice::PacketWriter(voice::Kind::Leave).Data(), from);
                return;
            }
            // Joining again from the same address with a new token replaces the membership, which
            // is how a speaker changes channel. The ticket's texts are copied before it is erased,
            // and erasing it makes the token one-use.
            members_[KeyOf(from)] = {ticket->second.user, ticket->second.channel, from};
            tickets_.erase(ticket);
            Send(voice::PacketWriter(voice::Kind::Joined).Data(), from);
            return;
        }
        case voice::Kind::Leave:
            if (member != members_.end()) {
                members_.erase(member);
                Send(voice::PacketWriter(voice::Kind::Leave).Data(), from);
            }
            return;
        case voice::Kind::Audio: {
            // A longer frame would make a datagram beyond the limit once the speaker's name stands before it.
            const size_t size = reader.Rest().size();
            if (member == members_.end() || size < 4 || size > 4 + voice::kMaxAudioFrame) return;
            // The name comes from the ticket, not from the datagram, so a speaker cannot pick
            // another. Receivers get it ahead of the unchanged payload.
            const std::vector<uint8_t> forwarded =
                voice::PacketWriter(voice::Kind::Audio).ShortText(member->second.user).Bytes(reader.Rest()).Data();
            for (const auto& [key, other] : members_) {
                if (key != member->first && other.channel == member->second.channel) Send(forwarded, other.address);
            }
            return;
        }
        default: return;
    }
}

void VoiceRelay::Send(const std::vector<uint8_t>& bytes, const sockaddr_in& to) const {
    ::sendto(socket_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
}

}  // namespace qv::backend
