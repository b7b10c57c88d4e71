#include "resources/import/pcm_to_wav.h"

#include <gmock/gmock.h>

#include "engine/audio/clip.h"
#include "engine/io/files.h"
#include "support/engine_test.h"

namespace qv {
namespace {

using PcmToWavTest = test::EngineTest;

template <class T>
T At(const Bytes& bytes, size_t offset) {
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

TEST_F(PcmToWavTest, TheHeaderDescribesTheSamplesThatFollowItUnchanged) {
    PcmToWav writer;
    const Bytes empty = writer.ConverterToWav(ByteView{}, dataFolder / "empty.wav");
    ASSERT_EQ(empty.size(), 44u);
    EXPECT_EQ(AsText(empty).substr(0, 4), "RIFF");
    EXPECT_EQ(At<uint32_t>(empty, 4), 36u);
    EXPECT_EQ(AsText(empty).substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(At<uint32_t>(empty, 24), 16000u);
    EXPECT_EQ(At<uint32_t>(empty, 28), 32000u);
    EXPECT_EQ(At<uint16_t>(empty, 32), 2u);
    EXPECT_EQ(At<uint16_t>(empty, 34), 16u);
    EXPECT_EQ(AsText(empty).substr(36, 4), "data");
    EXPECT_EQ(At<uint32_t>(empty, 40), 0u);
    EXPECT_EQ(ReadFile(dataFolder / "empty.wav"), empty);

    // A second of samples, read back by the sound decoder.
    const Bytes pcm(32000, 0);
    EXPECT_FLOAT_EQ(audio::Clip::Decode(writer.ConverterToWav(pcm, dataFolder / "empty.wav"))->Length(), 1);
    EXPECT_EQ(ReadFile(dataFolder / "empty.wav")->size(), 44u + pcm.size());
}

TEST_F(PcmToWavTest, OnlyAPcmFileIsConvertedAndItsWavLandsBesideIt) {
    PcmToWav writer;
    const std::filesystem::path folder = dataFolder / "voice.pcm.d";
    ASSERT_TRUE(WriteFileAtomically(folder / "hello.pcm", std::string_view("\1\2\3\4")));
    ASSERT_TRUE(WriteFileAtomically(folder / "LOUD.PCM", std::string_view("\1\2")));
    EXPECT_EQ(writer.ConverterToWav(folder / "hello.pcm", {}), folder / "hello.wav");
    EXPECT_EQ(ReadFile(folder / "hello.wav")->size(), 48u);
    EXPECT_EQ(writer.ConverterToWav(folder / "LOUD.PCM", {}), std::nullopt);
    EXPECT_EQ(writer.ConverterToWav(folder / "missing.pcm", {}), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(folder / "LOUD.wav"));
}

}  // namespace
}  // namespace qv
