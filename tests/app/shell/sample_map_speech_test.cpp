// The sample map's greeting, spoken through the stand-in speech service on the player's client in a room and heard in
// the engine's mix.
#include "app/shell/sample_map_game.h"
#include "core/object_model/entity_manager.h"
#include "engine/audio/device.h"
#include "engine/audio/source.h"
#include "world/rendering/sound/text_audio.h"

namespace qv {
namespace {

class SampleMapSpeech : public test::SampleMapGame {
protected:
    void TearDown() override {
        test::SampleMapGame::TearDown();
        audio::CloseDevice();
    }

    static const QVTextAudio* Greeting() {
        for (const auto& [guid, entity] : QVEntityManager::GetAllQVEntity(CLIENT_OWNER)) {
            if (auto* speaker = entity->Name() == "Greeting" ? entity->As<QVTextAudio>() : nullptr) return speaker;
        }
        return nullptr;
    }
};

TEST_F(SampleMapSpeech, TheGreetingSaysHelloOnThePlayersClient) {
    ASSERT_TRUE(audio::OpenLoopback());
    Write("config/config_speech.json", backend.SpeechConfig());
    OpenRoom();
    ASSERT_NO_FATAL_FAILURE(EnterWhen([] { return Greeting() != nullptr; }));
    // The speech comes from the service in its own time; once it plays, it is heard in the mix while it plays.
    const auto playing = [] {
        const QVTextAudio* greeting = Greeting();
        const audio::Source* source = greeting ? greeting->TextAudio.Source() : nullptr;
        return source && source->IsPlaying();
    };
    ASSERT_TRUE(test::StepUntil(playing, 120)) << log.Text();
    float loudest = 0;
    const auto hear = [&] {
        for (const float sample : audio::TakeLoopbackSamples()) loudest = std::max(loudest, std::abs(sample));
    };
    for (hear(); playing() && loudest <= 0.01f; hear()) test::StepFrames();
    EXPECT_GT(loudest, 0.01f) << log.Text();
    EXPECT_EQ(backend.speech.Spoken(), 1);
    EXPECT_TRUE(std::filesystem::exists(QVTextAudio::CacheFolder() / (Greeting()->RequestName() + ".wav")));
}

}  // namespace
}  // namespace qv
