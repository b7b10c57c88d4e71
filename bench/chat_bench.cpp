// Chat through a real broker on loopback: the time a room message takes from one client to another, and how many
// messages a second one broker passes among twenty clients without losing any. Each client is matched into the room
// first, as a player is, since only a room's players may read and speak in its chat.

#include <fmt/format.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "backend/backend.h"
#include "measure.h"
#include "net/protocol/proto_tool.h"
#include "online/social/friends_state.h"
#include "online/social/im_manager.h"

namespace {

using namespace qv;
using Clock = std::chrono::steady_clock;

constexpr int kRoundTrips = 1000;
constexpr int kClients = 20;
constexpr int kMessagesEach = 250;
/// For each step that waits on the broker: long enough for a machine that a parallel build keeps busy, where twenty
/// clients' deliveries take far longer than on an idle one. A run that measures never waits it out.
constexpr auto kPatience = std::chrono::seconds(900);

/// The backend's answer to a post, as a room server or a client gets it; empty if none came.
std::string Post(const backend::Backend& backend, const std::string& path, std::string_view body = {}) {
    httplib::Client client(backend.Url().substr(0, backend.Url().size() - 1));
    const httplib::Result answer = client.Post("/" + path, std::string(body), "application/octet-stream");
    return answer && answer->status == 200 ? answer->body : std::string();
}

/// A room of a published map, given to a room server, which its clients join as players do.
struct Room {
    explicit Room(backend::Backend& backend) : backend(backend) {
        const backend::MapEntry map =
            backend.Publish({.mapId = 1, .name = "Chat", .maxPlayers = kClients + 2}, AsBytes(std::string_view("map")));
        id = std::to_string(backend.rooms.Open(map));
        // As its room server does, with the key that the backend gives room servers alone.
        Post(backend, "match/roomInfo?key=" + backend.roomServerKey,
             AsText(ProtoTool::GetPacket(proto::P2M_ReqRoomInfo{"127.0.0.1:1"})));
    }

    /// Matches the account into the room, which seats it there, and waits until the broker lets it read the chat.
    bool Seat(const std::string& account) const {
        backend.accounts.Add({.account = account, .token = account + "-token"});
        const std::string answer =
            Post(backend, fmt::format("match/join?account={0}&token={0}-token&mapId=1&roomId={1}", account, id));
        if (std::to_string(ProtoTool::GetStruct<proto::Match2C_RespMatch>(AsBytes(answer)).roomId) != id) return false;
        const auto until = Clock::now() + kPatience;
        while (!backend.chat->IsSettled()) {
            if (Clock::now() > until) return false;
            std::this_thread::yield();
        }
        return true;
    }

    backend::Backend& backend;
    std::string id;
};

struct Client {
    Client(backend::Backend& backend, const Room& room, const std::string& id) {
        seated = room.Seat(id);
        subscription = im.messageReceived.Connect([this](const ChatMessage&) { ++heard; });
        im.Connect("127.0.0.1", backend.chat->Port(), id, id, backend.chat->AddUser(id, id));
        im.JoinRoomChat(room.id);
    }
    bool seated = false;
    FriendsState state;
    IMManager im{state};
    int heard = 0;
    Subscription subscription;
};

/// Hands each client what its network thread took in until `done`. Between rounds the loop gives the processor to the
/// broker and the clients' threads, which need it more: a trip of two clients is timed, so it only yields; twenty
/// clients' deliveries are counted, so it sleeps a little.
bool Pump(std::vector<std::unique_ptr<Client>>& clients, const std::function<bool()>& done) {
    const auto until = Clock::now() + kPatience;
    while (Clock::now() < until) {
        for (auto& client : clients) client->im.Update();
        if (done()) return true;
        if (clients.size() > 2) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        } else {
            std::this_thread::yield();
        }
    }
    return false;
}

/// Says on the error stream what kept the bench from measuring, and gives the figure of nothing measured.
double Failed(const char* why) {
    std::fprintf(stderr, "chat_bench: %s\n", why);
    return -1;
}

/// Milliseconds of the median trip of a room message from the first client to the second.
double RoundTrip(backend::Backend& backend, const Room& room) {
    std::vector<std::unique_ptr<Client>> clients;
    for (const char* id : {"rtt-a", "rtt-b"}) clients.push_back(std::make_unique<Client>(backend, room, id));
    if (!clients[0]->seated || !clients[1]->seated) return Failed("a client was not seated in the room");
    if (!Pump(clients, [&] { return clients[0]->im.IsOnline() && clients[1]->im.IsOnline(); })) {
        return Failed("a client did not come online");
    }
    std::vector<double> trips;
    for (int trip = 0; trip < kRoundTrips; ++trip) {
        const int before = clients[1]->heard;
        const auto start = Clock::now();
        clients[0]->im.ChatRoomRequest("ping");
        if (!Pump(clients, [&] { return clients[1]->heard > before; })) return Failed("a ping never came");
        trips.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::nth_element(trips.begin(), trips.begin() + kRoundTrips / 2, trips.end());
    return trips[kRoundTrips / 2];
}

/// Messages a second delivered, every client saying its share in the room and hearing all the others'; -1 if any
/// was lost.
double Throughput(backend::Backend& backend, const Room& room) {
    std::vector<std::unique_ptr<Client>> clients;
    for (int index = 0; index < kClients; ++index) {
        clients.push_back(std::make_unique<Client>(backend, room, "many-" + std::to_string(index)));
        if (!clients.back()->seated) return Failed("one of the twenty was not seated in the room");
    }
    const auto allOnline = [&] {
        return std::all_of(clients.begin(), clients.end(), [](const auto& client) { return client->im.IsOnline(); });
    };
    if (!Pump(clients, allOnline)) return Failed("one of the twenty did not come online");
    const auto start = Clock::now();
    for (int message = 0; message < kMessagesEach; ++message) {
        for (auto& client : clients) client->im.ChatRoomRequest("x");
    }
    constexpr int kEach = kMessagesEach * (kClients - 1);
    const bool all = Pump(clients, [&] {
        return std::all_of(clients.begin(), clients.end(), [](const auto& client) { return client->heard >= kEach; });
    });
    if (!all) return Failed("a message among the twenty was lost");
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return double(kEach) * kClients / seconds;
}

}  // namespace

int main() {
    backend::Backend backend({.chat = true});
    const Room room(backend);
    const double trip = RoundTrip(backend, room);
    const double messages = trip < 0 ? -1 : Throughput(backend, room);
    // A figure that was not measured is never printed: the run fails instead.
    if (trip < 0 || messages < 0) {
        std::fputs("chat_bench: nothing was measured\n", stderr);
        return 1;
    }
    bench::PrintFigure("chat_rtt_ms", trip);
    bench::PrintFigure("chat_msgs_s", messages);
    return 0;
}
