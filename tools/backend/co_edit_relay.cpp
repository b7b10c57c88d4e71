/*
 * One thread runs a poll loop over a wake pipe, the listener and the editors' sockets, and passes
 * frames between editors of the same team. Bytes go from Read through the member's PackageReader
 * into `received`, then to Handle, which joins the sender on its first message and queues answers
 * with Send. Code that finds a connection finished only sets `ending`; Sweep removes it at the end
 * of the round, so Member pointers stay good within a round. `mutex_` guards the members, because
 * other threads list them or mark them to end, and the latter then wake the loop through the pipe.
 */
#include "backend/co_edit_relay.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

#include "engine/base/console.h"
#include "engine/base/decode_error.h"
#include "net/protocol/proto_tool.h"
#include "net/protocol/records/message_id.h"
#include "net/protocol/records/team.h"
#include "net/room/byte_convert.h"
#include "net/room/tcp/compressed_frame.h"
#include "net/room/tcp/package_reader.h"

namespace qv::backend {
namespace {

using proto::MSGID;

/// A frame longer than this ends its connection.
constexpr uint32_t kMaxPayload = 16 << 20;

/// What one attempt to move bytes gave: a count, or none for now, or the end of the connection.
constexpr ssize_t kWouldBlock = -1, kEnded = -2;

/// A transfer frame of the list: its sub-id, the count, and each account as a text with a 16-bit length.
Bytes MemberListFrame(const std::vector<std::string>& accounts) {
    Bytes frame;
    ByteConvert::Append(frame, static_cast<int32_t>(MSGID::MSG_TWR2C_PushPlayerList));
    ByteConvert::Append(frame, static_cast<int16_t>(accounts.size()));
    for (const std::string& account : accounts) {
        ByteConvert::Append(frame, static_cast<uint16_t>(account.size()));
        frame.insert(frame.end(), account.begin(), account.end());
    }
    return frame;
}

// A 0 from recv means that the peer has closed its side, so it counts as an end. EINTR counts as
// "not now", since poll reports the socket again while it is ready.
ssize_t Outcome(ssize_t moved) {
    if (moved > 0) return moved;
    if (moved < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return kWouldBlock;
    return kEnded;
}

}  // namespace

// SSL_CTX_free accepts null, so a constructor that throws at any point of the TLS setup leaks
// nothing.
struct CoEditRelay::Tls {
    SSL_CTX* context = nullptr;
    ~Tls() { SSL_CTX_free(context); }
};

// One connection, from accept until Sweep. Until `account` is set it belongs to no team, whatever
// `team` says. The relay's thread alone moves its bytes; other threads may set `ending`, under
// `mutex_`.
struct CoEditRelay::Member {
    int socket = -1;
    /// Null over plain TCP.
    SSL* tls = nullptr;
    uint64_t order = 0;
    std::chrono::steady_clock::time_point arrived = std::chrono::steady_clock::now();
    /// Set by the first message, with the token that proved it.
    std::optional<std::string> account;
    std::string token;
    int64_t team = 0;
    // Filled by the reader's callback while Process runs and emptied by Read afterwards, so Handle
    // never runs inside the reader.
    std::vector<std::pair<int32_t, Bytes>> received;
    std::unique_ptr<PackageReader> reader;
    /// Frames not yet written, the first of them partly so when `written` is not 0.
    std::deque<Bytes> outgoing;
    // `written` counts within the front frame and `queued` counts whole frames: with 40 bytes sent
    // of a 100-byte front, `written` is 40 and `queued` still includes all 100.
    size_t written = 0, queued = 0;
    /// Set once it is to be closed, which happens after the message at hand.
    bool ending = false;
    /// A TLS handshake or write waits until the socket takes more.
    bool wantsWrite = false;

    ~Member() {
        // Destroying a Member is what closes its connection, so one that Accept gives up halfway
        // is closed as well.
        if (tls) SSL_free(tls);
        ::close(socket);
    }

    ssize_t Receive(uint8_t* into, size_t size) {
        if (!tls) return Outcome(::recv(socket, into, size, 0));
        // In the accept state SSL_read also carries the handshake forward, so reading is enough to
        // start a new TLS connection.
        const int got = SSL_read(tls, into, static_cast<int>(size));
        return got > 0 ? got : TlsOutcome(got);
    }

    ssize_t Transmit(const uint8_t* from, size_t size) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error; the signal sent otherwise
        // would by default end the process.
        if (!tls) return Outcome(::send(socket, from, size, MSG_NOSIGNAL | MSG_DONTWAIT));
        const int wrote = SSL_write(tls, from, static_cast<int>(size));
        return wrote > 0 ? wrote : TlsOutcome(wrote);
    }

    // SSL_get_error also looks at the thread's error queue, which the connections share: an entry
    // left by one could make a mere wait of the next look like a failure. A wait to read needs no
    // flag, as Serve polls every member for input anyway.
    ssize_t TlsOutcome(int result) {
        const int error = SSL_get_error(tls, result);
        ERR_clear_error();
        wantsWrite = error == SSL_ERROR_WANT_WRITE;
        return error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE ? kWouldBlock : kEnded;
    }
};

// The thread starts last, once all that Serve reads is set. The destructor does not run when a
// constructor throws, so a failure here has to close the listener itself.
CoEditRelay::CoEditRelay(Settings settings)
    : signedIn_(std::move(settings.signedIn)),
      inTeam_(std::move(settings.inTeam)),
      longestQueue_(settings.longestQueue),
      firstMessageWait_(settings.firstMessageWait),
      host_(settings.address.Host()) {
    if (!settings.certificate.empty()) {
        tls_ = std::make_unique<Tls>();
        tls_->context = SSL_CTX_new(TLS_server_method());
        // The certificate is loaded before the key, so OpenSSL also refuses a key that does not
        // belong to it.
        if (!tls_->context || SSL_CTX_use_certificate_chain_file(tls_->context, settings.certificate.c_str()) != 1 ||
            SSL_CTX_use_PrivateKey_file(tls_->context, settings.key.c_str(), SSL_FILETYPE_PEM) != 1) {
            throw std::runtime_error("the co-editing relay cannot read its certificate " +
                                     settings.certificate.string());
        }
        SSL_CTX_set_min_proto_version(tls_->context, TLS1_2_VERSION);
        // A write that the socket takes only in part is finished later from the same queued bytes.
        SSL_CTX_set_mode(tls_->context, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    }
    sockaddr_in address = settings.address.ToNative();
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    socklen_t length = sizeof address;
    const int reuse = 1;
    if (listener_ >= 0) ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    // getsockname writes the bound address back into `address`: with port 0 the system chooses,
    // and `port_` gets its choice. pipe2 comes last, so a failure at any step leaves no pipe to
    // close.
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 16) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        ::pipe2(wake_, O_CLOEXEC)) {
        if (listener_ >= 0) ::close(listener_);
        throw std::runtime_error("the co-editing relay cannot listen");
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
}

CoEditRelay::~CoEditRelay() {
    // Set before the byte is written, so that the woken thread finds it set. The descriptors are
    // closed only after the join, as Serve uses them until it returns.
    stopping_ = true;
    const char wake = 0;
    [[maybe_unused]] const ssize_t ignored = ::write(wake_[1], &wake, 1);
    thread_.join();
    members_.clear();
    ::close(listener_);
    ::close(wake_[0]);
    ::close(wake_[1]);
}

std::string CoEditRelay::ClientSettings() const {
    return nlohmann::json{{"TeamEditIp", host_}, {"TeamEditPort", port_}, {"TeamEditTls", tls_ != nullptr}}.dump(4);
}

// A copy made under the lock, which may be out of date once it returns. An account with two
// connections in the team is listed twice.
std::vector<std::string> CoEditRelay::Members(int64_t team) const {
    const std::scoped_lock lock(mutex_);
    std::vector<std::string> accounts;
    for (const Member* member : Team(team)) accounts.push_back(*member->account);
    return accounts;
}

// Needs `mutex_`. `account` is checked because `team` is 0 before the join, which would otherwise
// put unproven connections in team 0. The map is sorted by descriptor, which the system reuses: a
// newcomer may get a freed 7 and would stand ahead of an older member on 9, hence the sort by
// `order`.
std::vector<CoEditRelay::Member*> CoEditRelay::Team(int64_t team) const {
    std::vector<Member*> team_;
    for (const auto& [socket, member] : members_) {
        if (member->account && member->team == team && !member->ending) team_.push_back(member.get());
    }
    std::ranges::sort(team_, {}, &Member::order);
    return team_;
}

// An unset `account` equals no string, so connections that have not joined are left alone, as are
// those of the account that joined with another token.
void CoEditRelay::Retire(const std::string& account, const std::string& token) {
    EndWhere([&](const Member& member) { return member.account == account && member.token == token; });
}

void CoEditRelay::Expel(const std::string& account, int64_t team) {
    EndWhere([&](const Member& member) { return member.account == account && member.team == team; });
}

// `which` runs under `mutex_`, which is not recursive, so it must not call a method of the relay
// that locks.
void CoEditRelay::EndWhere(const std::function<bool(const Member&)>& which) {
    {
        const std::scoped_lock lock(mutex_);
        for (const auto& [socket, member] : members_) {
            if (which(*member)) member->ending = true;
        }
    }
    // Written after the lock is released: the pipe blocks when full, and the thread that empties
    // it may be waiting for `mutex_`.
    const char wake = 0;
    [[maybe_unused]] const ssize_t ignored = ::write(wake_[1], &wake, 1);
}

// Needs `mutex_`. With a wait of 10 seconds, a connection that arrived 4 seconds ago leaves 6000
// ms, and one that arrived 10 seconds ago is marked. Joined members no longer count, so with
// nobody left to join, poll may wait without limit.
int CoEditRelay::TimeOutSilentOnes() {
    const auto now = std::chrono::steady_clock::now();
    const auto wait = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(firstMessageWait_));
    std::optional<std::chrono::steady_clock::duration> next;
    for (const auto& [socket, member] : members_) {
        if (member->account || member->ending) continue;
        const auto left = member->arrived + wait - now;
        if (left <= left.zero()) {
            ++timedOut_;
            member->ending = true;
        } else if (!next || left < *next) {
            next = left;
        }
    }
    if (!next) return -1;
    // Rounded up, since 0.4 ms cut down to 0 would make poll return at once, over and over, until
    // the time had passed.
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(*next).count());
}

void CoEditRelay::Serve() {
    int timeout = -1;
    while (!stopping_) {
        std::vector<pollfd> waiting{{.fd = wake_[0], .events = POLLIN, .revents = 0},
                                    {.fd = listener_, .events = POLLIN, .revents = 0}};
        {
            const std::scoped_lock lock(mutex_);
            for (const auto& [socket, member] : members_) {
                // POLLOUT is asked for only when there is something to write; an idle socket can
                // nearly always take bytes, so poll would never rest.
                const bool writing = !member->outgoing.empty() || member->wantsWrite;
                waiting.push_back({socket, static_cast<short>(POLLIN | (writing ? POLLOUT : 0)), 0});
            }
        }
        // The wait holds no lock, so other threads can list or mark members meanwhile.
        if (::poll(waiting.data(), waiting.size(), timeout) < 0) continue;
        if (waiting[0].revents) {
            char drained[64];
            [[maybe_unused]] const ssize_t ignored = ::read(wake_[0], drained, sizeof drained);
            if (stopping_) return;
        }
        // Accept locks `mutex_` itself, so it has to run before the lock below. The newcomer is
        // first polled in the next round, but its deadline already counts in this round's timeout.
        if (waiting[1].revents & POLLIN) Accept();
        const std::scoped_lock lock(mutex_);
        for (size_t i = 2; i < waiting.size(); ++i) {
            if (!waiting[i].revents) continue;
            const auto found = members_.find(waiting[i].fd);
            if (found == members_.end()) continue;
            Member& member = *found->second;
            if (waiting[i].revents & POLLOUT) Flush(member);
            // Hang-ups and errors go to Read too, which takes bytes still waiting and learns of
            // the end from the receive.
            if ((waiting[i].revents & (POLLIN | POLLHUP | POLLERR)) && !member.ending && !Read(member)) {
                member.ending = true;
            }
        }
        // Runs before Sweep, so that overdue connections close in this same round.
        timeout = TimeOutSilentOnes();
        Sweep();
    }
}

// Takes one connection per round; poll reports the listener again while others wait.
void CoEditRelay::Accept() {
    const int socket = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (socket < 0) return;
    const int on = 1;
    ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    auto member = std::make_unique<Member>();
    member->socket = socket;
    if (tls_) {
        member->tls = SSL_new(tls_->context);
        if (!member->tls || SSL_set_fd(member->tls, socket) != 1) return;
        SSL_set_accept_state(member->tls);
    }
    // The callback keeps a plain pointer to the Member. It stays valid because the move into
    // `members_` moves the owning pointer, not the object.
    Member* self = member.get();
    member->reader = std::make_unique<PackageReader>(
        FrameCodec::Zlib, kMaxPayload, "[CoEditRelay]",
        [self](Package package) { self->received.emplace_back(package.msgId, std::move(package.data)); });
    const std::scoped_lock lock(mutex_);
    member->order = ++arrivals_;
    members_[socket] = std::move(member);
}

// Plain TCP gets one receive per round, and poll reports the rest again, so a busy sender cannot
// hold up the others.
bool CoEditRelay::Read(Member& member) {
    uint8_t chunk[65536];
    // TLS may hold bytes of a record that it has opened beyond what the socket shows.
    do {
        const ssize_t got = member.Receive(chunk, sizeof chunk);
        if (got == kWouldBlock) return true;
        if (got == kEnded) return false;
        // Undecodable input, from the reader or from Handle, ends this connection and not the
        // loop.
        try {
            member.reader->Process(ByteView(chunk, static_cast<size_t>(got)));
            for (auto& [msgId, body] : std::exchange(member.received, {})) {
                // An earlier frame of the same batch may have been refused; the frames after it
                // are then dropped unhandled.
                if (member.ending) return false;
                Handle(member, msgId, body);
            }
        } catch (const DecodeError&) {
            return false;
        }
        if (member.ending) return false;
    } while (member.tls && SSL_pending(member.tls) > 0);
    return true;
}

// Also takes up a handshake that stopped because the socket was full. `wantsWrite` is cleared
// first, so it stays set only if this attempt has to wait again.
void CoEditRelay::Flush(Member& member) {
    member.wantsWrite = false;
    if (member.tls && !SSL_is_init_finished(member.tls)) {
        const int shaken = SSL_do_handshake(member.tls);
        if (shaken != 1) {
            if (member.TlsOutcome(shaken) == kEnded) member.ending = true;
            return;
        }
    }
    while (!member.outgoing.empty() && !member.ending) {
        const Bytes& front = member.outgoing.front();
        const ssize_t wrote = member.Transmit(front.data() + member.written, front.size() - member.written);
        if (wrote == kWouldBlock) return;
        if (wrote == kEnded) {
            member.ending = true;
            return;
        }
        // If the socket takes 30000 bytes of a 100000-byte frame, the next attempt starts at byte
        // 30000 with 70000 to go, and `queued` falls by 100000 only once all are out.
        member.written += static_cast<size_t>(wrote);
        if (member.written == front.size()) {
            member.queued -= front.size();
            member.written = 0;
            member.outgoing.pop_front();
        }
    }
}

// The first message joins its sender and is then handled by its number as well, so a heartbeat
// sent first still gets its answer. The two checks run under `mutex_` and must not call back into
// methods that lock it.
void CoEditRelay::Handle(Member& sender, int32_t msgId, const std::vector<uint8_t>& body) {
    const auto request = ProtoTool::GetStruct<proto::TeamWorkKeepRequest>(body);
    const std::string account = request.Account.value_or("");
    if (!sender.account) {
        // Nobody joins a team, or learns who is in it, without a sign-in of the account they name, and only the
        // team's own members join it: a team's number is no secret.
        if (account.empty() || !signedIn_ || !signedIn_(account, request.Token) || !inTeam_ ||
            !inTeam_(account, request.TeamId)) {
            ++refused_;
            sender.ending = true;
            return;
        }
        // All three are set before Join, whose call of Team must find the sender.
        sender.account = account;
        sender.token = request.Token;
        sender.team = request.TeamId;
        Join(sender);
    } else if (account != *sender.account || request.TeamId != sender.team) {
        // A connection speaks for the member that it joined as, and nobody else.
        return;
    }
    switch (static_cast<MSGID>(msgId)) {
        case MSGID::R2Teamwork_Req_Distribute: {
            const Bytes data = request.Data.value_or(Bytes{});
            // In a team of A, B and C, a frame from A that names C goes to C alone, and one that
            // names nobody goes to B and C. Either adds 1 to `relayed_`.
            for (Member* member : Team(sender.team)) {
                const bool named = std::ranges::find(request.receiver, *member->account) != request.receiver.end();
                if (member != &sender && (request.receiver.empty() || named)) {
                    Send(*member, msgId, account, data);
                }
            }
            ++relayed_;
            return;
        }
        case MSGID::R2Teamwork_Req_HeartBeat: return Send(sender, msgId, "", {});
        case MSGID::R2Teamwork_Req_JoinRoomFinished: ++joinsFinished_; return;
        default: return;
    }
}

// The member is already in its team here, so `team` is not empty and front() is valid. Each side
// hears of the other: the others of the newcomer, and the newcomer of each of them.
void CoEditRelay::Join(Member& member) {
    const std::vector<Member*> team = Team(member.team);
    for (Member* other : team) {
        if (other == &member) continue;
        Send(*other, static_cast<int32_t>(MSGID::R2Teamwork_Req_Online), *member.account, {});
        Send(member, static_cast<int32_t>(MSGID::R2Teamwork_Req_Online), *other->account, {});
    }
    PushMemberList(member.team);
    // The oldest member has the map as it stands, and sends it.
    if (team.front() != &member) {
        Send(*team.front(), static_cast<int32_t>(MSGID::R2Teamwork_Req_Replica), *member.account, {});
    }
}

// The search starts anew after each Leave, which erases an entry and may mark others. It ends
// because every pass removes one member.
void CoEditRelay::Sweep() {
    // Telling a team that one has gone may find another of its members too far behind.
    for (;;) {
        const auto ending = std::ranges::find_if(members_, [](const auto& entry) { return entry.second->ending; });
        if (ending == members_.end()) return;
        Leave(ending->first);
    }
}

// The member leaves the map first, so Team no longer counts it, and its socket closes on return,
// after the others are told. One that never joined goes without a word.
void CoEditRelay::Leave(int socket) {
    const auto found = members_.find(socket);
    const std::unique_ptr<Member> member = std::move(found->second);
    members_.erase(found);
    if (!member->account) return;
    for (Member* other : Team(member->team)) {
        Send(*other, static_cast<int32_t>(MSGID::R2Teamwork_Req_Offline), *member->account, {});
    }
    PushMemberList(member->team);
}

// Send may mark a member to end but does not remove it, so the pointers stay good through the
// loop.
void CoEditRelay::PushMemberList(int64_t team) {
    const std::vector<Member*> members = Team(team);
    std::vector<std::string> accounts;
    for (const Member* member : members) accounts.push_back(*member->account);
    const Bytes list = MemberListFrame(accounts);
    for (Member* member : members) {
        Send(*member, static_cast<int32_t>(MSGID::R2Teamwork_Req_Distribute), "", list);
    }
}

// Needs `mutex_`. With a bound of 64 MiB and 60 MiB queued, a frame of 4 MiB still fits, while one
// of 5 MiB marks the editor to end and is not queued. The flush at once spares a ready socket the
// wait for the next poll.
void CoEditRelay::Send(Member& to, int32_t msgId, const std::string& from, const std::vector<uint8_t>& data) {
    if (to.ending) return;
    proto::TeamWorkKeepResponse response;
    response.From = from;
    response.Data = data;
    Bytes frame = MakeCompressedFrame(FrameCodec::Zlib, msgId, ProtoTool::GetPacket(response));
    if (to.queued + frame.size() > longestQueue_) {
        console::Warning("Backend: the co-editing relay drops {}, who has {} bytes still to take",
                         to.account.value_or("an editor"), to.queued);
        ++dropped_;
        to.ending = true;
        return;
    }
    to.queued += frame.size();
    to.outgoing.push_back(std::move(frame));
    Flush(to);
}

}  // namespace qv::backend
