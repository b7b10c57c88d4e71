#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "backend/server.h"
#include "net/protocol/records/room_links.h"

namespace qv::backend {

/// A published map.
struct MapEntry {
    uint64_t mapId = 0;
    /// Maps of one game share their stored data.
    uint64_t gameId = 0;
    std::string name;
    /// The archive's name on the content server, and its MD5.
    std::string fileName;
    std::string fileMd5;
    std::string author;
    size_t maxPlayers = 50;
};

/// A place in a room, held from the match until the room server reports that the player left.
struct Seat {
    std::string sign;
    bool entered = false;
};

struct Room {
    enum class State {
        /// Its server has not confirmed it yet, or it has no server.
        Opening,
        Open,
        /// Takes no more players.
        Closing,
    };

    uint64_t id = 0;
    MapEntry map;
    /// "host:port" of its room server; empty until one is free.
    std::string address;
    State state = State::Opening;
    /// When its server last beat or reported, from the moment it took the room.
    std::chrono::steady_clock::time_point lastHeard;
    std::map<std::string, Seat> seats;
    /// Orders that go out with the next heartbeat.
    std::vector<proto::M2P_Resp_HeatBeat::KickAccInfo> kicks;
    bool closeOrdered = false;

    /// Fills the fields that every answer about a room has.
    template <class Answer>
    void Describe(Answer& answer, const std::string& backendUrl) const {
        answer.roomId = id;
        answer.mapGuid = map.mapId;
        answer.mapName = map.name;
        answer.mapFileName = map.fileName;
        answer.mapFileMd5 = map.fileMd5;
        answer.authorAccount = map.author;
        answer.cnCdnAddr = answer.enCdnAddr = backendUrl;
    }
};

/// Hands rooms to the room servers that ask for one and follows each room until it closes. It starts no processes.
class RoomManager {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    /// A room whose server has neither beaten nor reported for `silenceLimit` takes nobody until it does again.
    explicit RoomManager(Server& server, std::chrono::milliseconds silenceLimit = kDefaultSilenceLimit);

    /// A room server beats every 3 seconds and gives up after 10 without an answer: by then it is gone or cut off.
    static constexpr std::chrono::milliseconds kDefaultSilenceLimit{10'000};

    /// Opens a room, which goes to a free room server or to the next that asks. Returns its id.
    uint64_t Open(const MapEntry& map);
    /// Orders the room's server to close it.
    void Close(uint64_t roomId);
    /// Orders the room's server to remove a player.
    void Kick(uint64_t roomId, const std::string& account, proto::KickType why);

    /// A copy of the room as it is now; nothing once it has closed.
    std::optional<Room> Find(uint64_t roomId) const;
    bool HasFreeServer() const;
    /// False for a room whose server has gone silent: no player is sent there and nobody is counted in it. A room
    /// that no server has taken yet answers. Needs the server's lock.
    bool IsAnswering(const Room& room) const;

    /// For tests: the time as the manager sees it, in place of the steady clock.
    void SetClock(Clock clock);

    /// The rooms themselves, by id. Needs the server's lock.
    std::map<uint64_t, Room>& Rooms() { return rooms_; }

private:
    using TimePoint = std::chrono::steady_clock::time_point;

    proto::M2P_RespRoomInfo AssignRoom(const std::string& address);
    proto::M2P_Resp_HeatBeat AnswerHeartbeat(uint64_t roomId);
    /// Empty if no room server has asked lately.
    std::string FindFreeServer() const;

    /// Serves a report by which a room server changes its room.
    template <class Report>
    void OnReport(const char* route, void (*apply)(Room&, const Report&));

    void Heard(uint64_t roomId);

    Server& server_;
    std::chrono::milliseconds silenceLimit_;
    Clock now_ = [] { return std::chrono::steady_clock::now(); };
    std::map<uint64_t, Room> rooms_;
    uint64_t lastRoomId_ = 0;
    /// When each room server without a room last asked.
    std::map<std::string, TimePoint> freeServers_;
};

}  // namespace qv::backend
