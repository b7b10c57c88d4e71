#include "net/mqtt/mqtt_client.h"

#include <gmock/gmock.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <sstream>

#include "backend/chat_broker.h"
#include "net/mqtt/chat_topics.h"

namespace qv {
namespace {

using namespace std::chrono_literals;

/// Long enough for a loaded machine; a passing test never waits it out.
constexpr auto kPatience = 60s;

/// A client of the broker, and what it has told of its connection: "up", "down", or "heard" for a message. It speaks
/// to the broker itself, not through the backend's gate in front of it, so that a test may put something else at the
/// broker's port while the broker is down.
class MqttClientTest : public testing::Test {
protected:
    MqttClientTest() {
        client.Subscribe(ChatTopics::Inbox("alice"));
        client.Connect({.host = "127.0.0.1",
                        .port = broker.BrokerPort(),
                        .user = "alice",
                        .clientId = "alice-1",
                        .password = broker.AddUser("alice", "alice-1")});
    }

    bool Until(const std::function<bool()>& done) {
        const auto until = std::chrono::steady_clock::now() + kPatience;
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            for (const MqttClient::Event& event : client.Wait(10ms)) {
                if (const auto* message = std::get_if<MqttClient::Message>(&event))
                    payloads.push_back(message->payload);
                told.push_back(std::holds_alternative<MqttClient::Online>(event)    ? "up"
                               : std::holds_alternative<MqttClient::Offline>(event) ? "down"
                                                                                    : "heard");
            }
        }
        return true;
    }

    /// Everything sent to the client before it has arrived once it hears this from itself.
    bool Fence() {
        const size_t heard = std::ranges::count(told, "heard");
        client.Publish(ChatTopics::ToUser("alice", "alice", "chat"), "{}");
        return Until([&] { return size_t(std::ranges::count(told, "heard")) > heard; });
    }

    backend::ChatBroker broker;
    MqttClient client;
    std::vector<std::string> told;
    /// What the messages heard carried, in order.
    std::vector<std::string> payloads;
};

TEST_F(MqttClientTest, TellsOfEachConnectionOnceEvenWhenASubscriptionIsAddedWhileItIsUp) {
    ASSERT_TRUE(Until([&] { return !told.empty(); }));
    // Added once the connection is up: confirmed without another word of the connection, and online again only then.
    client.Subscribe(ChatTopics::Room("7"));
    ASSERT_TRUE(Until([&] { return client.IsOnline(); }));
    ASSERT_TRUE(Fence());
    EXPECT_THAT(told, testing::ElementsAre("up", "heard"));

    broker.Kill();
    ASSERT_TRUE(Until([&] { return told.back() == "down"; }));
    broker.Restart();
    ASSERT_TRUE(Until([&] { return told.back() == "up"; }));
    ASSERT_TRUE(Fence());
    // A message whose receipt the killed broker never saw may come again: it is delivered at least once.
    std::vector<std::string> connection;
    std::ranges::copy_if(told, std::back_inserter(connection), [](const std::string& word) { return word != "heard"; });
    EXPECT_THAT(connection, testing::ElementsAre("up", "down", "up"));
    EXPECT_EQ(told.back(), "heard");
}

TEST_F(MqttClientTest, ASignOutIsCleanSoTheBrokerNeverPublishesTheWill) {
    ASSERT_TRUE(Until([&] { return client.IsOnline(); }));
    {
        MqttClient bob;
        bob.Connect({.host = "127.0.0.1",
                     .port = broker.Port(),
                     .user = "bob",
                     .clientId = "bob-1",
                     .password = broker.AddUser("bob", "bob-1"),
                     .willTopic = ChatTopics::ToUser("alice", "bob", "chat"),
                     .willPayload = "lost"});
        const auto until = std::chrono::steady_clock::now() + kPatience;
        while (!bob.IsOnline() && std::chrono::steady_clock::now() < until) bob.Wait(10ms);
        ASSERT_TRUE(bob.IsOnline());
        bob.Disconnect();
    }
    // Bob's connection has ended before alice speaks, so the broker has dealt with its end by the time she hears
    // herself: a connection that closed without saying goodbye would have left the will before her words.
    client.Publish(ChatTopics::ToUser("alice", "alice", "chat"), "fence");
    ASSERT_TRUE(Until([&] { return !payloads.empty() && payloads.back() == "fence"; }));
    EXPECT_THAT(payloads, testing::ElementsAre("fence"));
}

/// A loopback port that takes no connection and refuses none, as a host behind a link that has gone down: its one
/// place in the queue of connections is taken, so the system drops every other attempt's first packet.
class BlackHole {
public:
    explicit BlackHole(int port) {
        sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(uint16_t(port))};
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const int yes = 1;
        setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        auto* named = reinterpret_cast<sockaddr*>(&address);
        bound_ = bind(listener_, named, sizeof address) == 0 && listen(listener_, 0) == 0 &&
                 connect(filler_, named, sizeof address) == 0;
        socklen_t size = sizeof address;
        getsockname(filler_, named, &size);
        fillerPort_ = ntohs(address.sin_port);
        port_ = port;
    }
    ~BlackHole() {
        close(filler_);
        close(listener_);
    }

    bool Bound() const { return bound_; }

    /// Someone else is trying to connect, and hears nothing.
    bool Dialled() const {
        std::ifstream table("/proc/net/tcp");
        std::string line;
        std::getline(table, line);
        while (std::getline(table, line)) {
            std::istringstream fields(line);
            std::string slot, local, remote, state;
            fields >> slot >> local >> remote >> state;
            const auto portOf = [](const std::string& end) {
                return std::stoi(end.substr(end.find(':') + 1), nullptr, 16);
            };
            constexpr const char* kSynSent = "02";
            if (state == kSynSent && portOf(remote) == port_ && portOf(local) != fillerPort_) return true;
        }
        return false;
    }

private:
    int listener_ = socket(AF_INET, SOCK_STREAM, 0);
    int filler_ = socket(AF_INET, SOCK_STREAM, 0);
    int port_ = 0, fillerPort_ = 0;
    bool bound_ = false;
};

TEST_F(MqttClientTest, EndsAtOnceWhileItTriesABrokerThatDoesNotAnswer) {
    ASSERT_TRUE(Until([&] { return client.IsOnline(); }));
    broker.Kill();
    ASSERT_TRUE(Until([&] { return told.back() == "down"; }));
    BlackHole hole(broker.BrokerPort());
    ASSERT_TRUE(hole.Bound());
    ASSERT_TRUE(Until([&] { return hole.Dialled(); }));
    // The system tries a connection for about two minutes before it gives up.
    auto ended = std::async(std::launch::async, [&] { client.Disconnect(); });
    EXPECT_EQ(ended.wait_for(kPatience / 2), std::future_status::ready);
}

}  // namespace
}  // namespace qv
