#pragma once

#include <atomic>
#include <cstdint>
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

/// Stands in for the co-editing relay, over TCP on loopback, in the editor's compressed frames. A connection joins
/// the team of its first message under that message's account, and speaks for that account only from then on. The
/// relay passes change frames (message 5002) on to the team, or to the member that a frame names; tells the members
/// when one comes or goes (5000, 5003) and pushes them the team's list, oldest first; asks the oldest member to send
/// the whole map to each newcomer (5001); and answers every heartbeat (5013).
class CoEditRelay {
public:
    /// Listens on a free loopback port. Throws std::runtime_error when it cannot.
    /// Listens on `address`, by default a free loopback port.
    explicit CoEditRelay(const ServiceAddress& address = {});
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

private:
    struct Member;

    void Serve();
    void Accept();
    /// False when the connection is to end.
    bool Read(Member& member);
    void Handle(Member& sender, int32_t msgId, const std::vector<uint8_t>& body);
    void Join(Member& member);
    void Leave(int socket);
    void Send(const Member& to, int32_t msgId, const std::string& from, const std::vector<uint8_t>& data) const;
    void PushMemberList(int64_t team) const;
    std::vector<Member*> Team(int64_t team) const;

    int listener_ = -1;
    std::string host_;
    int port_ = 0;
    int wake_[2] = {-1, -1};
    std::atomic<bool> stopping_ = false;
    std::atomic<uint64_t> relayed_ = 0;
    std::atomic<uint64_t> joinsFinished_ = 0;
    mutable std::mutex mutex_;
    /// By socket; `order` keeps who came first.
    std::map<int, std::unique_ptr<Member>> members_;
    uint64_t arrivals_ = 0;
    std::thread thread_;
};

}  // namespace qv::backend
