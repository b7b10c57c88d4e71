/*
 * Checks decoding against sound files made on the spot: EncodeTone writes a stereo tone with
 * libsndfile and reads the file back, and the tests decode those bytes whole, cut short or with
 * flipped bits. As only the left channel sounds, swapped or mixed channels would show. Input
 * without usable headers must end in a DecodeError, while later loss or damage must still give a
 * clip.
 */
#include "engine/audio/clip.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include "engine/base/decode_error.h"
#include "engine/io/files.h"
#include "support/temp_folder.h"

namespace qv::audio {
namespace {

constexpr int kRate = 16'000;

/// One second with a tone of amplitude 0.5 on the left and silence on the right.
Bytes EncodeTone(int format) {
    const test::TempFolder folder;
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 2;
    info.format = format;
    SNDFILE* file = sf_open((folder / "tone").c_str(), SFM_WRITE, &info);
    std::vector<float> samples(kRate * 2);
    for (int i = 0; i < kRate; ++i) {
        samples[i * 2] = 0.5f * std::sin(i * 0.2f);
    }
    sf_writef_float(file, samples.data(), kRate);
    // Closing completes the file on disk, so it has to come before the file is read back.
    sf_close(file);
    return ReadFile(folder / "tone").value();
}

TEST(Clip, DecodesEachFormat) {
    for (const int format : {SF_FORMAT_WAV | SF_FORMAT_PCM_16, SF_FORMAT_WAV | SF_FORMAT_FLOAT,
                             SF_FORMAT_OGG | SF_FORMAT_VORBIS, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III}) {
        SCOPED_TRACE(format);
        const ClipPtr clip = Clip::Decode(EncodeTone(format));
        EXPECT_NEAR(clip->Length(), 1, 0.1);
        int peak[2] = {};
        for (size_t i = 0; i < clip->Samples().size(); ++i) {
            peak[i % 2] = std::max<int>(peak[i % 2], clip->Samples()[i]);
        }
        // Half of full scale is 0.5 * 32768 = 16384; the margin leaves room for what the lossy
        // formats change.
        EXPECT_NEAR(peak[0], 16384, 2500);
        EXPECT_LT(peak[1], 500);
    }
}

TEST(Clip, RefusesWhatIsNoSoundAndPlaysWhatIsLeftOfACutFile) {
    const Bytes wav = EncodeTone(SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    EXPECT_THROW(Clip::Decode({}), DecodeError);
    // A WAV file needs a RIFF header of 12 bytes and a format chunk of at least 24, so 20 bytes
    // cannot describe a sound.
    EXPECT_THROW(Clip::Decode(ByteView(wav).first(20)), DecodeError);
    EXPECT_NEAR(Clip::Decode(ByteView(wav).first(wav.size() / 2))->Length(), 0.5, 0.01);
}

TEST(Clip, AVorbisStreamWithoutItsWholeHeadersIsRefusedBeforeTheReaderSeesIt) {
    const Bytes ogg = EncodeTone(SF_FORMAT_OGG | SF_FORMAT_VORBIS);
    // The search starts at 1 to pass the first page's own mark at 0. That page holds only the
    // identification header, so a file cut at the second page lacks the comment and setup headers.
    const size_t secondPage = AsText(ogg).find("OggS", 1);
    ASSERT_NE(secondPage, std::string_view::npos);
    Bytes damaged = ogg;
    damaged[secondPage + 40] ^= 0xFF;  // Inside the comment header, so the page's checksum fails.
    for (const ByteView file : {ByteView(damaged), ByteView(ogg).first(secondPage)}) {
        try {
            Clip::Decode(file, "tone");
            ADD_FAILURE() << "decoded";
        } catch (const DecodeError& error) {
            EXPECT_STREQ(error.what(), "\"tone\" has broken Vorbis headers");
        }
    }
    // Damage after the headers is the decoder's to find.
    Bytes late = ogg;
    late[late.size() - 10] ^= 0xFF;
    EXPECT_NO_THROW(Clip::Decode(late));
}

}  // namespace
}  // namespace qv::audio
