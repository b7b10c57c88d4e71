// Speech made by an Android host app: the requests go over the host pipe one at a time, and its two kinds of answer
// are cached and handed to the requesters in turn.
#include <gmock/gmock.h>

#include "app/i18n/speech_service.h"
#include "app/shell/shell_test.h"
#include "core/helpers/digest.h"
#include "engine/io/files.h"
#include "host_app/stand_in_host.h"
#include "resources/import/pcm_to_wav.h"

namespace qv {
namespace {

class HostSpeech : public test::ShellTest {
protected:
    HostSpeech() { options.hostPipe = host.SocketPath(); }

    void TearDown() override {
        XFTTS::Instance().Reset();
        test::ShellTest::TearDown();
    }

    size_t SpeechCalls() const {
        size_t count = 0;
        for (const auto& call : host.Calls()) count += call.function == "toAppForTextToSpeech";
        return count;
    }

    /// Queues a request whose clip, or none, is kept in `answers`.
    void Ask(const std::string& text, const std::string& cacheName) {
        XFTTS::Instance().Enqueue(
            {.text = text, .voiceName = "xiaoyan", .speed = 40, .pitch = 60, .cacheName = cacheName},
            [this](audio::ClipPtr clip) { answers.push_back(std::move(clip)); });
    }

    host_app::StandInHost host{dataFolder / "host.sock"};
    std::vector<audio::ClipPtr> answers;
};

const std::string kFirst(32, 'a');
const std::string kSecond(32, 'b');
const std::string kThird(32, 'c');

TEST_F(HostSpeech, RequestsGoToTheHostOneAtATimeAndEachAnswerReachesItsRequester) {
    Start();
    ASSERT_TRUE(test::StepUntil([&] { return !host.Calls().empty(); })) << log.Text();
    const Bytes wav = PcmToWav{}.ToWav(Bytes(3200, 7));

    Ask("hello", kFirst);
    Ask("again", kSecond);
    ASSERT_TRUE(test::StepUntil([&] { return SpeechCalls() == 1; })) << log.Text();
    const auto sent = host.WaitForCall("toAppForTextToSpeech", "hello");
    ASSERT_TRUE(sent);
    // Twelve texts, the cache name not among them.
    EXPECT_EQ(sent->arguments, nlohmann::json::array({"hello", "cloud", "xiaoyan", "40", "50", "60", "0", "UTF8",
                                                      "16000", "0", "speex-wb;7", "text"}));
    test::StepFrames(5);
    EXPECT_EQ(SpeechCalls(), 1u) << "the second waits for the first answer";

    // The first answer is the path of the file that the host wrote.
    ASSERT_TRUE(WriteFileAtomically(dataFolder / "spoken.wav", ByteView(wav)));
    ASSERT_TRUE(host.Send("GameWorldController", "TextToSpeechCallback", (dataFolder / "spoken.wav").string()));
    ASSERT_TRUE(test::StepUntil([&] { return answers.size() == 1; })) << log.Text();
    ASSERT_TRUE(answers[0]);
    EXPECT_EQ(ReadFile(*XFTTS::CachePath(kFirst)), wav);

    // The second fails, and its requester hears no clip.
    ASSERT_TRUE(test::StepUntil([&] { return SpeechCalls() == 2; })) << log.Text();
    ASSERT_TRUE(host.WaitForCall("toAppForTextToSpeech", "again"));
    ASSERT_TRUE(host.Send("GameWorldController", "TextToSpeechCallback2", "error: the vendor is away"));
    ASSERT_TRUE(test::StepUntil([&] { return answers.size() == 2; })) << log.Text();
    EXPECT_FALSE(answers[1]);
    EXPECT_FALSE(std::filesystem::exists(*XFTTS::CachePath(kSecond)));

    // The third comes back as Base64 bytes; an answer that nobody waits for changes nothing.
    Ask("third", kThird);
    ASSERT_TRUE(test::StepUntil([&] { return SpeechCalls() == 3; })) << log.Text();
    ASSERT_TRUE(host.WaitForCall("toAppForTextToSpeech", "third"));
    ASSERT_TRUE(host.Send("GameWorldController", "TextToSpeechCallback2", ToBase64(ByteView(wav))));
    ASSERT_TRUE(test::StepUntil([&] { return answers.size() == 3; })) << log.Text();
    EXPECT_TRUE(answers[2]);
    EXPECT_EQ(ReadFile(*XFTTS::CachePath(kThird)), wav);
    const Bytes late = PcmToWav{}.ToWav(Bytes(1600, 9));
    ASSERT_TRUE(host.Send("GameWorldController", "TextToSpeechCallback2", ToBase64(ByteView(late))));
    ASSERT_TRUE(host.Send("GameWorldController", "TextToSpeechCallback", "error: late"));
    // The messages are handled in turn: once the last is logged, both have been.
    ASSERT_TRUE(test::StepUntil([&] { return log.Text().find("data :error: late") != std::string::npos; }));
    EXPECT_EQ(answers.size(), 3u);
    EXPECT_EQ(ReadFile(*XFTTS::CachePath(kThird)), wav) << "its request was answered already";
    EXPECT_TRUE(XFTTS::Instance().DequeueFlag());
}

}  // namespace
}  // namespace qv
