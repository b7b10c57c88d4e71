/*
 * Drives an audio source through Lua commands on a client and checks the events it raises, the
 * volume it takes and the list it waits in. The fixture spawns one sound whose five events print
 * their own names, so a test reads what happened, in order, as printed text. LoadClip gives the
 * sound its one-second clip, and Run then advances time and hands back what was printed meanwhile.
 * The last test turns the application into a server and sends commands over a room wire instead.
 */
#include <gmock/gmock.h>

#include "core/object_model/entity_manager.h"
#include "core/runtime/app_service.h"
#include "engine/audio/source.h"
#include "engine/io/files.h"
#include "engine/io/folders.h"
#include "fixtures/room/room_wire.h"
#include "fixtures/scripting/script_test.h"
#include "net/room/messages/media_messages.h"
#include "world/rendering/rendering_module.h"
#include "world/rendering/sound/audio_source.h"
#include "world/settings/game_setting_service.h"
#include "world/settings/map_load_state.h"

namespace qv {
namespace {

using namespace std::string_view_literals;

class SoundTest : public test::ScriptTest {
protected:
    SoundTest() {
        RegisterRenderingClasses();
        ConnectRendering();
        QVAppService::sharedInstance().AppType = ApplicationType::Client;
        QVEntityManager::SetCurSceneType(CLIENT_OWNER);
        // One second of silence: 8000 samples of 8 bits.
        constexpr auto kHead =
            "RIFF\x64\x1F\0\0WAVEfmt \x10\0\0\0\1\0\1\0\x40\x1F\0\0\x40\x1F\0\0\1\0\x08\0data\x40\x1F\0\0"sv;
        // The sv literal keeps the zero bytes of the header, where a plain C string would end at
        // the first of them. The filler 0x80 is silence because 8-bit samples are unsigned.
        EXPECT_TRUE(WriteFileAtomically(DataFolder() / "assets/local/second",
                                        AsBytes(std::string(kHead) + std::string(8000, '\x80'))));

        sound = Spawn<QVAudioSource>(Workspace(CLIENT_OWNER));
        RunOnClient(fmt::format(R"(_G.sound = ___Factory.GetLuaObjectWithGuid({})
            for _, name in ipairs({{ "Played", "Paused", "Resumed", "Stopped", "Ended" }}) do
                _G.sound[name]:Connect(function() print(name) end)
            end)",
                                sound->GetGuid()));
    }
    // MapLoadState outlives the fixture, so its flag and its waiting list are put back for the
    // next test.
    ~SoundTest() override { MapLoadState::Get() = {}; }

    // The clip comes from a file and arrives some frames later, so frames are stepped until the
    // length reads 1. A failed ASSERT leaves this function alone; the calling test goes on.
    void LoadClip() {
        sound->AudioSource.AudioClip.Set("qvlocal://second");
        ASSERT_TRUE(test::StepUntil([&] { return sound->AudioSource.Length() == 1; }));
    }

    std::string Run(float seconds) {
        // Ten frames make a second: 0.6 gives 6 frames, 2 gives 20. Rounding keeps a float product
        // just below a whole number from losing a frame.
        for (int frame = 0; frame < RoundToInt(seconds * 10); ++frame) {
            FrameLoop::Step(0.1);
            QVEventService::SendIn(CLIENT_OWNER, EventTypeUpdate);
        }
        return Output();
    }

    Handle<QVAudioSource> sound;
};

TEST_F(SoundTest, CommandsRaiseTheirEventsAndAPausedSoundGoesOnWhereItWas) {
    sound->AudioSource.PlayOnAwake.Set(false);
    LoadClip();
    // Pausing a silent sound and playing one that already plays raise nothing, so three commands
    // print one event.
    EXPECT_EQ(RunOnClient("_G.sound:Pause() _G.sound:Play() _G.sound:Play()"), "Played");
    Run(0.6f);
    EXPECT_EQ(RunOnClient("_G.sound:Pause()"), "Paused");
    EXPECT_EQ(Run(2), "");
    EXPECT_EQ(RunOnClient("_G.sound:Play()"), "Resumed");
    // The clip has now played 0.6 + 0.3 = 0.9 of its 1 second, as the two paused seconds do not
    // count. The next 0.4 cross its end.
    EXPECT_EQ(Run(0.3f), "");
    EXPECT_EQ(Run(0.4f), "Ended");

    RunOnClient("_G.sound.Volume = 0.5 _G.sound:Play()");
    Run(0.1f);
    // The sound's own 0.5 times GameVolume as a percentage: a GameVolume of 50 gives 0.25.
    EXPECT_FLOAT_EQ(sound->AudioSource.Source()->settings.volume, QVGameSettingService::setting.GameVolume / 200.0f);
    sound->SetParent(&Root(FrameWorkType::CommonStorage, CLIENT_OWNER));
    EXPECT_EQ(Output(), "Stopped");
}

TEST_F(SoundTest, AnAwakeSoundFollowsTheChosenVolumesAtOnceUntilItSleepsWhilePlaying) {
    std::vector<std::pair<int32_t, int32_t>> voiceChat;
    const Subscription hearing = QVGameSettingService::VoiceChatVolumes().Connect(
        [&](int32_t record, int32_t play) { voiceChat.emplace_back(record, play); });
    QVAudioSourceComponent& audio = sound->AudioSource;
    audio.PlayOnAwake.Set(false);
    audio.Volume.Set(0.5f);

    QVGameSettingService::MusicVolumeChosen().Emit(80.0f);
    EXPECT_FLOAT_EQ(audio.Source()->settings.volume, 0.4f) << "a silent sound too, and without a frame";
    QVGameSettingService::VoiceVolumeChosen().Emit(30.2f);
    EXPECT_THAT(voiceChat, testing::ElementsAre(std::pair(121, 121)));

    LoadClip();
    RunOnClient("_G.sound:Play()");
    sound->SetParent(&Root(FrameWorkType::CommonStorage, CLIENT_OWNER));
    // Drops the pair from the first choice, so that anything found below could only come from the
    // second.
    voiceChat.clear();
    QVGameSettingService::VoiceVolumeChosen().Emit(10.0f);
    EXPECT_THAT(voiceChat, testing::IsEmpty()) << "a sound that stopped by going to sleep no longer listens";
}

TEST_F(SoundTest, ASoundThatWaitsForTheMapHasNotEndedAndCanBeCalledOff) {
    MapLoadState::Get().IsLoaded = false;
    LoadClip();
    // Twice the clip's length passes without an event, although the sound stands in the waiting
    // list without any command to play.
    EXPECT_EQ(Run(2), "");
    EXPECT_EQ(MapLoadState::Get().audioSources.size(), 1u);
    EXPECT_EQ(RunOnClient("_G.sound:Stop()"), "Stopped");
    EXPECT_TRUE(MapLoadState::Get().audioSources.empty());
}

TEST_F(SoundTest, AStoredPairOfDistancesComesBackUnchanged) {
    // The maximum is set first, so the minimum of 70 is cut down to 50.
    RunOnClient("_G.sound.MaxDistance = 50 _G.sound.MinDistance = 70");
    EXPECT_EQ(sound->AudioSource.MinDistance(), 50);
    EXPECT_EQ(Reloaded(*sound).AudioSource.MinDistance(), 50);
}

TEST_F(SoundTest, TheServerRelaysACommandOnlyForASoundThatAllowsIt) {
    QVAppService::sharedInstance().AppType = ApplicationType::Server;
    test::RoomWire wire;
    wire.AddPlayer(1);
    wire.AddPlayer(2);
    auto& copy = Spawn<QVAudioSource>(Workspace());
    // Names player 2 in its first field, but travels over the connection of player 1.
    const CS_PlayAnimationSoundMsg claimingToBeTwo{2, copy.GetGuid(), 1};

    wire.ToServer(1, MsgType::MsgTypeCsPlayAnimationSoundMsg, claimingToBeTwo);
    EXPECT_EQ(copy.AudioSource.Status(), AudioSourceStatus::Normal);

    copy.AudioSource.SupportClientSync.Set(true);
    // Empties the wire, so the last check sees what the allowed command alone has sent.
    wire.Take();
    wire.ToServer(1, MsgType::MsgTypeCsPlayAnimationSoundMsg, claimingToBeTwo);
    EXPECT_EQ(copy.AudioSource.Status(), AudioSourceStatus::Play);
    // The relay reaches player 2 and does not return to player 1: the connection tells who sent
    // the command, not the number in the message.
    EXPECT_THAT(wire.Take(), testing::ElementsAre(testing::Field(&test::SentMessage::uid, 2)));
}

}  // namespace
}  // namespace qv
