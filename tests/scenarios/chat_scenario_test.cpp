#include <gmock/gmock.h>

#include <thread>

#include "net/mqtt/chat_topics.h"
#include "net/mqtt/mqtt_client.h"
#include "scenarios/scenario_fixture.h"

namespace qv {
namespace {

using namespace std::chrono_literals;

/// Long enough for a loaded machine; a passing test never waits it out.
constexpr auto kPatience = 90s;

class ChatScenario : public test::RoomScenario {
protected:
    ChatScenario() : RoomScenario({.chat = true}) {}

    /// Waits until the process has logged `text` `times` times.
    static bool WaitForLog(const test::Process& process, std::string_view text, size_t times = 1) {
        const auto until = std::chrono::steady_clock::now() + kPatience;
        while (std::chrono::steady_clock::now() < until) {
            const std::string log = process.Errors();
            size_t count = 0;
            for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++count;
            if (count >= times) return true;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }

    /// Another user, who talks to the players straight through the broker.
    void Connect(MqttClient& client, const std::string& user) {
        client.Connect({.host = "127.0.0.1",
                        .port = backend.chat->Port(),
                        .user = user,
                        .clientId = user,
                        .password = backend.chat->AddUser(user)});
    }
};

TEST_F(ChatScenario, PlayersInARoomHearTheChatAndGetItBackAfterTheBrokerFails) {
    OpenRoom("", "print('in the game')");
    test::Process server = Server();
    test::Process ann = Client("ann");
    test::Process bob = Client("bob");
    ASSERT_TRUE(ann.WaitForOutput("in the game")) << ann.Errors() << server.Errors();
    ASSERT_TRUE(bob.WaitForOutput("in the game")) << bob.Errors();
    ASSERT_TRUE(WaitForLog(ann, "[IM] chat is up")) << ann.Errors();
    ASSERT_TRUE(WaitForLog(bob, "[IM] chat is up")) << bob.Errors();

    MqttClient carol;
    Connect(carol, "carol");
    const std::string room = std::to_string(roomId);
    carol.Publish(ChatTopics::InRoom(room, "carol"), R"({"content": "hello, room"})");
    carol.Publish(ChatTopics::ToUser("ann", "carol", "chat"), R"({"content": "hello, ann", "type": 1})");
    ASSERT_TRUE(WaitForLog(ann, "[IM] message from carol in room " + room)) << ann.Errors();
    ASSERT_TRUE(WaitForLog(bob, "[IM] message from carol in room " + room)) << bob.Errors();
    ASSERT_TRUE(WaitForLog(ann, "[IM] message from carol\n")) << ann.Errors();

    backend.chat->Kill();
    EXPECT_TRUE(WaitForLog(ann, "[IM] chat lost")) << ann.Errors();
    EXPECT_TRUE(WaitForLog(bob, "[IM] chat lost")) << bob.Errors();
    backend.chat->Restart();
    ASSERT_TRUE(WaitForLog(ann, "[IM] chat is up", 2)) << ann.Errors();
    ASSERT_TRUE(WaitForLog(bob, "[IM] chat is up", 2)) << bob.Errors();
    carol.Publish(ChatTopics::ToUser("bob", "carol", "chat"), R"({"content": "still there?", "type": 1})");
    EXPECT_TRUE(WaitForLog(bob, "[IM] message from carol\n")) << bob.Errors();
    EXPECT_THAT(bob.Errors(), ::testing::Not(::testing::HasSubstr("IMToken :"))) << "no password in the log";
}

}  // namespace
}  // namespace qv
