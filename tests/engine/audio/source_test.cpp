/*
 * Plays a known tone through sources in a scene and measures what reaches the listener. The
 * fixture sets up one listener and one source; a test opens the loopback, changes the source's
 * settings or place, plays it, and steps frames to let time pass. Listen then turns the captured
 * stereo samples into a peak for each side and a pitch. Tests of timing ask the source itself for
 * its time and state instead, so they can also run with no device open.
 */
#include "engine/audio/source.h"

#include "engine/audio/device.h"
#include "engine/audio/listener.h"
#include "engine/audio/mixer.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "support/engine_test.h"

namespace qv::audio {
namespace {

constexpr float kHertz = 1000;
constexpr float kAmplitude = 0.25f;

ClipPtr OneSecondTone() {
    std::vector<int16_t> samples(kLoopbackSampleRate);
    for (size_t i = 0; i < samples.size(); ++i) {
        // The peak is 32767 * 0.25, about 8191. Listen divides by the same kAmplitude, so a tone
        // played unchanged is heard as 1.
        samples[i] = static_cast<int16_t>(32767 * kAmplitude * std::sin(2.0 * kPi * kHertz * i / kLoopbackSampleRate));
    }
    return std::make_shared<Clip>("tone", kLoopbackSampleRate, 1, std::move(samples));
}

/// Peaks as shares of the tone's own.
struct Heard {
    float left = 0, right = 0, hertz = 0;
};

class SoundTest : public test::EngineTest {
protected:
    SoundTest() {
        ears.AddComponent<Listener>();
        source.SetClip(tone);
    }

    /// Lets changes settle, then listens for a quarter of a second.
    static Heard Listen() {
        test::StepFrames(3);
        // Throws away what was captured while the changes settled, so that the peaks and the pitch
        // come from the next quarter second alone.
        TakeLoopbackSamples();
        test::StepSeconds(0.25);
        const std::vector<float> samples = TakeLoopbackSamples();
        Heard heard;
        // Samples interleave as left, right. Starting at the second pair leaves a left sample
        // before it to compare with.
        for (size_t i = 2; i < samples.size(); i += 2) {
            heard.left = std::max(heard.left, samples[i] / kAmplitude);
            heard.right = std::max(heard.right, samples[i + 1] / kAmplitude);
            // Each rise through zero on the left is one cycle; over a quarter second it counts as
            // 4 hertz. A sound on the right alone therefore has no pitch here.
            heard.hertz += samples[i - 2] < 0 && samples[i] >= 0 ? 4 : 0;
        }
        return heard;
    }

    ClipPtr tone = OneSecondTone();
    Node& ears = Node::Create("ears");
    Source& source = Node::Create("speaker").AddComponent<Source>();
};

TEST_F(SoundTest, IsHeardFromTheRightSideAtTheRightLevel) {
    // Expected levels multiply distance and side: at 5 of a linear rolloff from 1 to 9, half the
    // level is left, and all of it on one side gives 0.5 * 1.41 = 0.71. In the last case a volume
    // of 9 counts as 1, and the NaN settings leave a flat sound.
    struct Case {
        const char* what;
        SourceSettings settings;
        Vector3 position;
        float left, right;
    };
    // The listener faces +x, so its left is +z. A sound on one side alone has the power of two sides.
    const Case cases[] = {
        {"flat", {}, {0, 0, 50}, 1, 1},
        {"half volume", {.volume = 0.5f}, {}, 0.5f, 0.5f},
        {"muted", {.mute = true}, {}, 0, 0},
        {"panned", {.pan = 1}, {}, 0, 1.41f},
        {"spatial ignores the pan", {.spatialBlend = 1, .pan = 1}, {0, 0, 1}, 1.41f, 0},
        {"ahead, four times as far", {.spatialBlend = 1}, {4, 0, 0}, 0.25f, 0.25f},
        {"linear, half way", {.spatialBlend = 1, .rolloff = Rolloff::Linear, .maxDistance = 9}, {0, 0, -5}, 0, 0.71f},
        {"out of range", {.spatialBlend = 1, .rolloff = Rolloff::Linear, .maxDistance = 9}, {0, 0, 10}, 0, 0},
        {"all around", {.spatialBlend = 1, .spread = 180}, {0, 0, 1}, 1, 1},
        {"nonsense", {.volume = 9, .spatialBlend = NAN, .spread = NAN, .minDistance = NAN}, {}, 1, 1},
    };
    ASSERT_TRUE(OpenLoopback());
    ears.SetEulerAngles({0, 90, 0});
    for (const Case& c : cases) {
        source.settings = c.settings;
        source.GetNode().SetPosition(c.position);
        source.Play();
        const Heard heard = Listen();
        EXPECT_NEAR(heard.left, c.left, 0.08) << c.what;
        EXPECT_NEAR(heard.right, c.right, 0.08) << c.what;
    }
}

TEST_F(SoundTest, KeepsTheSameTimeWithAndWithoutADevice) {
    for (const bool withDevice : {false, true}) {
        SCOPED_TRACE(withDevice);
        // The first pass never calls OpenLoopback, so it runs without a device.
        ASSERT_TRUE(!withDevice || OpenLoopback());
        source.settings.loop = false;
        source.Play(0.5f);
        test::StepSeconds(0.25);
        EXPECT_TRUE(source.IsPlaying());
        // Half of the delay is still to come: the source counts as playing, but its time has not
        // begun to move.
        EXPECT_EQ(source.Time(), 0);
        test::StepSeconds(0.75);
        // One second has passed since Play, and 0.5 of it was delay.
        EXPECT_NEAR(source.Time(), 0.5, 0.05);

        source.Pause();
        test::StepSeconds(2);
        source.Resume();
        test::StepSeconds(0.4);
        // The two paused seconds do not count: 0.5 + 0.4 is 0.9 of a one-second clip. The next
        // 0.25 goes past its end.
        EXPECT_TRUE(source.IsPlaying());
        test::StepSeconds(0.25);
        EXPECT_FALSE(source.IsPlaying());

        source.settings.loop = true;
        source.Play();
        source.SetTime(0.75f);
        test::StepSeconds(1.5);
        // 0.75 + 1.5 = 2.25, which wraps twice to 0.25.
        EXPECT_NEAR(source.Time(), 0.25, 0.05);
        source.SetEnabled(false);
        EXPECT_FALSE(source.IsPlaying());
        // The next pass plays the same source, so it has to be enabled again.
        source.SetEnabled(true);
    }
}

TEST_F(SoundTest, SeekingToWhereItIsChangesNothing) {
    const auto record = [&](bool seek) {
        // ASSERT_TRUE would not compile here, as it returns nothing from a lambda that returns
        // samples.
        EXPECT_TRUE(OpenLoopback());
        source.Play();
        for (int frame = 0; frame < 10; ++frame) {
            test::StepFrames(1, 0.0123);
            if (seek) {
                source.SetTime(source.Time());
            }
        }
        return TakeLoopbackSamples();
    };
    EXPECT_EQ(record(true), record(false));
}

TEST_F(SoundTest, AnApproachingSoundIsHigher) {
    ASSERT_TRUE(OpenLoopback());
    // Within minDistance the level stays full, so the approach from 100 changes the pitch but not
    // the loudness.
    source.settings = {.spatialBlend = 1, .minDistance = 200};
    const Subscription mover = FrameLoop::On(Phase::Update).Connect([&] {
        source.GetNode().SetPosition({0, 0, 100 - 34.3f * static_cast<float>(Clock::Time())});
    });
    source.Play();
    // 34.3 a second is a tenth of the speed of sound, 343, so the pitch rises to 1000 / (1 - 0.1),
    // about 1111. The margin of 8 is two counted cycles.
    EXPECT_NEAR(Listen().hertz, kHertz / 0.9f, 8);
}

TEST_F(SoundTest, PriorityDecidesWhoIsHeardInACrowd) {
    ASSERT_TRUE(OpenLoopback());
    // The clones take these settings, so they must be set before cloning. All clones sound on the
    // left, which leaves the right side to the source itself.
    source.settings = {.volume = 0.02f, .pan = -1, .priority = 5};
    for (size_t i = 0; i < Mixer::kMaxVoices; ++i) {
        source.GetNode().Clone().GetComponent<Source>()->Play();
    }
    source.settings = {.pan = 1, .priority = 6};
    source.Play();
    EXPECT_LT(Listen().right, 0.1);
    // A lower number goes first: 6 lost to the crowd's 5, and 4 wins a voice without another Play.
    source.settings.priority = 4;
    EXPECT_GT(Listen().right, 1.2);
}

TEST_F(SoundTest, AOneShotClearsItselfAway) {
    ASSERT_TRUE(OpenLoopback());
    Source::PlayAt(tone, {0, 0, 2});
    // Twice the distance of full level halves the tone, and straight ahead both sides get the
    // same.
    EXPECT_NEAR(Listen().left, 0.5, 0.08);
    test::StepSeconds(1);
    // The one-second tone has ended by now, and only the fixture's two nodes, ears and speaker,
    // are left as roots.
    EXPECT_EQ(Scene::Active().Roots().Count(), 2);
}

}  // namespace
}  // namespace qv::audio
