/*
 * Keeps the rooms from opening to close and answers the room servers that run them. `Open` gives a
 * room to a free server or leaves its address empty until a server asks through `AssignRoom`;
 * "match/connectVerify" then marks it open, `TakeSeat` and `AdmitEntry` bring players in, and
 * heartbeats deliver the orders that `Close` and `Kick` leave in the room. One recursive mutex
 * guards it all, so members can call each other while holding it; the private helpers expect it to
 * be held. The seat listener is called under it too.
 */
#include "backend/room_manager.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "backend/accounts.h"
#include "backend/caller_proof.h"
#include "core/helpers/secrets.h"
#include "net/room/seat_sign.h"

namespace qv::backend {
namespace {

using namespace proto;

/// A room server without a room asks every second; one that has been silent for this long is gone.
constexpr std::chrono::seconds kFreeServerTimeout{5};
constexpr uint32_t kRoomAssigned = 1;

void Leave(Room& room, const P2M_PlayerLeaveRoom& report) {
    // A player who has matched again holds a new signature, which the report of the old visit must not cancel.
    const auto seat = room.seats.find(report.Account);
    if (seat != room.seats.end() && (seat->second.sign == report.sign || seat->second.sign.empty())) {
        room.seats.erase(seat);
    }
}

// The server closes the room of its own accord here, so `closeOrdered` stays false and heartbeats
// do not order it.
void StartClosing(Room& room, const P2M_StartCloseBattleRoom&) {
    room.state = Room::State::Closing;
}

M2P_Resp_Common Acknowledge(bool knownRoom) {
    return {.code = static_cast<int32_t>(knownRoom ? RESP::EC_OK : RESP::EC_NOT_FOUND_ROOM)};
}

}  // namespace

// A report about a known room counts as a sign of life even if it changes nothing. Where it names
// an account, the seat is looked up before and after `apply`, so a leave report with an outdated
// sign, which `Leave` ignores, does not reach the listener.
template <class Report>
void RoomManager::OnReport(const char* route, void (*apply)(Room&, const Report&)) {
    OnRoomServerRecord<Report>(server_, route, roomServerKey_, [this, apply](const Report& report) {
        const Lock lock(mutex_);
        const auto room = rooms_.find(report.RoomId);
        if (room != rooms_.end()) {
            Heard(report.RoomId);
            if constexpr (requires { report.Account; }) {
                const bool seated = room->second.seats.contains(report.Account);
                apply(room->second, report);
                if (seated != room->second.seats.contains(report.Account) && seatListener_) {
                    seatListener_(room->first, report.Account, !seated);
                }
            } else {
                apply(room->second, report);
            }
        }
        return Acknowledge(room != rooms_.end());
    });
}

RoomManager::RoomManager(Server& server, const Accounts& accounts, std::string seatKey,
                         const std::string& roomServerKey, std::chrono::milliseconds silenceLimit)
    : server_(server),
      accounts_(accounts),
      seatKey_(std::move(seatKey)),
      roomServerKey_(roomServerKey),
      silenceLimit_(silenceLimit) {
    OnRoomServerRecord<P2M_ReqRoomInfo>(server, "match/roomInfo", roomServerKey_, [this](const auto& asked) {
        const Lock lock(mutex_);
        return AssignRoom(asked.PsAddr);
    });
    OnRoomServerRecord<P2M_ConnectVerify>(server, "match/connectVerify", roomServerKey_, [this](const auto& report) {
        const Lock lock(mutex_);
        if (const auto room = rooms_.find(report.roomId); room != rooms_.end()) {
            Heard(report.roomId);
            // `max` relies on the order Opening, Open, Closing: a late confirmation cannot reopen
            // a room that is closing.
            room->second.state = std::max(room->second.state, Room::State::Open);
        }
        return report;
    });
    OnRoomServerRecord<P2M_Req_HeatBeat>(server, "match/heatbeat", roomServerKey_, [this](const auto& beat) {
        const Lock lock(mutex_);
        return AnswerHeartbeat(beat.roomId);
    });
    OnRoomServerRecord<P2M_PlayerEnterRoom>(server, "match/enterRoom", roomServerKey_, [this](const auto& report) {
        const Lock lock(mutex_);
        return M2P_Resp_Common{.code = static_cast<int32_t>(AdmitEntry(report))};
    });
    server.On("match/roomServerEnded", [this](const Request& request) {
        if (!ShowsKey(request, roomServerKey_)) return Reply{Reply::kForbidden};
        const std::string address = request.Param("address");
        // An empty address marks the rooms that still wait for a server, and `DropServer` would
        // remove them all.
        if (address.empty()) return Reply{Reply::kBadRequest, "no address"};
        return Reply::Json(nlohmann::json{{"closed", DropServer(address)}}.dump());
    });
    OnReport("match/leaveRoom", Leave);
    OnReport("match/startCloseRoom", StartClosing);
    OnRoomServerRecord<P2M_CloseBattleRoom>(server, "match/closeRoom", roomServerKey_, [this](const auto& report) {
        const Lock lock(mutex_);
        const auto room = rooms_.find(report.RoomId);
        if (room == rooms_.end()) return Acknowledge(false);
        NoteClosed(room->second);
        rooms_.erase(room);
        return Acknowledge(true);
    });
}

void RoomManager::SetSeatListener(SeatListener listener) {
    const Lock lock(mutex_);
    seatListener_ = std::move(listener);
}

RoomManager::Access RoomManager::Rooms() {
    Access rooms{mutex_, rooms_};
    DropLapsedSeats();
    return rooms;
}

std::string RoomManager::TakeSeat(Room& room, const std::string& account) {
    const Lock lock(mutex_);
    // A second match replaces the old seat whole: `entered` is false again and the time to enter
    // starts anew.
    Seat& seat = room.seats[account];
    seat = {.sign = SeatSign::Make(seatKey_, account, room.id), .taken = now_()};
    if (seatListener_) seatListener_(room.id, account, true);
    return seat.sign;
}

// Runs only when `Rooms`, `Find` or `AdmitEntry` calls it; no timer does. A seat taken at 0 s
// still stands at 120 s and goes just after, while an entered one stays. The listener is called in
// the midst of the erasing, so it must not change the seats.
void RoomManager::DropLapsedSeats() {
    const TimePoint now = now_();
    for (auto& [id, room] : rooms_) {
        std::erase_if(room.seats, [&](const auto& each) {
            const auto& [account, seat] = each;
            const bool lapsed = !seat.entered && now - seat.taken > kSeatLapse;
            if (lapsed && seatListener_) seatListener_(id, account, false);
            return lapsed;
        });
    }
}

// Reads the seats, so callers run it before the room is erased.
void RoomManager::NoteClosed(const Room& room) const {
    if (!seatListener_) return;
    for (const auto& [account, seat] : room.seats) seatListener_(room.id, account, false);
}

uint64_t RoomManager::Open(const MapEntry& map) {
    const Lock lock(mutex_);
    const uint64_t id = ++lastRoomId_;
    // A free server asks every second, so one that has a room now is heard from now on.
    rooms_[id] = {.id = id, .map = map, .address = FindFreeServer(), .lastHeard = now_()};
    // Otherwise the next `Open` could give this server a second room.
    freeServers_.erase(rooms_[id].address);
    return id;
}

// Only marks the room, which stays in the map; the order goes out with the next heartbeat of its
// server.
void RoomManager::Close(uint64_t roomId) {
    const Lock lock(mutex_);
    if (const auto room = rooms_.find(roomId); room != rooms_.end()) {
        room->second.state = Room::State::Closing;
        room->second.closeOrdered = true;
    }
}

size_t RoomManager::DropServer(const std::string& address) {
    const Lock lock(mutex_);
    freeServers_.erase(address);
    return std::erase_if(rooms_, [&](const auto& each) {
        const bool ran = each.second.address == address;
        if (ran) NoteClosed(each.second);
        return ran;
    });
}

// Queues the order with the sign held now; the seat itself stays until the server reports the
// leave. An account without a seat is passed over.
void RoomManager::Kick(uint64_t roomId, const std::string& account, KickType why) {
    const Lock lock(mutex_);
    const auto room = rooms_.find(roomId);
    if (room != rooms_.end() && room->second.seats.contains(account)) {
        room->second.kicks.push_back({account, room->second.seats[account].sign, why});
    }
}

std::optional<Room> RoomManager::Find(uint64_t roomId) {
    const Lock lock(mutex_);
    DropLapsedSeats();
    const auto room = rooms_.find(roomId);
    return room == rooms_.end() ? std::nullopt : std::optional(room->second);
}

bool RoomManager::HasFreeServer() const {
    const Lock lock(mutex_);
    return !FindFreeServer().empty();
}

// With the default limit, a room heard from exactly 10 s ago still answers. A copy from `Find` is
// judged by the `lastHeard` it was copied with.
bool RoomManager::IsAnswering(const Room& room) const {
    const Lock lock(mutex_);
    return room.address.empty() || now_() - room.lastHeard <= silenceLimit_;
}

bool RoomManager::IsAnswering(uint64_t roomId) const {
    const Lock lock(mutex_);
    const auto room = rooms_.find(roomId);
    return room != rooms_.end() && IsAnswering(room->second);
}

void RoomManager::SetClock(Clock clock) {
    const Lock lock(mutex_);
    now_ = std::move(clock);
}

void RoomManager::Heard(uint64_t roomId) {
    if (const auto room = rooms_.find(roomId); room != rooms_.end() && !room->second.address.empty()) {
        room->second.lastHeard = now_();
    }
}

// Goes by address order, not by waiting time, and passes over servers that last asked 5 s ago or
// longer. Their entries stay in the map.
std::string RoomManager::FindFreeServer() const {
    for (const auto& [address, lastAsked] : freeServers_) {
        if (now_() - lastAsked < kFreeServerTimeout) {
            return address;
        }
    }
    return {};
}

M2P_RespRoomInfo RoomManager::AssignRoom(const std::string& address) {
    // An empty address would match a room that waits for a server, and that room would count as
    // assigned.
    if (address.empty()) {
        return {};
    }
    // A server never asks again once it runs a room, so this is a new process and the old room died with the old one.
    std::erase_if(rooms_, [&](const auto& each) {
        // A room still opening is kept: `Open` may have given it to this server, which learns of
        // it only by asking again.
        const bool ended = each.second.address == address && each.second.state != Room::State::Opening;
        if (ended) NoteClosed(each.second);
        return ended;
    });
    const auto roomAt = [this](std::string_view where) {
        return std::ranges::find_if(rooms_, [where](const auto& each) { return each.second.address == where; });
    };
    // A room already tied to this server goes first, then the waiting one with the lowest id: of 4
    // and 6, room 4.
    const auto found = roomAt(address) != rooms_.end() ? roomAt(address) : roomAt("");
    if (found == rooms_.end()) {
        freeServers_[address] = now_();
        return {};
    }
    Room& room = found->second;
    room.address = address;
    // Its heartbeat starts now.
    room.lastHeard = now_();
    freeServers_.erase(address);

    M2P_RespRoomInfo answer{.Result = kRoomAssigned, .gateServerAddr = server_.Url()};
    answer.gameGuid = static_cast<int64_t>(room.map.gameId);
    room.Describe(answer, server_.Url());
    return answer;
}

// Lapsed seats go first, so a player who comes too late gets `EC_FAILED`. The checks run from room
// to account, seat and token, and the code tells the first that failed.
RESP RoomManager::AdmitEntry(const P2M_PlayerEnterRoom& report) {
    DropLapsedSeats();
    const auto room = rooms_.find(report.RoomId);
    if (room == rooms_.end()) return RESP::EC_NOT_FOUND_ROOM;
    Heard(report.RoomId);
    const std::string token = report.PublicParam ? report.PublicParam->token : std::string();
    if (!accounts_.Find(report.Account)) return RESP::EC_ERROR_ACCOUNT;
    const auto seat = room->second.seats.find(report.Account);
    if (seat == room->second.seats.end()) return RESP::EC_FAILED;
    // The token crosses the room's connection in the clear, so a client shows its seat's sign there, which is good for
    // this visit alone. Clients from before that show the token of their sign-in, which must still be good.
    const bool seatsSign = IsSameSecret(token, seat->second.sign);
    if (!seatsSign && !accounts_.HoldsToken(report.Account, token)) return RESP::EC_ERROR_TOKEN;
    seat->second.entered = true;
    return RESP::EC_OK;
}

M2P_Resp_HeatBeat RoomManager::AnswerHeartbeat(uint64_t roomId) {
    using Order = M2P_Resp_HeatBeat::RespType;
    const auto room = rooms_.find(roomId);
    Heard(roomId);
    // A room no longer known gets the close order too, so a server whose room was dropped here is
    // told to end it.
    if (room == rooms_.end() || room->second.closeOrdered) {
        return {.code = Order::OfficialClose};
    }
    // Taking the list out of the room sends each kick once. An ordered close has returned above,
    // so it goes out without them.
    auto kicks = std::exchange(room->second.kicks, {});
    return {.code = kicks.empty() ? Order::Common : Order::KickPlayer, .kickInfo = std::move(kicks)};
}

}  // namespace qv::backend
