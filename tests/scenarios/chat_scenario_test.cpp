#include <gmock/gmock.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <nlohmann/json.hpp>

#include <signal.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <thread>

#include "backend/chat_broker.h"
#include "engine/audio/clip.h"
#include "engine/audio/wav.h"
#include "engine/base/text.h"
#include "engine/io/files.h"
#include "engine/io/folders.h"
#include "engine/math/scalar.h"
#include "net/mqtt/chat_topics.h"
#include "net/mqtt/mqtt_client.h"
#include "scenarios/scenario_fixture.h"
#include "scenarios/screen_reads.h"
#include "support/frames.h"
#include "support/temp_folder.h"
#include "support/test_certificate.h"
#include "tools/backend/fetch.h"

namespace qv {
namespace {

using namespace std::chrono_literals;

/// Long enough for a loaded machine; a passing test never waits it out.
constexpr auto kPatience = 90s;

class ChatScenario : public test::RoomScenario {
protected:
    explicit ChatScenario(const backend::Options& options = {.chat = true}) : RoomScenario(options) {}

    /// Waits until the process has logged `text` `times` times.
    static bool WaitForLog(const test::Process& process, std::string_view text, size_t times = 1) {
        const auto until = std::chrono::steady_clock::now() + kPatience;
        while (std::chrono::steady_clock::now() < until) {
            if (test::TimesLogged(process, text) >= times) return true;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }

    /// What that part of the client's screen shows now: its texts joined by " | "; empty while there is no such part.
    static std::string Shown(test::Process& client, const std::string& path) {
        return test::ReadScreen(client, path, kPatience);
    }

    /// Whether that part of the client's screen comes to show no text at all in time.
    static bool ShowsNothing(test::Process& client, const std::string& path) {
        const auto until = std::chrono::steady_clock::now() + kPatience;
        while (std::chrono::steady_clock::now() < until) {
            if (Shown(client, path).empty()) return true;
            std::this_thread::sleep_for(100ms);
        }
        return false;
    }

    /// Whether that part of the client's screen comes to show `text` in time.
    static bool Shows(test::Process& client, const std::string& path, const std::string& text) {
        const auto until = std::chrono::steady_clock::now() + kPatience;
        while (std::chrono::steady_clock::now() < until) {
            if (Shown(client, path).find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(100ms);
        }
        return false;
    }

    /// Whether the raw client came up with its subscriptions in time.
    static bool WaitForOnline(MqttClient& client) {
        const auto until = std::chrono::steady_clock::now() + kPatience;
        while (std::chrono::steady_clock::now() < until) {
            for (const MqttClient::Event& event : client.Wait(100ms)) {
                if (std::holds_alternative<MqttClient::Online>(event)) return true;
            }
        }
        return false;
    }

    /// Whether the raw client heard a publication that holds `text` in time.
    static bool Heard(MqttClient& client, std::string_view text) {
        const auto until = std::chrono::steady_clock::now() + kPatience;
        while (std::chrono::steady_clock::now() < until) {
            for (const MqttClient::Event& event : client.Wait(100ms)) {
                const auto* message = std::get_if<MqttClient::Message>(&event);
                if (message && message->payload.find(text) != std::string::npos) return true;
            }
        }
        return false;
    }

    /// Another user, seated in the room as a match would seat them, who talks to the players straight through the
    /// broker.
    void Connect(MqttClient& client, const std::string& user) {
        backend.chat->Seat(std::to_string(roomId), user);
        client.Connect({.host = "127.0.0.1",
                        .port = backend.chat->Port(),
                        .user = user,
                        .clientId = user,
                        .password = backend.chat->AddUser(user, user)});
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
    // A player joins the room's chat once its own player has started, which a busy machine may bring after the chat
    // came up; until the broker has the subscription, what is said in the room passes that player by. So carol asks
    // until both have heard her; the broker keeps the order of what one sender says.
    const std::string inRoom = "[IM] message from carol in room " + room;
    for (const auto until = std::chrono::steady_clock::now() + kPatience;
         (test::TimesLogged(ann, inRoom) == 0 || test::TimesLogged(bob, inRoom) == 0) &&
         std::chrono::steady_clock::now() < until;
         std::this_thread::sleep_for(500ms)) {
        carol.Publish(ChatTopics::InRoom(room, "carol"), R"({"content": "anyone here?"})");
    }
    const size_t annHeard = test::TimesLogged(ann, inRoom), bobHeard = test::TimesLogged(bob, inRoom);
    ASSERT_GT(annHeard, 0u) << ann.Errors();
    ASSERT_GT(bobHeard, 0u) << bob.Errors();
    carol.Publish(ChatTopics::InRoom(room, "carol"), R"({"content": "hello, room"})");
    carol.Publish(ChatTopics::ToUser("ann", "carol", "chat"), R"({"content": "hello, ann", "type": 1})");
    ASSERT_TRUE(WaitForLog(ann, inRoom, annHeard + 1)) << ann.Errors();
    ASSERT_TRUE(WaitForLog(bob, inRoom, bobHeard + 1)) << bob.Errors();
    ASSERT_TRUE(WaitForLog(ann, "[IM] message from carol\n")) << ann.Errors();
    EXPECT_TRUE(Shows(ann, "ChatPanel/Lines", "carol: hello, room | carol (to you): hello, ann")) << ann.Errors();

    backend.chat->Kill();
    for (test::Process* client : {&ann, &bob}) {
        EXPECT_TRUE(WaitForLog(*client, "[IM] chat lost")) << client->Errors();
        EXPECT_TRUE(Shows(*client, "ChatPanel", "Chat lost, trying again")) << client->Errors();
    }
    backend.chat->Restart();
    ASSERT_TRUE(WaitForLog(ann, "[IM] chat is up", 2)) << ann.Errors();
    ASSERT_TRUE(WaitForLog(bob, "[IM] chat is up", 2)) << bob.Errors();
    EXPECT_TRUE(Shows(bob, "ChatPanel/Lines", "Chat is back")) << bob.Errors();
    EXPECT_THAT(Shown(bob, "ChatPanel"), ::testing::Not(::testing::HasSubstr("Chat lost"))) << "it goes once back";
    carol.Publish(ChatTopics::ToUser("bob", "carol", "chat"), R"({"content": "still there?", "type": 1})");
    EXPECT_TRUE(WaitForLog(bob, "[IM] message from carol\n")) << bob.Errors();
    EXPECT_THAT(bob.Errors(), ::testing::Not(::testing::HasSubstr("IMToken :"))) << "no password in the log";
}

TEST_F(ChatScenario, AGameEnteredFromTheLobbyHasTheChatPanelWithItsFriendsButton) {
    OpenRoom("", "print('in the game')");
    test::Process server = Server();
    test::Process ann({"--headless", "--log", "--config", dataFolder / "config", "--account", "ann", "--lobby"},
                      SignedIn("ann"));
    // The login has the account's name already.
    ASSERT_TRUE(Shows(ann, "LoginPanel", "ann | Type a password | Sign in")) << ann.Errors();
    ann.Type(":click LoginPanel/Body/Enter");
    ASSERT_TRUE(Shows(ann, "LobbyPanel/List", "test")) << ann.Errors();
    ann.Type(":click LobbyPanel/List/Viewport/Content/Row 1");
    ASSERT_TRUE(ann.WaitForOutput("in the game")) << ann.Errors() << server.Errors();
    ASSERT_TRUE(WaitForLog(ann, "the map has loaded")) << ann.Errors();
    ASSERT_TRUE(WaitForLog(ann, "[IM] chat is up")) << ann.Errors();
    EXPECT_TRUE(Shows(ann, "ChatPanel", "Send | Friends")) << ann.Errors();
}

TEST_F(ChatScenario, PlayersChatBefriendAndIgnoreEachOtherThroughTheirPanels) {
    backend.server.KeepRequests();
    OpenRoom("", "print('in the game')");
    test::Process server = Server();
    test::Process ann = Client("ann");
    test::Process bob = Client("bob");
    // The loading page stands over everything until the map has loaded.
    for (test::Process* client : {&ann, &bob}) {
        ASSERT_TRUE(WaitForLog(*client, "[IM] chat is up")) << client->Errors() << server.Errors();
        ASSERT_TRUE(WaitForLog(*client, "the map has loaded")) << client->Errors();
    }
    // A line typed into one player's panel shows on the other's.
    ann.Type(":click ChatPanel/Say/Input");
    ann.Type("hello from ann");
    ASSERT_TRUE(Shows(bob, "ChatPanel/Lines", "ann: hello from ann")) << bob.Errors() << ann.Errors();

    // Ann asks bob by his user code; he accepts on his panel, and each sees the other in the list.
    ann.Type(":click ChatPanel/FriendsButton");
    EXPECT_TRUE(Shows(ann, "FriendsPanel/Said", "Your user code: ann")) << "what others ask her by";
    ann.Type(":click FriendsPanel/Add/Code");
    ann.Type("nobody7");
    EXPECT_TRUE(Shows(ann, "FriendsPanel/Said", "No player has the code nobody7.")) << ann.Errors();
    ann.Type(":click FriendsPanel/Add/Code");
    ann.Type("bob");
    // She is told that the request went, he is told of it, and once he has answered she is told so and his notice
    // goes.
    EXPECT_TRUE(Shows(ann, "FriendsPanel/Said", "Asked bob.")) << ann.Errors();
    ASSERT_TRUE(Shows(bob, "IMAddFriendPopup", "wants to be your friend | Accept | Refuse")) << bob.Errors();
    bob.Type(":click ChatPanel/FriendsButton");
    ASSERT_TRUE(Shows(bob, "FriendsPanel/List/Viewport/Content/Applications", "ann | Accept")) << bob.Errors();
    bob.Type(":click FriendsPanel/List/Viewport/Content/Applications/Row ann/Accept");
    EXPECT_TRUE(Shows(ann, "FriendsPanel/List/Viewport/Content/Friends", "bob | Delete | Ignore")) << ann.Errors();
    ASSERT_TRUE(Shows(bob, "FriendsPanel/List/Viewport/Content/Friends", "ann | Delete | Ignore")) << bob.Errors();
    EXPECT_TRUE(Shows(ann, "FriendsPanel/Said", "accepted: you are friends now.")) << ann.Errors();
    EXPECT_TRUE(ShowsNothing(bob, "IMAddFriendPopup")) << "the answered request's notice goes";
    ann.Type(":click FriendsPanel/Add/Code");
    ann.Type("bob");
    EXPECT_TRUE(Shows(ann, "FriendsPanel/Said", "is your friend already.")) << ann.Errors();

    // Once bob ignores ann, what she says no longer reaches him, while the others' lines still do.
    bob.Type(":click FriendsPanel/List/Viewport/Content/Friends/Row ann/Ignore");
    ASSERT_TRUE(Shows(bob, "FriendsPanel/List/Viewport/Content/Friends", "ann | Delete | Unignore")) << bob.Errors();
    MqttClient carol;
    Connect(carol, "carol");
    const std::string room = std::to_string(roomId);
    carol.Subscribe(ChatTopics::Room(room));
    ASSERT_TRUE(WaitForOnline(carol));
    ann.Type(":click ChatPanel/Say/Input");
    ann.Type("are you there, bob?");
    ASSERT_TRUE(Heard(carol, "are you there, bob?"));
    carol.Publish(ChatTopics::InRoom(room, "carol"), R"({"content": "after ann"})");
    ASSERT_TRUE(Shows(bob, "ChatPanel/Lines", "carol: after ann")) << bob.Errors();
    EXPECT_THAT(Shown(bob, "ChatPanel/Lines"), ::testing::Not(::testing::HasSubstr("are you there")));

    // The ignore outlives the game: the presence service keeps it, and bob's next start loads it back.
    ASSERT_TRUE(test::StepUntil([&] { return !backend.server.Received("presence/setIgnored").empty(); }, 90));
    ASSERT_EQ(bob.Stop(), 0) << bob.Errors();
    test::Process again = Client("bob");
    ASSERT_TRUE(WaitForLog(again, "[IM] chat is up")) << again.Errors();
    ASSERT_TRUE(WaitForLog(again, "the map has loaded")) << again.Errors();
    again.Type(":click ChatPanel/FriendsButton");
    EXPECT_TRUE(Shows(again, "FriendsPanel/List/Viewport/Content/Friends", "ann | Delete | Unignore"))
        << again.Errors();
}

TEST_F(ChatScenario, AnInvitationAcceptedInTheChatPanelTakesThePlayerToTheRoomItNames) {
    OpenRoom("", "print('in the first room')");
    Write("second/server/main.lua", "");
    Write("second/client/main.lua", "print('in the second room')");
    const uint64_t second =
        backend.rooms.Open(backend.Publish({.mapId = 2, .name = "second"}, packer::PackMap(dataFolder / "second", 2)));
    test::Process firstServer = Server();
    test::Process secondServer = Server();
    test::Process bob = Client("bob");
    ASSERT_TRUE(bob.WaitForOutput("in the first room")) << bob.Errors() << firstServer.Errors();
    ASSERT_TRUE(WaitForLog(bob, "[IM] chat is up")) << bob.Errors();
    ASSERT_TRUE(WaitForLog(bob, "the map has loaded")) << bob.Errors();

    // A friend in the second room invites bob there, and he accepts on his chat panel.
    MqttClient carol;
    Connect(carol, "carol");
    const nlohmann::json invitation{{"mapId", "2"}, {"roomId", std::to_string(second)}, {"mapName", "second"}};
    const nlohmann::json payload{{"content", invitation.dump()}, {"type", 12}};
    carol.Publish(ChatTopics::ToUser("bob", "carol", "chat"), payload.dump());
    ASSERT_TRUE(Shows(bob, "ChatPanel/Invitation", "carol invites you to second | Join")) << bob.Errors();
    EXPECT_TRUE(Shows(bob, "ChatPanel/Lines", "carol invites you to second")) << bob.Errors();
    bob.Type(":click ChatPanel/Invitation/Join");
    EXPECT_TRUE(bob.WaitForOutput("in the second room"))
        << bob.Errors() << firstServer.Errors() << secondServer.Errors();
    // The first room's game ended before the second began, as a teleport's does.
    EXPECT_TRUE(WaitForLog(bob, "Leaving the room to join a friend's")) << bob.Errors();
    EXPECT_TRUE(WaitForLog(bob, "$$$$$begin end client")) << bob.Errors();
}

/// Once both players are in, the server opens the voice and puts them in channel 1.
constexpr std::string_view kOpenTheChannel = R"(
repeat wait(0.1) until #World.Players:GetChildren() >= 2
ScriptApiHelper.EnableVoice(true)
for _, player in ipairs(World.Players:GetChildren()) do ScriptApiHelper.JoinChannel(player.QV___Guid, 1) end
)";

/// Each player opens the microphone and listens: both are shut until a player chooses.
constexpr std::string_view kSpeakAndListen = R"(
local me, player = ScriptApiHelper.getMainPlayerIdForLua()
repeat
    wait(0.1)
    for _, each in ipairs(World.Players:GetChildren()) do
        if each.PlayerUid == me then player = each end
    end
until player
ScriptApiHelper.OpenLocalMic(tostring(player.QV___Guid), true)
ScriptApiHelper.LocalMuteAllUsers(false)
print("listening")
)";

TEST_F(ChatScenario, APlayerInTheRoomsVoiceChannelIsHeardByTheOther) {
    // Two seconds of a steady tone, which loops without a seam.
    constexpr double kHertz = 440;
    constexpr float kAmplitude = 0.25f;
    std::vector<float> tone(2 * 48000);
    for (size_t t = 0; t < tone.size(); ++t)
        tone[t] = kAmplitude * float(std::sin(2 * kPi * kHertz * double(t) / 48000));
    Write("tone.wav", AsText(audio::EncodeWav(tone, 1, 48000)));
    OpenRoom(kOpenTheChannel, kSpeakAndListen);
    test::Process server = Server();
    const std::string config = dataFolder / "config";
    test::Process ann(
        {"--headless", "--log", "--config", config, "--account", "ann", "--voice-from", dataFolder / "tone.wav"},
        SignedIn("ann"));
    const auto heard = dataFolder / "heard.wav";
    test::Process bob({"--headless", "--log", "--config", config, "--account", "bob", "--sound-to", heard},
                      SignedIn("bob"));
    ASSERT_TRUE(WaitForLog(bob, "[Voice] hearing ann")) << bob.Errors() << ann.Errors() << server.Errors();
    // Over a second of sound played after the voice came, a steady stretch after its first frames, however slow the
    // frames come.
    constexpr std::string_view kSecondPlayed = "[Sound] played ";
    ASSERT_TRUE(WaitForLog(bob, kSecondPlayed, test::TimesLogged(bob, kSecondPlayed) + 2)) << bob.Errors();
    ASSERT_EQ(bob.Stop(), 0) << bob.Errors();

    const auto played = audio::Clip::Decode(*ReadFile(heard));
    ASSERT_EQ(played->Channels(), 2);
    const std::span<const int16_t> samples = played->Samples();
    // The last second, one channel: the tone, at about the level at which it was said. A machine too busy to send
    // or mix every frame in time leaves gaps of silence in what is played, so the pitch is taken over the stretches
    // of 10 ms that sound, and at least a tenth of the second must: 44 of the tone's waves.
    constexpr size_t kStretch = 480;
    const size_t frames = samples.size() / 2;
    const size_t from = frames - std::min(frames, size_t(48000));
    size_t crossings = 0, sounding = 0;
    float peak = 0;
    for (size_t start = from; start + kStretch <= frames; start += kStretch) {
        float loudest = 0;
        size_t within = 0;
        for (size_t i = start; i < start + kStretch; ++i) {
            loudest = std::max(loudest, std::abs(float(samples[2 * i])) / 32767 / kAmplitude);
            within += i > start && samples[2 * (i - 1)] < 0 && samples[2 * i] >= 0;
        }
        peak = std::max(peak, loudest);
        if (loudest > 0.1f) {
            crossings += within;
            sounding += kStretch;
        }
    }
    ASSERT_GE(sounding, size_t(4800)) << "of the last second, only " << sounding << " samples sounded";
    EXPECT_NEAR(double(crossings) * 48000 / double(sounding), kHertz, 40);
    EXPECT_GT(peak, 0.3f);
}

/// What a file of /proc holds; empty once its process has gone, which it may between the opening and the reading.
std::string ProcessFile(const std::filesystem::path& path) {
    try {
        std::ifstream file(path);
        return {std::istreambuf_iterator<char>(file), {}};
    } catch (const std::ios_base::failure&) {
        return {};
    }
}

/// The broker process that runs with the configuration in `folder`; 0 for none.
pid_t BrokerOf(const std::filesystem::path& folder) {
    const std::string config = (folder / "broker.conf").string();
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string line = ProcessFile(entry.path() / "cmdline");
        if (line.find(config) != std::string::npos) return pid_t(std::stol(entry.path().filename().string()));
    }
    return 0;
}

/// Whether the process has ended, reaped or not.
bool HasEnded(pid_t process) {
    const std::string line = ProcessFile("/proc/" + std::to_string(process) + "/stat");
    const size_t name = line.rfind(')');
    return line.empty() || name == std::string::npos || line.substr(name + 2, 1) == "Z";
}

TEST(ChatBrokerProcess, AKilledBackendTakesItsBrokerAlongAndLeavesItsPasswordsToNobody) {
    test::Process backend(ContentFolder().parent_path() / "bin" / "quovale_backend", {"--chat"});
    ASSERT_TRUE(backend.WaitForOutput("http://")) << backend.Errors();
    std::filesystem::path folder;
    const std::string prefix = fmt::format("quovale-chat-{}-", backend.Id());
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::temp_directory_path())) {
        if (entry.path().filename().string().starts_with(prefix)) folder = entry.path();
    }
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(std::filesystem::status(folder).permissions(), std::filesystem::perms::owner_all);
    const pid_t broker = BrokerOf(folder);
    ASSERT_GT(broker, 0);

    backend.Kill();
    EXPECT_TRUE(test::StepUntil([&] { return HasEnded(broker); }, std::chrono::duration<double>(kPatience).count()));
    // The next backend's broker clears what the killed one left.
    const backend::ChatBroker next;
    EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST(ChatBrokerProcess, ASessionKeptForAClientThatLeftGoesWithinTheHour) {
    const backend::ChatBroker broker;
    // The broker reads the expiry of its setting as a count of hours, days, weeks, months or years.
    const std::map<char, int64_t> secondsOf{
        {'h', 3600}, {'d', 86400}, {'w', 7 * 86400}, {'m', 30 * 86400}, {'y', 365 * 86400}};
    std::optional<int64_t> expiry;
    const std::string prefix = fmt::format("quovale-chat-{}-", getpid());
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::temp_directory_path())) {
        if (!entry.path().filename().string().starts_with(prefix)) continue;
        std::ifstream config(entry.path() / "broker.conf");
        std::string line;
        bool ours = false;
        std::optional<int64_t> found;
        while (std::getline(config, line)) {
            ours = ours || line.starts_with(fmt::format("listener {} ", broker.BrokerPort()));
            constexpr std::string_view kSetting = "persistent_client_expiration ";
            if (!line.starts_with(kSetting) || line.size() <= kSetting.size() + 1) continue;
            const auto unit = secondsOf.find(line.back());
            if (unit != secondsOf.end()) {
                found = std::stoll(line.substr(kSetting.size(), line.size() - kSetting.size() - 1)) * unit->second;
            }
        }
        if (ours) expiry = found;
    }
    ASSERT_TRUE(expiry) << "no expiry in the broker's settings";
    EXPECT_GT(*expiry, 0);
    EXPECT_LE(*expiry, 3600);
}

/// Carol, a player of the broker, signed in over TLS under the test's authority.
MqttClient::Settings CarolOverTls(backend::ChatBroker& broker, const test::TestCertificate& certificate) {
    return {.host = "127.0.0.1",
            .port = broker.Port(),
            .user = "carol",
            .clientId = "carol",
            .password = broker.AddUser("carol", "carol"),
            .tls = true,
            .authorities = certificate.authority};
}

TEST(ChatBrokerProcess, UnderACertificateItSpeaksTlsAloneToPlayersAndToTheBackend) {
    const test::TempFolder folder;
    const test::TestCertificate certificate(folder.Path());
    ASSERT_TRUE(certificate.made) << "see openssl.log in " << folder.Path();
    // The backend's own admin connection reaches it over TLS too, or no user could be added.
    backend::ChatBroker broker({}, backend::ChatBroker::kDefaultLargestMessage, certificate.certificate,
                               certificate.key);
    MqttClient carol;
    carol.Connect(CarolOverTls(broker, certificate));
    bool online = false;
    for (const auto until = std::chrono::steady_clock::now() + kPatience;
         !online && std::chrono::steady_clock::now() < until;) {
        for (const MqttClient::Event& event : carol.Wait(100ms))
            online |= std::holds_alternative<MqttClient::Online>(event);
    }
    EXPECT_TRUE(online);

    // Trusting the system's authorities alone, of which the test's is one here.
    setenv("SSL_CERT_FILE", certificate.authority.c_str(), 1);
    MqttClient dave;
    const uint8_t started = dave.Connect({.host = "127.0.0.1",
                                          .port = broker.Port(),
                                          .user = "dave",
                                          .clientId = "dave",
                                          .password = broker.AddUser("dave", "dave"),
                                          .tls = true});
    unsetenv("SSL_CERT_FILE");
    EXPECT_EQ(started, 0);
    online = false;
    for (const auto until = std::chrono::steady_clock::now() + kPatience;
         started == 0 && !online && std::chrono::steady_clock::now() < until;) {
        for (const MqttClient::Event& event : dave.Wait(100ms))
            online |= std::holds_alternative<MqttClient::Online>(event);
    }
    EXPECT_TRUE(online);

    // A plain MQTT CONNECT, which a plain listener would answer with a CONNACK.
    const int plain = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const timeval patience{.tv_sec = 60, .tv_usec = 0};
    setsockopt(plain, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    sockaddr_in address{
        .sin_family = AF_INET, .sin_port = htons(uint16_t(broker.Port())), .sin_addr = {htonl(INADDR_LOOPBACK)}};
    ASSERT_EQ(connect(plain, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const uint8_t hello[] = {0x10, 13, 0, 4, 'M', 'Q', 'T', 'T', 4, 2, 0, 10, 0, 1, 'x'};
    ASSERT_EQ(send(plain, hello, sizeof hello, MSG_NOSIGNAL), ssize_t(sizeof hello));
    uint8_t answer[64];
    const ssize_t got = recv(plain, answer, sizeof answer, 0);
    const bool reset = got < 0 && errno == ECONNRESET;
    close(plain);
    EXPECT_TRUE(got == 0 || reset || (got > 0 && answer[0] != 0x20)) << "no CONNACK over plain TCP: " << got;
}

/// A TLS handshake made to its end from `from`, after which nothing is sent: a stranger's way to hold a connection of a
/// broker that speaks TLS alone without ever signing in.
class TlsStranger {
public:
    TlsStranger(const char* from, int port) : context_(SSL_CTX_new(TLS_client_method())) {
        socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in local{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {}, .sin_zero = {}};
        sockaddr_in broker{.sin_family = AF_INET, .sin_port = htons(uint16_t(port)), .sin_addr = {}, .sin_zero = {}};
        inet_pton(AF_INET, from, &local.sin_addr);
        inet_pton(AF_INET, "127.0.0.1", &broker.sin_addr);
        tls_ = SSL_new(context_);
        SSL_set_fd(tls_, socket_);
        shaken_ = bind(socket_, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 &&
                  connect(socket_, reinterpret_cast<sockaddr*>(&broker), sizeof broker) == 0 && SSL_connect(tls_) == 1;
        // So that a read finds what has come, and no more.
        fcntl(socket_, F_SETFL, fcntl(socket_, F_GETFL) | O_NONBLOCK);
    }
    ~TlsStranger() {
        SSL_free(tls_);
        SSL_CTX_free(context_);
        close(socket_);
    }

    bool Shaken() const { return shaken_; }
    /// Whether the broker's side ends within `patience`; what the handshake left to read, its tickets, is read first.
    bool Ends(std::chrono::milliseconds patience) {
        const auto until = std::chrono::steady_clock::now() + patience;
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            pollfd waiting{.fd = socket_, .events = POLLIN, .revents = 0};
            if (SSL_pending(tls_) == 0 && (left.count() <= 0 || poll(&waiting, 1, int(left.count())) <= 0)) {
                return false;
            }
            char byte;
            const int got = SSL_read(tls_, &byte, 1);
            if (got <= 0 && SSL_get_error(tls_, got) != SSL_ERROR_WANT_READ) return true;
        }
    }

private:
    SSL_CTX* context_;
    SSL* tls_ = nullptr;
    int socket_ = -1;
    bool shaken_ = false;
};

TEST(ChatBrokerProcess, TlsHandshakesThatNeverSignInAreEndedForNewerOnesButASignedInPlayerIsNot) {
    const test::TempFolder folder;
    const test::TestCertificate certificate(folder.Path());
    ASSERT_TRUE(certificate.made) << "see openssl.log in " << folder.Path();
    // Longer than the test waits, so that whatever ends is ended for the bound, not for its pace.
    constexpr unsigned kBound = 6;
    backend::ChatBroker broker({}, backend::ChatBroker::kDefaultLargestMessage, certificate.certificate,
                               certificate.key, {.perAddress = 3, .connections = kBound, .grace = 2 * kPatience});
    std::vector<std::unique_ptr<TlsStranger>> strangers;
    const auto more = [&](const char* from) {
        strangers.push_back(std::make_unique<TlsStranger>(from, broker.Port()));
        ASSERT_TRUE(strangers.back()->Shaken());
    };
    for (const char* from : {"127.0.0.2", "127.0.0.2", "127.0.0.3", "127.0.0.3", "127.0.0.4", "127.0.0.4"}) more(from);

    // A player signs in over TLS beside them, and subscribes, which proves it.
    MqttClient carol;
    std::vector<MqttClient::Event> events;
    const auto until = [&](const std::function<bool()>& done) {
        for (const auto end = std::chrono::steady_clock::now() + kPatience; std::chrono::steady_clock::now() < end;) {
            for (MqttClient::Event& event : carol.Wait(20ms)) events.push_back(std::move(event));
            if (done()) return true;
        }
        return false;
    };
    carol.Subscribe(ChatTopics::Inbox("carol"));
    carol.Connect(CarolOverTls(broker, certificate));
    ASSERT_TRUE(until([&] { return carol.IsOnline(); }));
    EXPECT_TRUE(strangers[0]->Ends(kPatience)) << "the oldest handshake, for the player";

    // As many newer handshakes again, from other addresses, end the older ones and leave the player.
    for (const char* from : {"127.0.0.5", "127.0.0.5", "127.0.0.6", "127.0.0.6", "127.0.0.7", "127.0.0.7"}) more(from);
    for (size_t i = 1; i < kBound; ++i) EXPECT_TRUE(strangers[i]->Ends(kPatience)) << i;
    EXPECT_FALSE(strangers.back()->Ends(200ms));
    carol.Publish(ChatTopics::ToUser("carol", "carol", "chat"), R"({"content": "still here", "type": 1})");
    ASSERT_TRUE(until([&] {
        return std::ranges::any_of(events, [](const MqttClient::Event& event) {
            const auto* message = std::get_if<MqttClient::Message>(&event);
            return message && message->payload.find("still here") != std::string::npos;
        });
    }));
    EXPECT_FALSE(std::ranges::any_of(
        events, [](const MqttClient::Event& event) { return std::holds_alternative<MqttClient::Offline>(event); }));
}

/// Another machine for a player: a network namespace, joined to this one by a pair of virtual Ethernet devices, from
/// which only this machine's end of the pair can be reached. Where none can be made (without the right to, or where
/// the kernel has no such devices), this machine takes a second loopback address in its place and nobody moves.
class OtherMachine {
public:
    OtherMachine() {
        // Each test program's own names and subnet, so that programs running at once keep apart.
        const int id = getpid() % 100'000;
        const std::string space = fmt::format("qv{}", id), here = fmt::format("qvh{}", id),
                          there = fmt::format("qvt{}", id);
        const int subnet = 16 + id % 200;
        host_ = fmt::format("10.77.{}.1", subnet);
        const std::string inside = "ip netns exec " + space + " ";
        if (Run("ip netns add " + space)) {
            space_ = space;
            link_ = here;
            if (Run(fmt::format("ip link add {} type veth peer name {}", here, there)) &&
                Run(fmt::format("ip link set {} netns {}", there, space)) &&
                Run(fmt::format("ip addr add {}/30 dev {}", host_, here)) && Run("ip link set " + here + " up") &&
                Run(inside + fmt::format("ip addr add 10.77.{}.2/30 dev {}", subnet, there)) &&
                Run(inside + "ip link set " + there + " up") && Run(inside + "ip link set lo up")) {
                return;
            }
        }
        Remove();
        why_ = "no network namespace joined by a veth pair could be made";
        host_ = "127.0.0.2";
    }
    ~OtherMachine() { Remove(); }
    OtherMachine(const OtherMachine&) = delete;
    OtherMachine& operator=(const OtherMachine&) = delete;

    /// Where the players reach the host: this machine's end of the pair, or the second loopback address.
    const std::string& HostAddress() const { return host_; }
    /// Why there is no other machine; empty when there is one.
    const std::string& WhyNone() const { return why_; }

    /// The program run there, or here when there is no other machine, with "NAME=value" settings in its environment.
    test::Process Start(std::vector<std::string> arguments, std::vector<std::string> environment = {}) const {
        const std::filesystem::path program = ContentFolder().parent_path() / "bin" / "quovale";
        if (space_.empty()) return test::Process(program, std::move(arguments), std::move(environment));
        arguments.insert(arguments.begin(), {"netns", "exec", space_, program.string()});
        return test::Process("/usr/sbin/ip", std::move(arguments), std::move(environment));
    }

private:
    static bool Run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

    void Remove() {
        if (!link_.empty()) Run("ip link del " + std::exchange(link_, {}));
        if (!space_.empty()) Run("ip netns del " + std::exchange(space_, {}));
    }

    std::string host_, why_, space_, link_;
};

/// Made before the backend, whose address it gives.
struct WithOtherMachine {
    OtherMachine machine;
};

/// A game hosted for a player on another machine: every service listens on the host's address alone.
class HostingScenario : private WithOtherMachine, public ChatScenario {
protected:
    HostingScenario() : ChatScenario({.listenAddress = machine.HostAddress(), .chat = true}) {}

    test::Process HostedServer() const {
        return test::Process(
            {"--type", "server", "--listen", machine.HostAddress(), "--config", dataFolder / "config", "0"});
    }
    /// A player on the other machine, with nothing but the host's settings and the token of its sign-in.
    test::Process Guest(const std::string& account) { return Guest(account, SignedIn(account)); }
    test::Process Guest(const std::string& account, std::vector<std::string> environment) const {
        return machine.Start({"--headless", "--log", "--config", dataFolder / "config", "--account", account},
                             std::move(environment));
    }

    /// What the match answers `account`, whom it seats in `room`.
    proto::Match2C_RespMatch Seat(const std::string& account, uint64_t room) {
        const std::string token = SignedIn(account).front().substr(std::string_view("QUOVALE_TOKEN=").size());
        const std::string query = fmt::format("match/join?account={}&token={}&mapId=1&roomId={}", account, token, room);
        const HttpResponse answer = backend::Fetch(HttpRequest::Post(backend.Url() + query, {}));
        return ProtoTool::GetStruct<proto::Match2C_RespMatch>(answer.body);
    }

    const OtherMachine& Machine() const { return machine; }
};

TEST_F(HostingScenario, APlayerOnAnotherMachineEntersSeesTheHostsPlayerAndChats) {
    if (!Machine().WhyNone().empty()) {
        std::cout << "Two players on one machine at " << Machine().HostAddress() << ": " << Machine().WhyNone() << "\n";
    }
    EXPECT_THAT(backend.Url(), testing::HasSubstr(Machine().HostAddress()));
    OpenRoom("", R"(
        repeat wait(0.1) until #World.Players:GetChildren() == 2
        print("both in")
    )");
    test::Process server = HostedServer();
    test::Process ann = Client("ann");
    test::Process bob = Guest("bob");
    for (test::Process* player : {&ann, &bob}) {
        ASSERT_TRUE(player->WaitForOutput("both in")) << player->Errors() << server.Errors();
        ASSERT_TRUE(WaitForLog(*player, "[IM] chat is up")) << player->Errors();
        // The loading page stands over the chat panel until then.
        ASSERT_TRUE(WaitForLog(*player, "the map has loaded")) << player->Errors();
    }
    ann.Type(":click ChatPanel/Say/Input");
    ann.Type("hello from the host");
    EXPECT_TRUE(Shows(bob, "ChatPanel/Lines", "ann: hello from the host")) << bob.Errors();
    bob.Type(":click ChatPanel/Say/Input");
    bob.Type("hello from afar");
    EXPECT_TRUE(Shows(ann, "ChatPanel/Lines", "bob: hello from afar")) << ann.Errors();

    // A third player on the other machine skips the sign-in and the match, which would refuse them, and goes to the
    // room server with the answer that the match gives a player of this room: under ann's name with a guessed token or
    // none, or signed in as eve, whose seat is in another room. The room asks the manager about each, refuses them,
    // and ann plays on.
    const uint64_t otherRoom = backend.rooms.Open(backend.rooms.Find(roomId)->map);
    backend.rooms.Rooms()->at(otherRoom).address = Machine().HostAddress() + ":1";
    ASSERT_EQ(Seat("eve", otherRoom).Result, proto::Code(proto::RESP::EC_REQUEST_MATCH_OK));
    const proto::Match2C_RespMatch seatHere = Seat("mallory", roomId);
    ASSERT_EQ(seatHere.roomId, roomId);
    const std::pair<std::string, std::vector<std::string>> forgers[] = {
        {"ann", {"QUOVALE_TOKEN=guessed"}}, {"ann", {}}, {"eve", SignedIn("eve")}};
    for (const auto& [account, environment] : forgers) {
        backend.server.Override("im/login", backend::Reply::Json("{}"));
        backend.server.Override("match/join", backend::Reply::Of(seatHere));
        test::Process forger = Guest(account, environment);
        const char* refusal =
            account == "ann" ? "MSG_SCEnterRoom code=account_err" : "MSG_SCEnterRoom code=verfiy_abnormal";
        EXPECT_TRUE(WaitForLog(forger, refusal)) << account << ": " << forger.Errors() << server.Errors();
        forger.Kill();
    }
    EXPECT_EQ(test::TimesLogged(ann, "MSG_SCKickPlayer"), 0u) << ann.Errors();
    bob.Type(":click ChatPanel/Say/Input");
    bob.Type("still here?");
    EXPECT_TRUE(Shows(ann, "ChatPanel/Lines", "bob: still here?")) << ann.Errors();
    for (test::Process* process : {&bob, &ann, &server}) EXPECT_EQ(process->Stop(), 0) << process->Errors();
}

}  // namespace
}  // namespace qv
