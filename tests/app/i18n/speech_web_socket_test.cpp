/*
 * Has texts spoken over a web socket by a local SpeechService and checks the signed address, the
 * assembled audio, the refusals and the errors. Speak uses a helper with an explicit account and
 * returns the whole result, while SpeakInto goes through TextToAudio, which relies on the account
 * set for the process and writes a WAV file. Both step frames until the answer has come. Tests
 * plant the audio, or the error, that the service is to answer with before they speak; the last
 * one plants nothing and listens to what the service makes itself.
 */
#include "app/i18n/speech_web_socket.h"
#include "backend/speech_service.h"
#include "core/helpers/digest.h"
#include "engine/audio/speech.h"
#include "engine/io/files.h"
#include "engine/io/http_client.h"
#include "i18n_test.h"
#include "support/frames.h"
#include "support/test_certificate.h"

namespace qv::test {
namespace {

using backend::SpeechService;
namespace fs = std::filesystem;

class SpeechWebSocketTest : public I18nTest {
protected:
    /// Alice's, as a signed-in client fills in the settings that the service hands out.
    SpeechAccount Account() const {
        return {.TTSUrl = service.Url(),
                .AppId = std::string(SpeechService::kAppId),
                .TrustedCertificates = service.Certificate(),
                .Account = "alice",
                .Token = "t-alice"};
    }

    XFTTSResultModel Speak(const SpeechAccount& account, const std::string& text) {
        // On a timeout the expectation fails and an empty result is returned, so the value of an
        // unfinished task is never read.
        auto result = XFTTSWebHelper(account).TextTurnSpeech(text, "xiaoyan", 50, 50);
        EXPECT_TRUE(StepUntil([&] { return result.IsDone(); }));
        return result.IsDone() ? result.Value() : XFTTSResultModel{};
    }

    /// Speaks through TextToAudio into `path`; the clip or none.
    std::optional<audio::ClipPtr> SpeakInto(const fs::path& path) {
        // TextToAudio takes no account as an argument, so it has to be set for the process first.
        SetSpeechAccount(Account());
        // The optional tells whether the callback ran, the pointer inside it whether it brought a
        // clip. No value means no answer; a null clip means a failed one.
        std::optional<audio::ClipPtr> got;
        XFTTSWebHelper::TextToAudio([&](audio::ClipPtr clip) { got = std::move(clip); }, "hello", "xiaoyan", "50", "50",
                                    path.string(), Clock::RealTime());
        EXPECT_TRUE(StepUntil([&] { return got.has_value(); }));
        return got;
    }

    void TearDown() override {
        // The account is process-wide and would otherwise carry over into the next test.
        ResetSpeechAccount();
        I18nTest::TearDown();
    }

    // The service's rule for who is signed in: alice is served with "t-alice" and refused with
    // "t-bob".
    static bool TokenOfItsAccount(const std::string& account, const std::string& token) {
        return token == "t-" + account;
    }

    SpeechService service{{.signedIn = TokenOfItsAccount}};
};

TEST_F(SpeechWebSocketTest, TheAddressIsSignedOverHostDateAndRequestLine) {
    const std::string date = "Tue, 29 Dec 2026 06:00:00 GMT";
    const std::string url = XFTTSWebHelper::BuildAuthUrl("wss://tts.example:8443/v2/tts", "secret", "key", date);
    // The signed text is three lines without a newline at the end. Its host is the bare name: the
    // port 8443 stays in the address but is neither signed nor repeated in the host parameter.
    const std::string signature =
        HmacSha256Base64("secret", "host: tts.example\ndate: " + date + "\nGET /v2/tts HTTP/1.1");
    const std::string authorization = R"(api_key="key", algorithm="hmac-sha256", headers="host date request-line", )"
                                      R"(signature=")" +
                                      signature + R"(")";
    // The authorization goes into the query as Base64, and the date is form-encoded: a space
    // becomes "+", a comma "%2C" and a colon "%3A".
    EXPECT_EQ(url, "wss://tts.example:8443/v2/tts?authorization=" + ToBase64(AsBytes(authorization)) +
                       "&date=Tue%2C+29+Dec+2026+06%3A00%3A00+GMT&host=tts.example");
}

TEST_F(SpeechWebSocketTest, PcmInSplitFramesBecomesOneWavAndOnlyASignedInAccountIsServed) {
    Bytes pcm(16000);
    // The cast wraps at 256, so byte 37 is 259 - 256 = 3. Neighbouring bytes differ, which lets
    // the comparison notice frames joined at the wrong place, as a constant fill would not.
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<uint8_t>(i * 7);
    service.PlantAudio(pcm);
    const XFTTSResultModel spoken = Speak(Account(), "hello");
    ASSERT_EQ(spoken.Code, XFTTSResultCode::Success) << spoken.Message;
    EXPECT_EQ(spoken.Data, pcm);

    const fs::path path = dataFolder / "TextToSpeech" / "a.wav";
    const auto clip = SpeakInto(path);
    ASSERT_TRUE(clip && *clip);
    const auto wav = ReadFile(path);
    ASSERT_TRUE(wav);
    // 16000 bytes of PCM behind a header of 44 bytes.
    EXPECT_EQ(wav->size(), 16044u);
    EXPECT_EQ(Bytes(wav->begin() + 44, wav->end()), pcm);

    // Another's token; no token; the key and secret of a vendor's account, which this service knows nothing of.
    SpeechAccount others = Account(), none = Account(), vendor = Account();
    others.Token = "t-bob";
    none.Token.clear();
    // This copy still carries alice's valid token; setting a key and a secret is enough to have it
    // refused.
    vendor.APIKey = vendor.APISecret = "0123456789abcdef0123456789abcdef";
    for (const SpeechAccount& stranger : {others, none, vendor}) {
        EXPECT_EQ(Speak(stranger, "hello").Code, XFTTSResultCode::Error);
    }
    // The count shows that the service itself turned all three away, so the errors are not merely
    // failed connections.
    EXPECT_EQ(service.Refused(), 3);
}

TEST_F(SpeechWebSocketTest, UnderTheHostsCertificateItIsTrustedThroughTheHostsAuthority) {
    const test::TestCertificate certificate(dataFolder / "tls");
    ASSERT_TRUE(certificate.made);
    SpeechService hosted(
        {.signedIn = TokenOfItsAccount, .certificate = certificate.certificate, .key = certificate.key});
    EXPECT_EQ(hosted.Certificate(), "") << "nothing of its own to trust";
    hosted.PlantAudio(Bytes(320, 1));
    SpeechAccount account = Account();
    account.TTSUrl = hosted.Url();
    // Account() brings the certificate of the fixture's own service. Without it, only the
    // process's authorities can vouch for the hosted one.
    account.TrustedCertificates.clear();
    EXPECT_EQ(Speak(account, "hello").Code, XFTTSResultCode::Error) << "no authority vouches for it yet";
    EXPECT_TRUE(Logged("[error -- WebSocketException] ")) << "a connection that fails is no answer of the service";
    SetHttpsAuthorities(certificate.authority);
    const XFTTSResultModel spoken = Speak(account, "hello");
    // The authorities are process-wide, so they are taken back before any expectation is checked.
    SetHttpsAuthorities({});
    EXPECT_EQ(spoken.Code, XFTTSResultCode::Success) << spoken.Message;
    EXPECT_EQ(spoken.Data, Bytes(320, 1));
}

TEST_F(SpeechWebSocketTest, TextsAreRefusedWhenEmptyOrLongerThan6000Bytes) {
    service.PlantAudio(Bytes(320));
    // The limit is inclusive: 6000 bytes pass and 6001 do not. The message speaks of 2000
    // characters because a common Chinese character takes three bytes in UTF-8.
    EXPECT_EQ(Speak(Account(), std::string(6000, 'a')).Code, XFTTSResultCode::Success);
    const XFTTSResultModel tooLong = Speak(Account(), std::string(6001, 'a'));
    EXPECT_EQ(tooLong.Code, XFTTSResultCode::Error);
    EXPECT_EQ(tooLong.Message, "Convert string too long. No more than 2000 chinese characters.");
    EXPECT_EQ(Speak(Account(), "").Message, "Convert data is null.");
    // Only the text of 6000 bytes arrived; the other two were refused before anything was sent.
    EXPECT_EQ(service.Spoken(), 1);
}

TEST_F(SpeechWebSocketTest, AnErrorFrameGivesAnErrorAndWritesNoFile) {
    // Audio is planted along with the error, so the missing file shows that an error outweighs any
    // audio.
    service.PlantAudio(Bytes(12000, 1));
    service.PlantError();
    const fs::path path = dataFolder / "TextToSpeech" / "b.wav";
    const auto clip = SpeakInto(path);
    // The callback runs for a failure too, with a null clip, so a caller is not left waiting.
    ASSERT_TRUE(clip);
    EXPECT_EQ(*clip, nullptr);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(Logged("[XFTTS ERROR --- ] Result error:"));
}

TEST_F(SpeechWebSocketTest, TheServiceSpeaksRealSpeech) {
    const XFTTSResultModel spoken = Speak(Account(), "hello");
    ASSERT_EQ(spoken.Code, XFTTSResultCode::Success) << spoken.Message;
    // 3200 bytes are 1600 samples of two bytes, at 16000 samples a second.
    ASSERT_GT(spoken.Data.size(), 3200u) << "a tenth of a second at least";
    int16_t loudest = 0;
    // The condition on i + 1 leaves out an odd last byte, which would have no partner.
    for (size_t i = 0; i + 1 < spoken.Data.size(); i += 2) {
        // The low byte comes first. The cast restores the sign: the bytes 0xFF 0xFF give 65535,
        // which becomes -1.
        const auto sample = static_cast<int16_t>(spoken.Data[i] | (spoken.Data[i + 1] << 8));
        loudest = std::max<int16_t>(loudest, static_cast<int16_t>(std::abs(sample)));
    }
    // Silence or faint noise would pass the size check above but not this one.
    EXPECT_GT(loudest, 1000);
}

}  // namespace
}  // namespace qv::test
