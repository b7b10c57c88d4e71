/*
 * Checks the 44-byte header that PcmToWav puts before raw samples, by fixed offsets and by reading
 * its three chunks back as structs. File conversion is then tried in a temporary folder, with
 * refused names, the default target and an explicit one.
 */
#include "resources/import/pcm_to_wav.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/io/files.h"
#include "support/temp_folder.h"

namespace qv {
namespace {

template <class Number>
Number At(const Bytes& bytes, size_t offset) {
    // Copied bytewise, since the offset may not suit the alignment of Number. Nothing checks the
    // range, so the caller must know that the offset plus the size of Number fits.
    Number value{};
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

TEST(PcmToWavTest, TheHeaderDescribesTheSamplesThatFollowItUnchanged) {
    const Bytes empty = PcmToWav{}.ToWav({});
    ASSERT_EQ(empty.size(), 44u);
    EXPECT_EQ(std::string(empty.begin(), empty.begin() + 4), "RIFF");
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36 with no samples.
    EXPECT_EQ(At<uint32_t>(empty, 4), 36u);
    EXPECT_EQ(std::string(empty.begin() + 8, empty.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(std::string(empty.begin() + 36, empty.begin() + 40), "data");
    EXPECT_EQ(At<uint32_t>(empty, 40), 0u);
    EXPECT_EQ(At<uint32_t>(empty, 24), 16000u);
    // Bytes per second: 16000 samples * 1 channel * 2 bytes.
    EXPECT_EQ(At<uint32_t>(empty, 28), 32000u);
    EXPECT_EQ(At<uint16_t>(empty, 32), 2u);
    EXPECT_EQ(At<uint16_t>(empty, 34), 16u);

    PcmToWav stereo;
    stereo.PCM_CHANNEL_NUM = 2;
    const Bytes samples{1, 2, 3, 4, 5, 6};
    const Bytes wav = stereo.ToWav(samples);
    // 36 + 6 bytes of samples. Six bytes are one and a half stereo frames, and they are still
    // copied whole.
    EXPECT_EQ(At<uint32_t>(wav, 4), 42u);
    EXPECT_EQ(At<uint16_t>(wav, 22), 2u);
    EXPECT_EQ(At<uint32_t>(wav, 28), 64000u);
    EXPECT_EQ(At<uint32_t>(wav, 40), 6u);
    EXPECT_EQ(Bytes(wav.begin() + 44, wav.end()), samples);
}

TEST(PcmToWavTest, TheChunksReadBackFromTheFileTheyMade) {
    PcmToWav converter;
    converter.PCM_SAMPLE_RATE = 44100;
    const Bytes wav = converter.ToWav(Bytes{7, 8, 9, 10});
    const ByteView view(wav);

    const auto header = PcmToWav::ByteToStruct<PcmToWav::Header>(view);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->dwSize, 40u);
    EXPECT_EQ(std::string(header->fccType.begin(), header->fccType.end()), "WAVE");
    // The chunks lie back to back: 12 bytes of header, 24 of format, then the data chunk at 36.
    const auto format = PcmToWav::ByteToStruct<PcmToWav::FMT>(view.subspan(PcmToWav::pcmHEADERSize));
    ASSERT_TRUE(format);
    EXPECT_EQ(format->dwSamplesPerSec, 44100u);
    EXPECT_EQ(format->dwAvgBytesPerSec, 88200u);
    const auto data =
        PcmToWav::ByteToStruct<PcmToWav::DATA>(view.subspan(PcmToWav::pcmHEADERSize + PcmToWav::pcmFMTSize));
    ASSERT_TRUE(data);
    EXPECT_EQ(std::string(data->fccID.begin(), data->fccID.end()), "data");
    EXPECT_EQ(data->dwSize, 4u);

    EXPECT_EQ(PcmToWav::StructToBytes(*header, PcmToWav::pcmHEADERSize), Bytes(wav.begin(), wav.begin() + 12));
    // One byte too few gives no struct instead of a read past the end.
    EXPECT_EQ(PcmToWav::ByteToStruct<PcmToWav::FMT>(view.first(PcmToWav::pcmFMTSize - 1)), std::nullopt);
}

TEST(PcmToWavTest, OnlyAPcmFileIsConvertedAndBySameNameUnlessToldWhere) {
    const test::TempFolder folder;
    // A folder whose name holds the extension keeps its name.
    const std::filesystem::path voices = folder / "voices.pcm";
    std::filesystem::create_directories(voices);
    ASSERT_TRUE(WriteFileAtomically(voices / "hello.pcm", "\x01\x02"));
    ASSERT_TRUE(WriteFileAtomically(voices / "loud.PCM", "\x01\x02"));

    const PcmToWav converter;
    // The extension is matched by case, so .PCM is refused, and no file is left behind.
    EXPECT_EQ(converter.ConverterToWav(voices / "loud.PCM"), std::nullopt);
    EXPECT_EQ(converter.ConverterToWav(voices / "missing.pcm"), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(voices / "loud.wav"));

    EXPECT_EQ(converter.ConverterToWav(voices / "hello.pcm"), voices / "hello.wav");
    // 44 bytes of header and the 2 samples bytes.
    EXPECT_EQ(ReadFile(voices / "hello.wav")->size(), 46u);
    // Written twice to one place, the file holds the second.
    ASSERT_TRUE(WriteFileAtomically(voices / "hello.pcm", "\x01\x02\x03\x04"));
    EXPECT_EQ(converter.ConverterToWav(voices / "hello.pcm", folder / "out.wav"), folder / "out.wav");
    // The second run must replace the file, not append to it.
    EXPECT_EQ(converter.ConverterToWav(voices / "hello.pcm", folder / "out.wav"), folder / "out.wav");
    EXPECT_EQ(*ReadFile(folder / "out.wav"), converter.ToWav(*ReadFile(voices / "hello.pcm")));
}

}  // namespace
}  // namespace qv
