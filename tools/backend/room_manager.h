#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "backend/server.h"
#include "net/protocol/records/result_codes.h"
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

/// A place in a room, held from the match until the room server reports that the player left, or until it lapses
/// unentered.
struct Seat {
    /// Made for this visit by the match, under the key that the room servers check it with.
    std::string sign;
    bool entered = false;
    /// When the match gave it.
    std::chrono::steady_clock::time_point taken;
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

class Accounts;

/// Hands rooms to the room servers that ask for one and follows each room until it closes. It starts no processes.
/// A room server asks it about everyone who enters: the answer to "match/enterRoom" is `EC_OK` only for an account
/// that holds a seat in that room and whose report carries that seat's sign as its token, or, from older clients, a
/// token of the account's sign-ins that has neither expired nor been retired. Its routes answer room servers alone,
/// which show their key; anyone else gets status 403 and changes nothing. Whoever runs the room servers and sees one
/// end says so at "match/roomServerEnded" (its `address`), with the same key, so that nobody is sent to its rooms in
/// the silence before they lapse. A seat that its player has not entered
/// within `kSeatLapse` is given up.
/// It owns the rooms and their lock: every member takes that lock itself, and `Rooms` hands the rooms out only
/// together with it.
class RoomManager {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    using RoomMap = std::map<uint64_t, Room>;

    /// The rooms by id, which stay locked for as long as this lives. Rooms it points to stay put until then.
    class Access {
    public:
        RoomMap* operator->() const { return &rooms_; }
        RoomMap& operator*() const { return rooms_; }

    private:
        friend class RoomManager;
        Access(std::recursive_mutex& mutex, RoomMap& rooms) : lock_(mutex), rooms_(rooms) {}

        std::unique_lock<std::recursive_mutex> lock_;
        RoomMap& rooms_;
    };

    /// `seatKey` signs the seats; the room servers are given the same, and show `roomServerKey` when they report. A
    /// room whose server has neither beaten nor reported for `silenceLimit` takes nobody until it does again.
    RoomManager(Server& server, const Accounts& accounts, std::string seatKey, const std::string& roomServerKey,
                std::chrono::milliseconds silenceLimit = kDefaultSilenceLimit);

    /// A room server beats every 3 seconds and gives up after 10 without an answer: by then it is gone or cut off.
    static constexpr std::chrono::milliseconds kDefaultSilenceLimit{10'000};
    /// Time enough for a player to fetch and load a large map before entering the room that it was given.
    static constexpr std::chrono::seconds kSeatLapse{120};

    const std::string& SeatKey() const { return seatKey_; }

    /// Opens a room, which goes to a free room server or to the next that asks. Returns its id.
    uint64_t Open(const MapEntry& map);
    /// Orders the room's server to close it.
    void Close(uint64_t roomId);
    /// Forgets the room server at "host:port", whose process has ended: its rooms close at once, with every seat in
    /// them, and no room goes to it. Returns how many rooms it ran.
    size_t DropServer(const std::string& address);
    /// Orders the room's server to remove a player.
    void Kick(uint64_t roomId, const std::string& account, proto::KickType why);

    /// A copy of the room as it is now; nothing once it has closed.
    std::optional<Room> Find(uint64_t roomId);
    bool HasFreeServer() const;
    /// False for a room whose server has gone silent: no player is sent there and nobody is counted in it. A room
    /// that no server has taken yet answers.
    bool IsAnswering(const Room& room) const;
    /// As above, for the room of that id; false once it has closed.
    bool IsAnswering(uint64_t roomId) const;

    /// For tests: the time as the manager sees it, in place of the steady clock.
    void SetClock(Clock clock);

    /// The rooms themselves, for as long as the answer holds their lock; seats that have lapsed are gone.
    Access Rooms();

    /// Gives `account` a seat in `room` and returns its new signature, which the room's server checks with the same
    /// key. The room must be one of `Rooms`, which are to be held until then.
    std::string TakeSeat(Room& room, const std::string& account);

    using SeatListener = std::function<void(uint64_t roomId, const std::string& account, bool seated)>;
    /// Hears of every seat taken and given up, under the rooms' lock, so it must not wait.
    void SetSeatListener(SeatListener listener);

private:
    using TimePoint = std::chrono::steady_clock::time_point;

    proto::M2P_RespRoomInfo AssignRoom(const std::string& address);
    proto::M2P_Resp_HeatBeat AnswerHeartbeat(uint64_t roomId);
    proto::RESP AdmitEntry(const proto::P2M_PlayerEnterRoom& report);
    /// Empty if no room server has asked lately.
    std::string FindFreeServer() const;
    /// Tells the listener that every seat of the room is given up.
    void NoteClosed(const Room& room) const;
    /// Gives up the seats that their players have not entered in time.
    void DropLapsedSeats();

    /// Serves a report by which a room server changes its room.
    template <class Report>
    void OnReport(const char* route, void (*apply)(Room&, const Report&));

    void Heard(uint64_t roomId);

    using Lock = std::lock_guard<std::recursive_mutex>;

    Server& server_;
    const Accounts& accounts_;
    /// Guards every member below; taken after the server's lock where both are held.
    mutable std::recursive_mutex mutex_;
    const std::string seatKey_;
    const std::string& roomServerKey_;
    std::chrono::milliseconds silenceLimit_;
    Clock now_ = [] { return std::chrono::steady_clock::now(); };
    std::map<uint64_t, Room> rooms_;
    uint64_t lastRoomId_ = 0;
    /// When each room server without a room last asked.
    std::map<std::string, TimePoint> freeServers_;
    SeatListener seatListener_;
};

}  // namespace qv::backend
