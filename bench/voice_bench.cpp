// Voice through the relay on loopback, in real time: how long a sound takes from the speaker's microphone to the
// listener's mix, with the Opus bitrate beside it.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

#include "backend/voice_relay.h"
#include "engine/audio/device.h"
#include "engine/math/scalar.h"
#include "engine/scene/frame_loop.h"
#include "measure.h"
#include "online/social/voice_client.h"
#include "online/social/voice_packets.h"

namespace {

using namespace qv;
using Clock = std::chrono::steady_clock;

constexpr int kTrials = 20;
constexpr double kFrameSeconds = 1.0 / 60;

/// Milliseconds from a tone's onset at Alice's microphone to its onset in Bob's mix, one trial.
double OneTrial(voice::VoiceClient& alice, voice::VoiceClient& bob) {
    // The mix and the microphone both keep real time, so that their sample counts are one timeline.
    size_t spoken = 0, mixed = 0;
    std::optional<size_t> onset;
    auto last = Clock::now();
    while (mixed < size_t{voice::kSampleRate}) {
        std::this_thread::sleep_for(std::chrono::duration<double>(kFrameSeconds));
        const auto now = Clock::now();
        const double elapsed = std::chrono::duration<double>(now - last).count();
        last = now;
        const size_t due = std::min(size_t{voice::kSampleRate}, spoken + size_t(elapsed * voice::kSampleRate));
        std::vector<int16_t> samples(due - spoken);
        for (size_t i = 0; i < samples.size(); ++i) {
            const size_t t = spoken + i;
            // Silence for a tenth of a second, then a tone.
            samples[i] = t < voice::kSampleRate / 10
                             ? 0
                             : int16_t(8000 * std::sin(2 * kPi * 440 * double(t) / voice::kSampleRate));
        }
        spoken = due;
        alice.Speak(samples);
        alice.Update();
        bob.Update();
        FrameLoop::Step(elapsed);
        const std::vector<float> heard = audio::TakeLoopbackSamples();
        for (size_t i = 0; i < heard.size() && !onset; i += 2) {
            if (std::abs(heard[i]) > 0.05f) onset = mixed + i / 2;
        }
        mixed += heard.size() / 2;
    }
    if (!onset) return -1;
    return (double(*onset) - voice::kSampleRate / 10) * 1000 / voice::kSampleRate;
}

}  // namespace

int main() {
    if (!audio::OpenLoopback()) return 1;
    backend::VoiceRelay relay;
    std::vector<double> latencies;
    for (int trial = 0; trial < kTrials; ++trial) {
        voice::VoiceClient alice, bob;
        alice.Join("127.0.0.1", relay.Port(), relay.Issue("alice", "bench"));
        bob.Join("127.0.0.1", relay.Port(), relay.Issue("bob", "bench"));
        while (alice.GetState() != voice::VoiceClient::State::Joined ||
               bob.GetState() != voice::VoiceClient::State::Joined) {
            alice.Update();
            bob.Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        latencies.push_back(OneTrial(alice, bob));
        if (trial == 0) bench::PrintFigure("voice_opus_bitrate_bps", alice.Bitrate());
    }
    audio::CloseDevice();
    std::ranges::sort(latencies);
    // A trial that never heard the voice measured nothing, and no figure is printed for it.
    if (latencies.front() < 0) {
        std::fputs("voice_bench: a trial never heard the other's voice\n", stderr);
        return 1;
    }
    bench::PrintFigure("voice_latency_ms", latencies[kTrials / 2]);
    return 0;
}
