/*
 * Follows a spoken text from a QVTextAudio, or from a direct request, to a cached WAV file and an
 * audio source. A speaker derives a request name from its text and voice settings, looks for a
 * file of that name and otherwise asks through SpeechHooks; XFTTS queues requests and sends one at
 * a time as it is pumped. Tests swap the hooks to count requests or hold back answers. XFTTS, the
 * hooks and the audio device are shared by the process, so the fixture resets XFTTS on both sides
 * of a test, and tests undo the hooks they replace.
 */
#include "world/rendering/sound/text_audio.h"

#include <tuple>

#include "app/i18n/i18n_module.h"
#include "app/i18n/native_speech.h"
#include "app/i18n/speech_service.h"
#include "core/helpers/digest.h"
#include "core/runtime/app_service.h"
#include "engine/audio/device.h"
#include "engine/audio/listener.h"
#include "engine/audio/source.h"
#include "engine/io/files.h"
#include "engine/io/folders.h"
#include "engine/scene/node.h"
#include "engine/ui/toggle.h"
#include "i18n_test.h"
#include "resources/import/pcm_to_wav.h"
#include "support/frames.h"
#include "world/parts/parts_module.h"
#include "world/rendering/rendering_module.h"
#include "world/settings/map_load_state.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

/// A client whose workspace speaks through the synthesiser of the process, heard at the origin.
class TextAudioTest : public I18nTest {
protected:
    TextAudioTest() {
        RunAs(ApplicationType::Client);
        RegisterPartClasses();
        RegisterRenderingClasses();
        ConnectI18n();
        // Requests and held sources left by an earlier test must not answer into this one.
        XFTTS::Instance().Reset();
        ears.AddComponent<audio::Listener>();
    }

    void TearDown() override {
        // The queue is reset before the device closes, and before the base fixture takes down the
        // entities that its callbacks may refer to.
        XFTTS::Instance().Reset();
        audio::CloseDevice();
        I18nTest::TearDown();
    }

    // The text is set before the speaker enters the world, so when this returns, a text that is
    // not yet cached has already been asked for.
    QVTextAudio& Speaker(const std::string& text) {
        auto& speaker = MakeEntity<QVTextAudio>(CLIENT_OWNER);
        speaker.TextAudio.Content.Set(text);
        speaker.EnterWorld();
        speaker.SetParent(&Workspace(CLIENT_OWNER));
        return speaker;
    }

    /// Runs frames until the speaker holds a clip.
    static bool Spoken(const QVTextAudio& speaker) {
        // Each step pumps the queue and then looks at the speaker. The source is checked for null
        // first, since a speaker may not have one.
        return StepUntil(
            [&] {
                XFTTS::Instance().Pump();
                const audio::Source* source = speaker.TextAudio.Source();
                return source && source->GetClip();
            },
            30);
    }

    /// The loudest sample of the next quarter second.
    static float Loudest() {
        // The first take discards what was mixed earlier, so the maximum covers only the quarter
        // second that follows.
        audio::TakeLoopbackSamples();
        StepSeconds(0.25);
        float loudest = 0;
        for (const float sample : audio::TakeLoopbackSamples()) loudest = std::max(loudest, std::abs(sample));
        return loudest;
    }

    Node& ears = Node::Create("ears");
};

TEST_F(TextAudioTest, ASpeakerSaysHelloThroughTheMixerAndCachesItUnderItsRequestName) {
    // Opened before the speaker exists, so that its speech is mixed into samples the test can read
    // back.
    ASSERT_TRUE(audio::OpenLoopback());
    QVTextAudio& speaker = Speaker("hello");
    ASSERT_TRUE(Spoken(speaker)) << log.Text();
    EXPECT_GT(Loudest(), 0.01f);
    // The name is the MD5 of text, voice, speed and pitch joined without separators: "hello",
    // "SweetWoman", "50" and "50".
    EXPECT_EQ(speaker.RequestName(), Md5Hex("helloSweetWoman5050"));
    EXPECT_TRUE(fs::exists(QVTextAudio::CacheFolder() / (speaker.RequestName() + ".wav")));

    // Another speaker of the same text finds the file and asks for no synthesis.
    int asked = 0;
    const auto request = SpeechHooks::Get().request;
    // This replacement never calls back, so a clip in the second speaker can only have come from
    // the cached file.
    SpeechHooks::Get().request = [&](SpeechRequest, std::function<void(audio::ClipPtr)>) { ++asked; };
    QVTextAudio& second = Speaker("hello");
    StepFrames(2);
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(second.TextAudio.Source()->GetClip());
    SpeechHooks::Get().request = request;
}

TEST_F(TextAudioTest, ItsControlHearsOfAPendingSynthesisAndOfEachReadySpeech) {
    std::function<void(audio::ClipPtr)> answer;
    const auto request = SpeechHooks::Get().request;
    // Keeps the callback instead of answering, so the test decides when the synthesis ends.
    SpeechHooks::Get().request = [&](SpeechRequest, std::function<void(audio::ClipPtr)> done) { answer = done; };
    int ready = 0, waiting = 0;
    ui::Toggle& toggle = Node::Create("toggle").AddComponent<ui::Toggle>();
    auto& speaker = MakeEntity<QVTextAudio>(CLIENT_OWNER);
    // Init comes before the text and the world, so the control is in place when the first request
    // goes out. The first callback counts ready speeches, the last one counts requests that have
    // to wait.
    speaker.Init([&] { ++ready; }, &toggle, nullptr, [&] { ++waiting; });
    speaker.TextAudio.Content.Set("hi");
    speaker.EnterWorld();
    speaker.SetParent(&Workspace(CLIENT_OWNER));
    ASSERT_TRUE(answer);
    // While the answer is pending the toggle is locked, so the user cannot press it again.
    EXPECT_EQ(std::tuple(ready, waiting, toggle.Interactable()), std::tuple(0, 1, false));

    // 1600 samples at 16000 a second, a tenth of a second of silence. The answer unlocks the
    // toggle.
    answer(std::make_shared<audio::Clip>("hi", 16000, 1, std::vector<int16_t>(1600)));
    EXPECT_EQ(std::tuple(ready, waiting, toggle.Interactable()), std::tuple(1, 1, true));
    // Spoken once, the text comes from the object's memory, and its control hears of it again.
    speaker.TextAudio.Speed.Set(60);
    speaker.TextAudio.Speed.Set(50);
    speaker.Play();
    EXPECT_EQ(std::tuple(ready, waiting), std::tuple(2, 1));
    SpeechHooks::Get().request = request;

    // A fetch that fails only says so.
    speaker.LoadAudioClip("http://127.0.0.1:1/said.wav", "wav");
    ASSERT_TRUE(StepUntil([&] { return Logged("$$$$$$$$$$$ 讯飞 error --"); }, 100)) << log.Text();
    // Still 2: a failed fetch does not count as a ready speech.
    EXPECT_EQ(ready, 2);
}

TEST_F(TextAudioTest, SpeechThatComesWhileTheMapLoadsWaitsForItsEndToBeHeard) {
    ASSERT_TRUE(audio::OpenLoopback());
    MapLoadState& loading = MapLoadState::Get();
    // Process-wide state; it is set before the speaker exists because it is consulted when the
    // clip arrives.
    loading.IsLoaded = false;
    QVTextAudio& speaker = Speaker("hello");
    ASSERT_TRUE(Spoken(speaker)) << log.Text();
    EXPECT_FALSE(speaker.TextAudio.Source()->IsPlaying()) << "nobody sees the game yet";
    // The source has its clip but is put on the waiting list instead of being played.
    ASSERT_EQ(loading.audioSources.size(), 1u);
    EXPECT_EQ(loading.audioSources[0].Get(), speaker.TextAudio.Source());

    // What the end of the loading does with the sources that wait for it.
    loading.IsLoaded = true;
    // std::exchange takes the handles out and leaves the shared list empty, so no source stays
    // listed for a second start.
    for (const Handle<audio::Source>& source : std::exchange(loading.audioSources, {})) source->Play();
    EXPECT_GT(Loudest(), 0.01f);
}

TEST_F(TextAudioTest, AnAnswerBelongsToTheTextThatAskedForIt) {
    QVTextAudio& speaker = Speaker("first words");
    // Read before the text changes, because RequestName follows the current text.
    const std::string first = speaker.RequestName();
    speaker.TextAudio.Content.Set("second words");
    // Here the timeout is the success: no clip may appear for as long as the wait lasts.
    EXPECT_FALSE(StepUntil(
        [&] {
            XFTTS::Instance().Pump();
            return speaker.TextAudio.Source()->GetClip() != nullptr;
        },
        3))
        << "the first answer does not play for the second text";
    // The late answer is not wasted: it is cached under the name of the text that asked for it.
    // The second text has no file, as changing the text did not by itself lead to a synthesis.
    EXPECT_TRUE(fs::exists(QVTextAudio::CacheFolder() / (first + ".wav")));
    EXPECT_FALSE(fs::exists(QVTextAudio::CacheFolder() / (speaker.RequestName() + ".wav")));
}

TEST_F(TextAudioTest, ATextWithBarsChoosesNoFileName) {
    QVTextAudio& speaker = Speaker("a|b|c|d|../../escape");
    // An MD5 in hex is 32 characters whatever the text holds, so the bars and the "../" cannot
    // reach the path.
    EXPECT_EQ(speaker.RequestName().size(), 32u);
    ASSERT_TRUE(Spoken(speaker)) << log.Text();
    EXPECT_FALSE(fs::exists(dataFolder / "escape.wav"));
    EXPECT_TRUE(fs::exists(QVTextAudio::CacheFolder() / (speaker.RequestName() + ".wav")));

    bool called = false;
    XFTTS::Instance().Enqueue({"x", "xiaoyan", 50, 50, "../../escape"}, [&](audio::ClipPtr) { called = true; });
    // A request whose cache name is not acceptable is dropped on entry and never waits.
    EXPECT_EQ(XFTTS::Instance().Waiting(), 0u);
    // Only lower-case hex digits are accepted, so one upper-case letter among the 32 is enough to
    // refuse a name.
    EXPECT_FALSE(XFTTS::IsCacheName("0123456789ABCDEF0123456789abcdef"));
    EXPECT_TRUE(XFTTS::IsCacheName("0123456789abcdef0123456789abcdef"));
}

TEST_F(TextAudioTest, ASpeakerAsksByItsVoicesNameAndAChangeSilencesItsSpeechOrTellsTheStatus) {
    std::vector<SpeechRequest> asked;
    std::function<void(audio::ClipPtr)> answer;
    const auto request = SpeechHooks::Get().request;
    // Records each request but keeps only the newest callback, so a test must answer before the
    // next request goes out.
    SpeechHooks::Get().request = [&](SpeechRequest sent, std::function<void(audio::ClipPtr)> done) {
        asked.push_back(std::move(sent));
        answer = std::move(done);
    };
    int resets = 0;
    SpeechHooks::Get().resetPlayStatus = [&] { ++resets; };

    // Without a node the object has no sound source: its speech is only handed over.
    auto& unplaced = MakeEntity<QVTextAudio>(CLIENT_OWNER);
    unplaced.TextAudio.VoiceType.Set(VoiceConvertType::KindMan);
    unplaced.TextAudio.Speed.Set(70);
    unplaced.TextAudio.Pitch.Set(30);
    // One reset for each of the three settings; the text below makes the fourth.
    EXPECT_EQ(resets, 3);
    unplaced.TextAudio.Content.Set("ahoy");
    EXPECT_EQ(resets, 4);
    audio::ClipPtr handed;
    unplaced.TextToAudio([&](audio::ClipPtr clip) { handed = std::move(clip); });
    // Five calls on the object and one request: only TextToAudio asks, the setters do not.
    ASSERT_EQ(asked.size(), 1u);
    // A reference into the vector. The next speaker's request appends to it and may move its
    // elements, so this is not used after that point.
    const SpeechRequest& first = asked[0];
    // The voice travels to the service as "aisjiuxu", while the cache name is built from the
    // setting's own name: "ahoy", "KindMan", "70", "30".
    EXPECT_EQ(std::tuple(first.text, first.voiceName, first.speed, first.pitch, first.cacheName),
              std::tuple(std::string("ahoy"), std::string("aisjiuxu"), 70, 30, Md5Hex("ahoyKindMan7030")));
    answer(std::make_shared<audio::Clip>("ahoy", 16000, 1, std::vector<int16_t>(1600)));
    EXPECT_TRUE(handed);

    // A placed one drops the old speech, and the status hears nothing.
    QVTextAudio& placed = Speaker("hello");
    ASSERT_EQ(asked.size(), 2u);
    answer(std::make_shared<audio::Clip>("hello", 16000, 1, std::vector<int16_t>(1600)));
    ASSERT_TRUE(placed.TextAudio.Source()->GetClip());
    const int before = resets;
    // With a clip loaded, the change removes the clip, and the reset count stays where it was.
    placed.TextAudio.Pitch.Set(80);
    EXPECT_FALSE(placed.TextAudio.Source()->GetClip());
    EXPECT_EQ(resets, before);
    // Both hooks hold references to locals of this test, so they must be gone before it returns.
    SpeechHooks::Get().request = request;
    SpeechHooks::Get().resetPlayStatus = nullptr;
}

TEST_F(TextAudioTest, RequestsAreSentOneAtATimeAndScriptsAreHeldToTheirRanges) {
    // The empty text keeps this speaker from adding a request of its own to the queue that is
    // counted below.
    auto& speaker = Speaker("");
    // Indexes 21 and 22 are speed and pitch as scripts reach them. Values outside 0 to 100 are
    // clamped, not refused: 150 becomes 100 and -5 becomes 0.
    speaker.SetValueForLua(TextAudioComponentIndex, 21, int32_t{150});
    speaker.SetValueForLua(TextAudioComponentIndex, 22, int32_t{-5});
    EXPECT_EQ(speaker.TextAudio.Speed(), 100);
    EXPECT_EQ(speaker.TextAudio.Pitch(), 0);
    EXPECT_TRUE(speaker.IsA(QVAudioSourceIndex));

    XFTTS& service = XFTTS::Instance();
    int answers = 0;
    // Both names are 32 hex digits, as Enqueue demands, and they differ so that each request has
    // its own cache file.
    for (const char* name : {"00000000000000000000000000000001", "00000000000000000000000000000002"}) {
        service.Enqueue({"one", "xiaoyan", 50, 50, name}, [&](audio::ClipPtr) { ++answers; });
    }
    service.Pump();
    // The first pump sends a request; this one must send nothing, because that request is still
    // unanswered.
    service.Pump();
    EXPECT_EQ(service.Waiting(), 1u) << "the second waits for the first answer";
    // False for as long as a request is out; that is what holds the second one back.
    EXPECT_FALSE(service.DequeueFlag());
    ASSERT_TRUE(StepUntil(
        [&] {
            // Pumping has to go on, since the second request is sent only after the first has been
            // answered.
            service.Pump();
            return answers == 2;
        },
        30));
}

}  // namespace
}  // namespace qv::test

namespace qv::test {
namespace {

TEST_F(TextAudioTest, ClipsAreFetchedByUrlOnlyOfTheKindAskedFor) {
    const fs::path file = DataFolder() / "said.wav";
    ASSERT_TRUE(WriteFileAtomically(file, ByteView(PcmToWav{}.ToWav(Bytes(3200)))));
    const std::string url = "file://" + file.string();
    XFTTS& service = XFTTS::Instance();
    std::vector<audio::ClipPtr> got;
    const auto keep = [&](audio::ClipPtr clip) { got.push_back(std::move(clip)); };
    // One fetch that succeeds, one whose file is not of the kind asked for and one whose file does
    // not exist. All share the same callback, so the size of the list shows which of them called
    // back.
    service.LoadAudioClipLocal(url, SpeechAudioType::WAV, keep);
    service.LoadAudioClipLocal(url, SpeechAudioType::OGGVORBIS, keep);
    service.LoadAudioClipLocal("file://" + (DataFolder() / "none.wav").string(), SpeechAudioType::WAV, keep);
    // The three fetches run side by side and may end in any order.
    ASSERT_TRUE(StepUntil(
        [&] {
            // A missing file may be reported by its name or as unreadable, so either message will
            // do.
            return !got.empty() && Logged("is not audio of the kind asked for") &&
                   (Logged("none.wav") || Logged("Cannot read"));
        },
        30))
        << log.Text();
    // Two more frames give a wrong callback from the failed fetches time to show up.
    StepFrames(2);
    ASSERT_EQ(got.size(), 1u);
    ASSERT_TRUE(got[0]);
    // 3200 bytes of 16-bit mono are 1600 samples.
    EXPECT_EQ(got[0]->Samples().size(), 1600u);

    // The bytes of a fetched WAV are cached under the request sent last, and its clip goes to the waiting player.
    const std::string name = Md5Hex("fetched");
    XFTTSUtils::TextToSpeechService("fetched", "cloud", "xiaoyan", "50", "50", "50", name, "0", "UTF8", "16000", "0",
                                    "speex-wb;7", "text");
    std::optional<audio::ClipPtr> played;
    XFTTSUtils::playAudio = [&](audio::ClipPtr clip) { played = std::move(clip); };
    service.LoadWavHelper(url);
    ASSERT_TRUE(StepUntil([&] { return played.has_value(); }, 30));
    EXPECT_TRUE(*played);
    // The cached file is the fetched one byte for byte, not a clip encoded again.
    EXPECT_EQ(ReadFile(*XFTTS::CachePath(name)), ReadFile(file));
    // Both are cleared once used, so a later answer cannot overwrite this file or reach the same
    // player.
    EXPECT_FALSE(XFTTSUtils::fileName());
    EXPECT_FALSE(XFTTSUtils::playAudio);
}

TEST_F(TextAudioTest, AnAttachedHostAppAnswersEachRequestInTurnToItsOldestRequester) {
    std::vector<std::vector<std::string>> calls;
    // While a host reports itself attached, a sent request becomes a call of twelve strings to it
    // instead of a local synthesis.
    XFTTSUtils::hooks = {.attached = [] { return true; },
                         .call = [&](const std::vector<std::string>& arguments) { calls.push_back(arguments); }};
    XFTTS& service = XFTTS::Instance();
    // Two levels again: no value until the callback runs, then a clip or null.
    std::vector<std::optional<audio::ClipPtr>> answers(2);
    const std::string first = Md5Hex("first"), second = Md5Hex("second");
    service.Enqueue({"first", "xiaoyan", 40, 60, first}, [&](audio::ClipPtr clip) { answers[0] = std::move(clip); });
    service.Enqueue({"second", "xiaoyan", 50, 50, second}, [&](audio::ClipPtr clip) { answers[1] = std::move(clip); });
    service.Pump();
    service.Pump();
    ASSERT_EQ(calls.size(), 1u) << "the second waits for the host's first answer";
    // The request's 40 and 60 arrive as the fourth and sixth strings, with a 50 between them that
    // the request did not give. The cache name is not passed on, so an answer cannot name its
    // request and is matched to the one that is out.
    EXPECT_EQ(calls[0], (std::vector<std::string>{"first", "cloud", "xiaoyan", "40", "50", "60", "0", "UTF8", "16000",
                                                  "0", "speex-wb;7", "text"}));

    // The host hands the WAV back as Base64; it is cached under the request's name as the host made it.
    const Bytes wav = PcmToWav{}.ToWav(Bytes(3200));
    // The callback runs within this call, so the answer can be checked at once without stepping
    // frames.
    XFTTSUtils::WriteAudio2(ToBase64(ByteView(wav)));
    ASSERT_TRUE(answers[0].has_value());
    ASSERT_TRUE(*answers[0]);
    EXPECT_EQ((*answers[0])->Samples().size(), 1600u);
    EXPECT_EQ(ReadFile(*XFTTS::CachePath(first)), wav);
    EXPECT_FALSE(answers[1].has_value());

    // A failure reaches the next requester as no clip, and leaves no file.
    service.Pump();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1][0], "second");
    // WriteAudio takes either the path of a WAV or, as here, an error text in the same argument.
    XFTTSUtils::WriteAudio("error: the vendor is busy");
    ASSERT_TRUE(answers[1].has_value());
    EXPECT_FALSE(*answers[1]);
    EXPECT_FALSE(fs::exists(*XFTTS::CachePath(second)));
    EXPECT_TRUE(Logged("转换失败 -- error: the vendor is busy"));

    // An answer with no request sent is nobody's.
    answers = {std::nullopt, std::nullopt};
    const fs::path written = DataFolder() / "host.wav";
    ASSERT_TRUE(WriteFileAtomically(written, ByteView(wav)));
    XFTTSUtils::WriteAudio(written.string());
    EXPECT_FALSE(answers[0].has_value());
    // The stray answer leaves the queue free to send.
    EXPECT_TRUE(service.DequeueFlag());
    // The hook refers to the local list of calls, so it must not outlive the test.
    XFTTSUtils::hooks = {};
}

TEST_F(TextAudioTest, EnteringTheGameStartsTheHeldSourcesOnce) {
    XFTTS& service = XFTTS::Instance();
    Node& node = Node::Create("held");
    audio::Source& source = node.AddComponent<audio::Source>();
    // 32000 bytes are a full second of sound, long enough for the source to be still playing when
    // it is checked.
    source.SetClip(audio::Clip::Decode(PcmToWav{}.ToWav(Bytes(32000)), "wav"));
    // The source is held by handle and stays silent until the game is entered.
    service.AddAudioSource(Handle<audio::Source>(&source));
    EXPECT_FALSE(service.IsEnterGame());
    EXPECT_FALSE(source.IsPlaying());

    service.OnEnterGamePlayAudio();
    EXPECT_TRUE(service.IsEnterGame());
    EXPECT_TRUE(source.IsPlaying());
    const std::string text = log.Text();
    const size_t start = text.find("xftts start play");
    ASSERT_NE(start, std::string::npos);
    // Searched from the start message onwards, so the order of the two log lines is checked as
    // well.
    EXPECT_NE(text.find("xftts end play", start), std::string::npos);

    // The list was emptied: a second entry starts nothing again.
    source.Stop();
    service.OnEnterGamePlayAudio();
    EXPECT_FALSE(source.IsPlaying());
    node.Destroy();
}

// Adds nothing to the fixture; it gives the tests of the native speech functions a suite name of
// their own.
class NativeSpeechTest : public TextAudioTest {};

TEST_F(NativeSpeechTest, OneRunAtATimeSpeaksIntoACachedWavWithItsHeader) {
    // The argument is the size of the whole file: 16000 bytes of PCM and 44 of header.
    const Bytes header = XFTTS::StructToBytes(XFTTS::getWave_Header(16044));
    const Bytes converted = PcmToWav{}.ToWav(Bytes(16000));
    EXPECT_EQ(header, Bytes(converted.begin(), converted.begin() + 44))
        << "the same header as the converter of raw speech writes";
    // Puts four header bytes together with the lowest first, the byte order of a WAV file.
    const auto word = [&](size_t at) {
        return header[at] | header[at + 1] << 8 | header[at + 2] << 16 | header[at + 3] << 24;
    };
    // The RIFF size leaves out the first 8 bytes: 16044 - 8 = 16036. The word at 40 is the length
    // of the data, 16044 - 44 = 16000, and the one at 24 is the sample rate, which only happens to
    // be the same number.
    EXPECT_EQ(word(4), 16036);
    EXPECT_EQ(word(40), 16000);
    EXPECT_EQ(word(24), 16000);

    XFTTS& service = XFTTS::Instance();
    const std::string name = Md5Hex("native");
    std::optional<audio::ClipPtr> got;
    // Every run writes into the same optional, so it must be emptied between runs.
    const auto run = [&](const std::string& text, const std::string& cacheName) {
        return service.GetAudio(
            text, [&](audio::ClipPtr clip) { got = std::move(clip); }, "cloud", "xiaoyan", "50", "50", "50", cacheName,
            "0", "UTF8", "16000", "0", "speex-wb;7", "text");
    };
    ASSERT_EQ(run("native speech", name), 0);
    EXPECT_FALSE(service.IsCanRequest());
    // A run that is started while another is going is refused at once with -1; it is not queued as
    // Enqueue would do.
    EXPECT_EQ(run("another", Md5Hex("another")), -1);
    ASSERT_TRUE(StepUntil([&] { return got.has_value(); }, 30));
    ASSERT_TRUE(*got);
    EXPECT_TRUE(service.IsCanRequest());
    const auto wav = ReadFile(*XFTTS::CachePath(name));
    ASSERT_TRUE(wav);
    // The header and more than a tenth of a second of sound, so a file with only a header would
    // fail.
    EXPECT_GT(wav->size(), 44u + 3200u);

    // A session without a text ends without audio and without a file.
    got.reset();
    // Even an empty text starts with 0; that nothing was spoken shows only in the null clip handed
    // to the callback.
    ASSERT_EQ(run("", Md5Hex("empty")), 0);
    ASSERT_TRUE(StepUntil([&] { return got.has_value(); }, 30));
    EXPECT_EQ(*got, nullptr);
    EXPECT_FALSE(fs::exists(*XFTTS::CachePath(Md5Hex("empty"))));
}

TEST_F(NativeSpeechTest, ASessionDescribesItsAudioUntilItEnds) {
    using namespace iFlytekTTS;
    ASSERT_EQ(mscdll::MSPLogin(nullptr, nullptr, "appid=0a1b2c3d"), 0);
    int error = -1;
    const char* session = mscdll::QTTSSessionBegin("voice_name=xiaoyan,speed=50", &error);
    ASSERT_TRUE(session);
    // Copied, because the pointer belongs to the library and the id is still used after the
    // session has ended.
    const std::string handle = session;
    EXPECT_STREQ(mscdll::QTTSAudioInfo(handle.c_str()), "sample_rate=16000,channels=1,bits_per_sample=16");
    EXPECT_EQ(mscdll::QTTSSessionEnd(handle.c_str(), ""), 0);
    // An ended session gives null, not the old description, so callers have to check for it.
    EXPECT_EQ(mscdll::QTTSAudioInfo(handle.c_str()), nullptr);
    mscdll::MSPLogout();
}

}  // namespace
}  // namespace qv::test
