// Chat through a real broker on loopback: the time a room message takes from one client to another, and how many
// messages a second one broker passes among twenty clients without losing any.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "backend/backend.h"
#include "measure.h"
#include "online/social/friends_state.h"
#include "online/social/im_manager.h"

namespace {

using namespace qv;
using Clock = std::chrono::steady_clock;

constexpr int kRoundTrips = 1000;
constexpr int kClients = 20;
constexpr int kMessagesEach = 1000;
constexpr auto kPatience = std::chrono::seconds(120);

struct Client {
    Client(backend::Backend& backend, const std::string& id) {
        subscription = im.messageReceived.Connect([this](const ChatMessage&) { ++heard; });
        im.Connect("127.0.0.1", backend.chat->Port(), id, id, backend.chat->AddUser(id));
        im.JoinRoomChat("1");
    }
    FriendsState state;
    IMManager im{state};
    int heard = 0;
    Subscription subscription;
};

bool Pump(std::vector<std::unique_ptr<Client>>& clients, const std::function<bool()>& done) {
    const auto until = Clock::now() + kPatience;
    while (Clock::now() < until) {
        for (auto& client : clients) client->im.Update();
        if (done()) return true;
    }
    return false;
}

/// Milliseconds of the median trip of a room message from the first client to the second.
double RoundTrip(backend::Backend& backend) {
    std::vector<std::unique_ptr<Client>> clients;
    for (const char* id : {"rtt-a", "rtt-b"}) clients.push_back(std::make_unique<Client>(backend, id));
    if (!Pump(clients, [&] { return clients[0]->im.IsOnline() && clients[1]->im.IsOnline(); })) return -1;
    std::vector<double> trips;
    for (int trip = 0; trip < kRoundTrips; ++trip) {
        const int before = clients[1]->heard;
        const auto start = Clock::now();
        clients[0]->im.ChatRoomRequest("ping");
        if (!Pump(clients, [&] { return clients[1]->heard > before; })) return -1;
        trips.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::nth_element(trips.begin(), trips.begin() + kRoundTrips / 2, trips.end());
    return trips[kRoundTrips / 2];
}

/// Messages a second delivered, every client saying its share in the room and hearing all the others'; -1 if any
/// was lost.
double Throughput(backend::Backend& backend) {
    std::vector<std::unique_ptr<Client>> clients;
    for (int index = 0; index < kClients; ++index) {
        clients.push_back(std::make_unique<Client>(backend, "many-" + std::to_string(index)));
    }
    const auto allOnline = [&] {
        return std::all_of(clients.begin(), clients.end(), [](const auto& client) { return client->im.IsOnline(); });
    };
    if (!Pump(clients, allOnline)) return -1;
    const auto start = Clock::now();
    for (int message = 0; message < kMessagesEach; ++message) {
        for (auto& client : clients) client->im.ChatRoomRequest("x");
    }
    constexpr int kEach = kMessagesEach * (kClients - 1);
    const bool all = Pump(clients, [&] {
        return std::all_of(clients.begin(), clients.end(), [](const auto& client) { return client->heard >= kEach; });
    });
    if (!all) return -1;
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return double(kEach) * kClients / seconds;
}

}  // namespace

int main() {
    backend::Backend backend({.chat = true});
    bench::PrintFigure("chat_rtt_ms", RoundTrip(backend));
    bench::PrintFigure("chat_msgs_s", Throughput(backend));
    return 0;
}
