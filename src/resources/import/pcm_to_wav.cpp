#include "resources/import/pcm_to_wav.h"

#include <algorithm>
#include <stdexcept>

#include "engine/io/files.h"

namespace qv {
namespace {

template <class Record>
void Place(Bytes& out, size_t offset, const Record& record) {
    const Bytes image = PcmToWav::StructToBytes(record, sizeof(Record));
    std::copy(image.begin(), image.end(), out.begin() + static_cast<ptrdiff_t>(offset));
}

}  // namespace

Bytes PcmToWav::ToWav(ByteView pcmBytes) const {
    const FMT format{
        .wChannels = PCM_CHANNEL_NUM,
        .dwSamplesPerSec = PCM_SAMPLE_RATE,
        .dwAvgBytesPerSec = static_cast<uint32_t>((PCM_CHANNEL_NUM * PCM_SAMPLE_BITS * PCM_SAMPLE_RATE) >> 3),
        .wBlockAlign = static_cast<uint16_t>(PCM_CHANNEL_NUM * PCM_SAMPLE_BITS / 8),
        .uiBitsPerSample = PCM_SAMPLE_BITS};
    // The format after a gap for the RIFF chunk, a gap for the data chunk's head, the samples; then the two heads,
    // whose sizes depend on the samples.
    Bytes wav(pcmHEADERSize + pcmFMTSize + pcmDATASize, 0);
    Place(wav, pcmHEADERSize, format);
    wav.insert(wav.end(), pcmBytes.begin(), pcmBytes.end());
    const auto size = static_cast<uint32_t>(pcmBytes.size());
    Place(wav, 0, Header{.dwSize = size + 36});
    Place(wav, pcmHEADERSize + pcmFMTSize, DATA{.dwSize = size});
    return wav;
}

Bytes PcmToWav::ConverterToWav(ByteView pcmBytes, const std::filesystem::path& savePath) const {
    Bytes wav = ToWav(pcmBytes);
    if (!WriteFileAtomically(savePath, ByteView(wav))) throw std::runtime_error("cannot write " + savePath.string());
    return wav;
}

std::optional<std::filesystem::path> PcmToWav::ConverterToWav(const std::filesystem::path& pcmPath,
                                                              std::filesystem::path wavPath) const {
    if (pcmPath.extension() != ".pcm" || !std::filesystem::is_regular_file(pcmPath)) return std::nullopt;
    // Only the file's own extension changes, so that a folder whose name holds ".pcm" is not left for one that
    // does not exist.
    if (wavPath.empty()) wavPath = std::filesystem::path(pcmPath).replace_extension(".wav");
    const std::optional<Bytes> pcm = ReadFile(pcmPath);
    if (!pcm) throw std::runtime_error("cannot read " + pcmPath.string());
    ConverterToWav(*pcm, wavPath);
    return wavPath;
}

}  // namespace qv
