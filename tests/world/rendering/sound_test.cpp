/*
 * Checks the audio source component directly, without scripts: which clip it ends up with, how its
 * delay is stored, what a command without sync leaves alone, and where in the tree it is awake.
 * The fixture makes the client's scene the current one for each test and returns to the server's
 * afterwards. SlowClip supplies a clip that arrives late, so that a test can change the id while
 * the load is still under way.
 */
#include "core/object_model/entity_manager.h"
#include "core/runtime/game_services.h"
#include "core/scene_format/msgpack/reader.h"
#include "core/scene_format/msgpack/writer.h"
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
        // EXPECT and not ASSERT, because an ASSERT cannot stand in a function that returns a
        // value.
        EXPECT_TRUE(WriteFileAtomically(DataFolder() / "assets/local/second",
                                        AsBytes(std::string(kHead) + std::string(8000, '\x80'))));
        return "qvlocal://second";
    }
};

TEST_F(Sound, AClipThatArrivesAfterTheIdChangedIsCountedButNotPlayed) {
    QVAudioSourceComponent& sound = Spawn<QVAudioSource>(Workspace(CLIENT_OWNER)).AudioSource;
    // 2000 samples at 8000 a second last 0.25 s, so the length alone tells this clip from the slow
    // one of 1 s.
    const auto quick = std::make_shared<const audio::Clip>("quick", 8000, 1, std::vector<int16_t>(2000));
    GameResourceManager::Instance().AddQVAssetToCache("qvid://9", quick);
    QVGameLoadingService& loading = QVGameLoadingService::sharedInstance();
    // The loading service is shared and its counter may already have moved, so the test waits for
    // a difference and not for a total.
    const int32_t answeredBefore = loading.CurAudioloadCount;

    sound.AudioClip.Set(SlowClip());
    sound.AudioClip.Set("qvid://9");
    // Waiting for both answers matters: after the first one alone, the slow clip could still
    // arrive and replace the quick one unseen.
    ASSERT_TRUE(test::StepUntil([&] { return loading.CurAudioloadCount == answeredBefore + 2; }));
    EXPECT_EQ(sound.Source()->GetClip(), quick);
    EXPECT_FLOAT_EQ(sound.Length(), 0.25f);
}

TEST_F(Sound, TheDelayIsReadFromAnyStoredNumberAndWrittenAsFloat32) {
    QVAudioSourceComponent& sound = Spawn<QVAudioSource>(Workspace(CLIENT_OWNER)).AudioSource;
    // The tag says which fields the data holds. With this single bit set, Deserialize reads one
    // value, and the reader has to be at its end afterwards.
    constexpr int64_t kDelayTag = int64_t{1} << 13;
    const auto load = [&](const std::function<void(msgpack::Writer&)>& write) {
        msgpack::Writer writer;
        write(writer);
        msgpack::Reader reader(writer.View());
        sound.Deserialize(reader, kDelayTag);
        EXPECT_TRUE(reader.AtEnd());
        return sound.DelayTime();
    };
    EXPECT_FLOAT_EQ(load([](msgpack::Writer& writer) { writer.WriteDouble(2.5); }), 2.5f);
    EXPECT_FLOAT_EQ(load([](msgpack::Writer& writer) { writer.WriteSigned(3); }), 3.0f);
    EXPECT_FLOAT_EQ(load([](msgpack::Writer& writer) { writer.WriteFloat(0.75f); }), 0.75f);
    // A double too large for a float becomes infinity and is not refused.
    EXPECT_EQ(load([](msgpack::Writer& writer) { writer.WriteDouble(1e300); }), std::numeric_limits<float>::infinity());

    sound.DelayTime.Set(1.5f);
    msgpack::Writer writer;
    sound.Serialize(kDelayTag, writer);
    // One marker byte and four bytes of value: 0xCA is MessagePack's float 32. No header or field
    // name stands around it.
    EXPECT_EQ(writer.View().size(), 5u);
    EXPECT_EQ(writer.View()[0], 0xCA);
}

TEST_F(Sound, ACommandTakenWithoutSyncIsNeitherMarkedNorCarriedOut) {
    QVAudioSourceComponent& sound = Spawn<QVAudioSource>(Workspace(CLIENT_OWNER)).AudioSource;
    // Compared with the tag as it was after spawning, so marks made by the spawn itself do not
    // matter.
    const int64_t tag = sound.Tag();
    sound.SetStatusNoSyncBegin(AudioSourceStatus::Play);
    EXPECT_EQ(sound.Status(), AudioSourceStatus::Play);
    EXPECT_EQ(sound.Tag(), tag);
    // LastStatus still differs from Status, which shows that the command was stored but not acted
    // upon.
    EXPECT_EQ(sound.LastStatus, AudioSourceStatus::Normal);
}

TEST_F(Sound, AnAudioSourceWakesInTheClientsWorkspaceOrUnderAGameUiOfThePlayersOnly) {
    auto& placed = Spawn<QVAudioSource>(Workspace(CLIENT_OWNER));
    EXPECT_TRUE(placed.IsActive);
    EXPECT_TRUE(placed.IsA(QVAudioSourceIndex));
    EXPECT_EQ(placed.Name(), "AudioSource");
    EXPECT_FALSE(Spawn<QVAudioSource>(Workspace(SERVER_OWNER)).IsActive) << "only the client's world plays";

    QVEntity& players = Root(FrameWorkType::Players, CLIENT_OWNER);
    EXPECT_FALSE(Spawn<QVAudioSource>(players).IsActive);
    // Here the sound itself bears the name GameUI; in the next line it lies under an entity of
    // that name. Either wakes it, while a sound placed straight under the players with another
    // name sleeps.
    EXPECT_TRUE(Spawn<QVAudioSource>(players, "GameUI").IsActive);
    EXPECT_TRUE(Spawn<QVAudioSource>(Spawn(players, "GameUI")).IsActive);
    placed.SetParent(&players);
    EXPECT_FALSE(placed.IsActive) << "leaving the workspace for no GameUI puts it to sleep";
}

}  // namespace
}  // namespace qv
