#include "resources/import/pcm_to_wav.h"

#include <stdexcept>

#include "engine/io/files.h"

namespace qv {

static_assert(sizeof(PcmToWav::Header) == 12 && sizeof(PcmToWav::FMT) == 24 && sizeof(PcmToWav::DATA) == 8);
static_assert(std::endian::native == std::endian::little, "the header is written as the memory holds it");

Bytes PcmToWav::MakeWav(ByteView pcm) const {
    const auto size = static_cast<uint32_t>(pcm.size());
    const FMT format{
        .wChannels = PCM_CHANNEL_NUM,
        .dwSamplesPerSec = PCM_SAMPLE_RATE,
        .dwAvgBytesPerSec = static_cast<uint32_t>(PCM_CHANNEL_NUM * PCM_SAMPLE_BITS * PCM_SAMPLE_RATE) >> 3,
        .wBlockAlign = static_cast<uint16_t>(PCM_CHANNEL_NUM * PCM_SAMPLE_BITS / 8),
        .uiBitsPerSample = PCM_SAMPLE_BITS};
    Bytes wav = StructToBytes(Header{.dwSize = size + 36});
    for (const Bytes& record : {StructToBytes(format), StructToBytes(DATA{.dwSize = size})}) {
        wav.insert(wav.end(), record.begin(), record.end());
    }
    wav.insert(wav.end(), pcm.begin(), pcm.end());
    return wav;
}

Bytes PcmToWav::ConverterToWav(ByteView pcmBytes, const std::filesystem::path& savePath) {
    Bytes wav = MakeWav(pcmBytes);
    if (!WriteFileAtomically(savePath, wav)) throw std::runtime_error("cannot write " + savePath.string());
    return wav;
}

std::optional<std::filesystem::path> PcmToWav::ConverterToWav(const std::filesystem::path& pcmPath,
                                                              std::filesystem::path wavPath) {
    if (!std::filesystem::is_regular_file(pcmPath) || pcmPath.extension() != ".pcm") return std::nullopt;
    // Only the extension changes, so that the file stays beside its source whatever the folders are called.
    if (wavPath.empty()) wavPath = std::filesystem::path(pcmPath).replace_extension(".wav");
    const std::optional<Bytes> pcm = ReadFile(pcmPath);
    if (!pcm) throw std::runtime_error("cannot read " + pcmPath.string());
    ConverterToWav(*pcm, wavPath);
    return wavPath;
}

}  // namespace qv
