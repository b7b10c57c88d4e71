#include "core/object_model/entity_manager.h"
#include "core/runtime/game_services.h"
#include "engine/audio/clip.h"
#include "engine/audio/source.h"
#include "engine/io/files.h"
#include "engine/io/folders.h"
#include "world/rendering/look_test.h"
#include "world/rendering/sound/audio_source.h"

namespace qv {
namespace {

using namespace std::string_view_literals;

class Sound : public LookTest {
protected:
    Sound() { QVEntityManager::SetCurSceneType(CLIENT_OWNER); }
    ~Sound() override { QVEntityManager::SetCurSceneType(SERVER_OWNER); }

    /// A clip of one second that the store reads from a file, and so hands over some frames later.
    static std::string SlowClip() {
        constexpr auto kHead =
            "RIFF\x64\x1F\0\0WAVEfmt \x10\0\0\0\1\0\1\0\x40\x1F\0\0\x40\x1F\0\0\1\0\x08\0data\x40\x1F\0\0"sv;
        EXPECT_TRUE(WriteFileAtomically(DataFolder() / "assets/local/second",
                                        AsBytes(std::string(kHead) + std::string(8000, '\x80'))));
        return "qvlocal://second";
    }
};

TEST_F(Sound, AClipThatArrivesAfterTheIdChangedIsCountedButNotPlayed) {
    QVAudioSourceComponent& sound = Spawn<QVAudioSource>(Workspace(CLIENT_OWNER)).AudioSource;
    const auto quick = std::make_shared<const audio::Clip>("quick", 8000, 1, std::vector<int16_t>(2000));
    GameResourceManager::Instance().AddQVAssetToCache("qvid://9", quick);
    QVGameLoadingService& loading = QVGameLoadingService::sharedInstance();
    const int32_t answeredBefore = loading.CurAudioloadCount;

    sound.AudioClip.Set(SlowClip());
    sound.AudioClip.Set("qvid://9");
    ASSERT_TRUE(test::StepUntil([&] { return loading.CurAudioloadCount == answeredBefore + 2; }));
    EXPECT_EQ(sound.Source()->GetClip(), quick);
    EXPECT_FLOAT_EQ(sound.Length(), 0.25f);
}

}  // namespace
}  // namespace qv
