#include "resources/import/pcm_to_wav.h"

#include <stdexcept>
#include <string_view>

#include "engine/io/files.h"

namespace qv {
namespace {

void PutCode(Bytes& out, std::string_view code) {
    out.insert(out.end(), code.begin(), code.end());
}

template <class Number>
void Put(Bytes& out, Number value) {
    for (size_t i = 0; i < sizeof(Number); ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

Bytes PcmToWav::ToWav(ByteView pcm) const {
    const auto size = static_cast<uint32_t>(pcm.size());
    Bytes wav;
    wav.reserve(pcmHEADERSize + pcmFMTSize + pcmDATASize + pcm.size());
    PutCode(wav, "RIFF");
    Put(wav, size + 36);
    PutCode(wav, "WAVE");
    PutCode(wav, "fmt ");
    Put(wav, uint32_t{16});
    Put(wav, uint16_t{1});
    Put(wav, PCM_CHANNEL_NUM);
    Put(wav, PCM_SAMPLE_RATE);
    Put(wav, static_cast<uint32_t>((PCM_CHANNEL_NUM * PCM_SAMPLE_BITS * PCM_SAMPLE_RATE) >> 3));
    Put(wav, static_cast<uint16_t>(PCM_CHANNEL_NUM * PCM_SAMPLE_BITS / 8));
    Put(wav, PCM_SAMPLE_BITS);
    PutCode(wav, "data");
    Put(wav, size);
    wav.insert(wav.end(), pcm.begin(), pcm.end());
    return wav;
}

Bytes PcmToWav::ConverterToWav(ByteView pcm, const std::filesystem::path& target) const {
    Bytes wav = ToWav(pcm);
    if (!WriteFileAtomically(target, ByteView(wav))) throw std::runtime_error("cannot write " + target.string());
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
