#include <gmock/gmock.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <thread>

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "backend/voice_relay.h"
#include "engine/audio/device.h"
#include "engine/base/bytes.h"
#include "engine/math/scalar.h"
#include "online/social/voice_client.h"
#include "online/social/voice_packets.h"
#include "support/engine_test.h"
#include "support/frames.h"

namespace qv::voice {
namespace {

constexpr double kHertz = 440;
constexpr float kAmplitude = 0.25f;

/// A recorded voice in place of a microphone: a steady tone, `seconds` long, that goes on from where it stopped.
struct ToneSource {
    std::vector<int16_t> Next(double seconds) {
        std::vector<int16_t> samples(size_t(seconds * kSampleRate));
        for (int16_t& sample : samples) {
            sample = static_cast<int16_t>(32767 * kAmplitude * std::sin(2 * kPi * kHertz * double(t++) / kSampleRate));
        }
        return samples;
    }
    size_t t = 0;
};

/// Peak level, as a share of the tone's, and frequency of one channel of the loopback mix.
struct Heard {
    float level = 0;
    double hertz = 0;
};

Heard Analyse(const std::vector<float>& stereo) {
    Heard heard;
    size_t crossings = 0;
    for (size_t i = 2; i < stereo.size(); i += 2) {
        heard.level = std::max(heard.level, std::abs(stereo[i]) / kAmplitude);
        crossings += stereo[i - 2] < 0 && stereo[i] >= 0;
    }
    heard.hertz = double(crossings) / (double(stereo.size() / 2) / audio::kLoopbackSampleRate);
    return heard;
}

class VoiceTest : public test::EngineTest {
protected:
    VoiceTest() {
        EXPECT_TRUE(audio::OpenLoopback());
        Enter(alice, "alice");
        Enter(bob, "bob");
    }

    void Enter(VoiceClient& client, const std::string& user) {
        ASSERT_TRUE(client.Join("127.0.0.1", relay.Port(), relay.Issue(user, "map-7")));
        ASSERT_TRUE(test::StepUntil([&] {
            client.Update();
            return client.GetState() == VoiceClient::State::Joined;
        }));
    }

    /// Waits until Bob has every frame that Alice has sent, without running a frame, which would play on.
    void Deliver() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (;;) {
            alice.Update();
            received += bob.Update();
            if (received == alice.FramesSent()) return;
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the relay lost a frame";
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    /// Alice speaks for half a second while Bob listens; what Bob's speakers played in the second quarter.
    Heard AliceSpeaks() {
        std::vector<float> played;
        for (int frame = 0; frame < 24; ++frame) {
            alice.Speak(tone.Next(1.0 / 48));
            Deliver();
            if (frame == 0) audio::TakeLoopbackSamples();
            test::StepFrames(1);
            std::vector<float> mixed = audio::TakeLoopbackSamples();
            if (frame >= 12) played.insert(played.end(), mixed.begin(), mixed.end());
        }
        return Analyse(played);
    }

    backend::VoiceRelay relay;
    VoiceClient alice, bob;
    ToneSource tone;
    size_t received = 0;
};

TEST_F(VoiceTest, OneSpeakerIsHeardByTheOtherAtTheToneAndLevel) {
    const Heard heard = AliceSpeaks();
    EXPECT_THAT(bob.Speakers(), ::testing::ElementsAre("alice"));
    EXPECT_NEAR(heard.hertz, kHertz, 30);
    // A mono voice is heard on both sides, each at the centre's share of its power, less what Opus loses.
    EXPECT_NEAR(heard.level, 0.707, 0.15);
    EXPECT_TRUE(alice.Speakers().empty()) << "nobody hears their own voice back";
}

TEST_F(VoiceTest, MutingAndVolumesChangeWhatIsHeard) {
    // Each change adds to those before it.
    struct Case {
        const char* what;
        std::function<void()> set;
        float level;
    };
    const Case cases[] = {
        {"half the recording volume", [this] { alice.SetRecordVolume(0.5f); }, 0.5f},
        {"half the playback volume", [this] { bob.SetPlaybackVolume(0.5f); }, 0.25f},
        {"everyone muted by the listener", [this] { bob.MuteAllSpeakers(true); }, 0},
        {"the speaker muted alone",
         [this] {
             bob.MuteAllSpeakers(false);
             bob.MuteSpeaker("alice", true);
         },
         0},
        {"the microphone off", [this] { alice.SetMicrophoneOn(false); }, 0},
        {"all back as it was",
         [this] {
             alice.SetMicrophoneOn(true);
             bob.MuteSpeaker("alice", false);
             alice.SetRecordVolume(1);
             bob.SetPlaybackVolume(1);
         },
         1},
    };
    const float full = AliceSpeaks().level;
    ASSERT_GT(full, 0.5f);
    for (const Case& c : cases) {
        c.set();
        AliceSpeaks();  // lets what was queued before the change play out
        EXPECT_NEAR(AliceSpeaks().level / full, c.level, 0.1) << c.what;
    }
}

TEST_F(VoiceTest, TheRelayLetsInOnlyTokensItIssuedAndOnlyOnce) {
    const std::string token = relay.Issue("carol", "map-7");
    VoiceClient carol, mallory;
    ASSERT_TRUE(carol.Join("127.0.0.1", relay.Port(), token));
    ASSERT_TRUE(mallory.Join("127.0.0.1", relay.Port(), token));
    VoiceClient forger;
    ASSERT_TRUE(forger.Join("127.0.0.1", relay.Port(), "made-up"));
    ASSERT_TRUE(test::StepUntil([&] {
        for (VoiceClient* client : {&carol, &mallory, &forger}) client->Update();
        return carol.GetState() != VoiceClient::State::Joining && mallory.GetState() != VoiceClient::State::Joining &&
               forger.GetState() == VoiceClient::State::Out;
    }));
    EXPECT_EQ(carol.GetState(), VoiceClient::State::Joined);
    EXPECT_EQ(mallory.GetState(), VoiceClient::State::Out);
    EXPECT_EQ(relay.Members("map-7"), 3u);
    carol.Leave();
    EXPECT_TRUE(test::StepUntil([&] { return relay.Members("map-7") == 2; }));
}

/// A relay's user at the level of datagrams, which can send what no client would.
class RawVoiceSocket {
public:
    explicit RawVoiceSocket(uint16_t relayPort) : socket_(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
        relay_ = {
            .sin_family = AF_INET, .sin_port = htons(relayPort), .sin_addr = {htonl(INADDR_LOOPBACK)}, .sin_zero = {}};
    }
    ~RawVoiceSocket() { ::close(socket_); }

    void Send(const std::vector<uint8_t>& bytes) const {
        ::sendto(socket_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&relay_), sizeof relay_);
    }
    /// The next datagram, of whatever length; empty if none comes within a generous while.
    std::vector<uint8_t> Receive() const {
        std::vector<uint8_t> buffer(65536);
        pollfd waiting{.fd = socket_, .events = POLLIN, .revents = 0};
        if (::poll(&waiting, 1, 20'000) <= 0) return {};
        buffer.resize(size_t(std::max<ssize_t>(::recv(socket_, buffer.data(), buffer.size(), 0), 0)));
        return buffer;
    }

private:
    int socket_;
    sockaddr_in relay_{};
};

TEST(VoiceRelayTest, NothingThatItPassesOnIsLongerThanADatagram) {
    backend::VoiceRelay relay;
    const std::string longestName(kMaxSpeakerName, 'n');
    RawVoiceSocket speaker(relay.Port()), listener(relay.Port());
    for (auto [socket, user] : {std::pair{&speaker, longestName}, std::pair{&listener, std::string("bob")}}) {
        socket->Send(PacketWriter(Kind::Join).Bytes(AsBytes(relay.Issue(user, "7"))).Data());
        ASSERT_EQ(socket->Receive(), PacketWriter(Kind::Joined).Data());
    }
    const auto audio = [](size_t frame) {
        return PacketWriter(Kind::Audio).U32(1).Bytes(std::vector<uint8_t>(frame, 0x55)).Data();
    };
    // One byte more than the longest frame would be passed on in 1,201 bytes; it is dropped, and the next goes on.
    speaker.Send(audio(kMaxAudioFrame + 1));
    speaker.Send(audio(kMaxAudioFrame));
    const std::vector<uint8_t> heard = listener.Receive();
    EXPECT_EQ(heard.size(), kMaxDatagram);
    PacketReader reader(heard);
    EXPECT_EQ(reader.U8(), uint8_t(Kind::Audio));
    EXPECT_EQ(reader.ShortText(), longestName);
}

TEST(VoicePacketTest, ShortOrLyingDatagramsReadAsNothing) {
    const std::vector<uint8_t> lying = {uint8_t(Kind::Audio), 200, 'a'};
    PacketReader reader(lying);
    EXPECT_EQ(reader.U8(), uint8_t(Kind::Audio));
    EXPECT_EQ(reader.ShortText(), std::nullopt);
    EXPECT_EQ(PacketReader({}).U32(), std::nullopt);
}

}  // namespace
}  // namespace qv::voice
