#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "backend/service_address.h"

namespace qv {
class PackageReader;
}

namespace qv::backend {

/// Stands in for the co-editing relay, over TCP, in the editor's compressed frames, and over TLS when it has a
/// certificate. A connection joins the team of its first message under that message's account, once the message's
/// token proves the account's sign-in and the account is one of the team's, and speaks for that account only from then
/// on; one that cannot prove both is closed. The relay passes change frames (message 5002) on to the team, or to the
/// member that a frame names; tells the members when one comes or goes (5000, 5003) and pushes them the team's list,
/// oldest first; asks the oldest member to send the whole map to each newcomer (5001); and answers every heartbeat
/// (5013).
///
/// One thread serves everyone and never waits for one editor: what an editor has not yet taken waits in a queue of
/// its own, and an editor whose queue passes a bound is dropped, as one that has fallen too far behind. A connection
/// that sends no first message in time is closed, and so is one whose token is retired.
class CoEditRelay {
public:
    /// Whether `token` is one that a sign-in of `account` gave.
    using SignInCheck = std::function<bool(const std::string& account, const std::string& token)>;
    /// Whether `account` is one of the team's members.
    using MemberCheck = std::function<bool(const std::string& account, int64_t team)>;
    /// Bytes that may wait for one editor before it is dropped: several whole maps.
    static constexpr size_t kLongestQueue = size_t{64} << 20;
    /// Seconds in which a connection is to send its first message.
    static constexpr double kFirstMessageWait = 10;

    struct Settings {
        /// By default a free loopback port.
        ServiceAddress address;
        /// Asked once per connection, on the relay's thread.
        SignInCheck signedIn;
        /// Asked once per connection, on the relay's thread, after `signedIn`.
        MemberCheck inTeam;
        /// PEM files under which it serves TLS; plain TCP without them.
        std::filesystem::path certificate, key;
        size_t longestQueue = kLongestQueue;
        double firstMessageWait = kFirstMessageWait;
    };

    /// Throws std::runtime_error when it cannot listen or read the certificate.
    explicit CoEditRelay(Settings settings);
    ~CoEditRelay();
    CoEditRelay(const CoEditRelay&) = delete;
    CoEditRelay& operator=(const CoEditRelay&) = delete;

    int Port() const { return port_; }
    /// The "config_coedit.json" of an editor that edits through this relay.
    std::string ClientSettings() const;
    /// The accounts in the team, oldest first.
    std::vector<std::string> Members(int64_t team) const;
    /// Change frames passed on so far.
    uint64_t Relayed() const { return relayed_; }
    /// Times that a member has said it has the map (message 5012).
    uint64_t JoinsFinished() const { return joinsFinished_; }
    /// Connections closed because their first message proved no sign-in, or named a team that is not the account's.
    uint64_t Refused() const { return refused_; }
    /// Editors dropped because they fell too far behind.
    uint64_t Dropped() const { return dropped_; }
    /// Connections closed because they sent no first message in time.
    uint64_t TimedOut() const { return timedOut_; }

    /// Closes the connections that joined with this token of the account. Any thread.
    void Retire(const std::string& account, const std::string& token);
    /// Closes the connections of the account in the team, which it is no longer in. Any thread.
    void Expel(const std::string& account, int64_t team);

private:
    struct Member;
    struct Tls;

    void Serve();
    void Accept();
    /// False when the connection is to end.
    bool Read(Member& member);
    /// Writes what the socket takes now of the member's queue.
    void Flush(Member& member);
    void Handle(Member& sender, int32_t msgId, const std::vector<uint8_t>& body);
    void Join(Member& member);
    /// Closes every connection that is to end, and tells their teams.
    void Sweep();
    /// Marks the connections whose first message is overdue to end; the milliseconds until the next is due, or -1.
    int TimeOutSilentOnes();
    void Leave(int socket);
    void Send(Member& to, int32_t msgId, const std::string& from, const std::vector<uint8_t>& data);
    void PushMemberList(int64_t team);
    std::vector<Member*> Team(int64_t team) const;

    /// Ends the connections that `which` picks, after the relay's thread next wakes.
    void EndWhere(const std::function<bool(const Member&)>& which);

    SignInCheck signedIn_;
    MemberCheck inTeam_;
    size_t longestQueue_;
    double firstMessageWait_;
    std::unique_ptr<Tls> tls_;
    int listener_ = -1;
    std::string host_;
    int port_ = 0;
    int wake_[2] = {-1, -1};
    std::atomic<bool> stopping_ = false;
    std::atomic<uint64_t> relayed_ = 0;
    std::atomic<uint64_t> joinsFinished_ = 0;
    std::atomic<uint64_t> refused_ = 0;
    std::atomic<uint64_t> dropped_ = 0;
    std::atomic<uint64_t> timedOut_ = 0;
    mutable std::mutex mutex_;
    /// By socket; `order` keeps who came first.
    std::map<int, std::unique_ptr<Member>> members_;
    uint64_t arrivals_ = 0;
    std::thread thread_;
};

}  // namespace qv::backend
