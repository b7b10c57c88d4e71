#include "backend/co_edit_relay.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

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

void WriteAll(int socket, const Bytes& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t wrote = ::send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (wrote <= 0) {
            if (wrote < 0 && errno == EINTR) continue;
            return;  // The reader sees the connection end and lets it go.
        }
        sent += static_cast<size_t>(wrote);
    }
}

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

}  // namespace

struct CoEditRelay::Member {
    int socket = -1;
    uint64_t order = 0;
    /// Set by the first message.
    std::optional<std::string> account;
    int64_t team = 0;
    std::vector<std::pair<int32_t, Bytes>> received;
    std::unique_ptr<PackageReader> reader;
};

CoEditRelay::CoEditRelay(const ServiceAddress& where) : host_(where.Host()) {
    sockaddr_in address = where.ToNative();
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    socklen_t length = sizeof address;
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
    stopping_ = true;
    const char wake = 0;
    [[maybe_unused]] const ssize_t ignored = ::write(wake_[1], &wake, 1);
    thread_.join();
    for (const auto& [socket, member] : members_) ::close(socket);
    ::close(listener_);
    ::close(wake_[0]);
    ::close(wake_[1]);
}

std::string CoEditRelay::ClientSettings() const {
    return nlohmann::json{{"TeamEditIp", host_}, {"TeamEditPort", port_}}.dump(4);
}

std::vector<std::string> CoEditRelay::Members(int64_t team) const {
    const std::scoped_lock lock(mutex_);
    std::vector<std::string> accounts;
    for (const Member* member : Team(team)) accounts.push_back(*member->account);
    return accounts;
}

std::vector<CoEditRelay::Member*> CoEditRelay::Team(int64_t team) const {
    std::vector<Member*> team_;
    for (const auto& [socket, member] : members_) {
        if (member->account && member->team == team) team_.push_back(member.get());
    }
    std::ranges::sort(team_, {}, &Member::order);
    return team_;
}

void CoEditRelay::Serve() {
    while (!stopping_) {
        std::vector<pollfd> waiting{{.fd = wake_[0], .events = POLLIN, .revents = 0},
                                    {.fd = listener_, .events = POLLIN, .revents = 0}};
        {
            const std::scoped_lock lock(mutex_);
            for (const auto& [socket, member] : members_) waiting.push_back({socket, POLLIN, 0});
        }
        if (::poll(waiting.data(), waiting.size(), -1) <= 0) continue;
        if (waiting[0].revents) return;
        if (waiting[1].revents & POLLIN) Accept();
        for (size_t i = 2; i < waiting.size(); ++i) {
            if (!waiting[i].revents) continue;
            const std::scoped_lock lock(mutex_);
            const auto found = members_.find(waiting[i].fd);
            if (found != members_.end() && !Read(*found->second)) Leave(waiting[i].fd);
        }
    }
}

void CoEditRelay::Accept() {
    const int socket = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (socket < 0) return;
    const int on = 1;
    ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    auto member = std::make_unique<Member>();
    member->socket = socket;
    Member* self = member.get();
    member->reader = std::make_unique<PackageReader>(
        FrameCodec::Zlib, kMaxPayload, "[CoEditRelay]",
        [self](Package package) { self->received.emplace_back(package.msgId, std::move(package.data)); });
    const std::scoped_lock lock(mutex_);
    member->order = ++arrivals_;
    members_[socket] = std::move(member);
}

bool CoEditRelay::Read(Member& member) {
    uint8_t chunk[65536];
    const ssize_t got = ::recv(member.socket, chunk, sizeof chunk, 0);
    if (got <= 0) return got < 0 && errno == EINTR;
    try {
        member.reader->Process(ByteView(chunk, static_cast<size_t>(got)));
        for (auto& [msgId, body] : std::exchange(member.received, {})) Handle(member, msgId, body);
    } catch (const DecodeError&) {
        return false;
    }
    return true;
}

void CoEditRelay::Handle(Member& sender, int32_t msgId, const std::vector<uint8_t>& body) {
    const auto request = ProtoTool::GetStruct<proto::TeamWorkKeepRequest>(body);
    const std::string account = request.Account.value_or("");
    if (!sender.account) {
        if (account.empty()) return;
        sender.account = account;
        sender.team = request.TeamId;
        Join(sender);
    } else if (account != *sender.account || request.TeamId != sender.team) {
        // A connection speaks for the member that it joined as, and nobody else.
        return;
    }
    switch (static_cast<MSGID>(msgId)) {
        case MSGID::R2Teamwork_Req_Distribute: {
            const Bytes data = request.Data.value_or(Bytes{});
            for (const Member* member : Team(sender.team)) {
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

void CoEditRelay::Join(Member& member) {
    const std::vector<Member*> team = Team(member.team);
    for (const Member* other : team) {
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

void CoEditRelay::Leave(int socket) {
    const auto found = members_.find(socket);
    const std::unique_ptr<Member> member = std::move(found->second);
    members_.erase(found);
    ::close(socket);
    if (!member->account) return;
    for (const Member* other : Team(member->team)) {
        Send(*other, static_cast<int32_t>(MSGID::R2Teamwork_Req_Offline), *member->account, {});
    }
    PushMemberList(member->team);
}

void CoEditRelay::PushMemberList(int64_t team) const {
    const std::vector<Member*> members = Team(team);
    std::vector<std::string> accounts;
    for (const Member* member : members) accounts.push_back(*member->account);
    const Bytes list = MemberListFrame(accounts);
    for (const Member* member : members) {
        Send(*member, static_cast<int32_t>(MSGID::R2Teamwork_Req_Distribute), "", list);
    }
}

void CoEditRelay::Send(const Member& to, int32_t msgId, const std::string& from,
                       const std::vector<uint8_t>& data) const {
    proto::TeamWorkKeepResponse response;
    response.From = from;
    response.Data = data;
    WriteAll(to.socket, MakeCompressedFrame(FrameCodec::Zlib, msgId, ProtoTool::GetPacket(response)));
}

}  // namespace qv::backend
