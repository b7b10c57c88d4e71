#include "net/mqtt/mqtt_client.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <iterator>

#include "backend/chat_broker.h"
#include "net/mqtt/chat_topics.h"

namespace qv {
namespace {

using namespace std::chrono_literals;

/// Long enough for a loaded machine; a passing test never waits it out.
constexpr auto kPatience = 60s;

/// A client of the broker, and what it has told of its connection: "up", "down", or "heard" for a message.
class MqttClientTest : public testing::Test {
protected:
    MqttClientTest() {
        client.Subscribe(ChatTopics::Inbox("alice"));
        client.Connect({.host = "127.0.0.1",
                        .port = broker.Port(),
                        .user = "alice",
                        .clientId = "alice-1",
                        .password = broker.AddUser("alice")});
    }

    bool Until(const std::function<bool()>& done) {
        const auto until = std::chrono::steady_clock::now() + kPatience;
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            for (const MqttClient::Event& event : client.Wait(10ms)) {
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

}  // namespace
}  // namespace qv
