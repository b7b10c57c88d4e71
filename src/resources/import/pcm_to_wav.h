#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "engine/base/bytes.h"

namespace qv {

/// Wraps raw PCM in a RIFF/WAVE file with the canonical 44-byte header.
class PcmToWav {
public:
    uint16_t PCM_CHANNEL_NUM = 1;
    uint32_t PCM_SAMPLE_RATE = 16000;
    uint16_t PCM_SAMPLE_BITS = 16;

    static constexpr size_t pcmHEADERSize = 12;
    static constexpr size_t pcmFMTSize = 24;
    static constexpr size_t pcmDATASize = 8;

    /// The header and the samples.
    Bytes ToWav(ByteView pcm) const;
    /// The same, also written to `target`; throws std::runtime_error when that cannot be written.
    Bytes ConverterToWav(ByteView pcm, const std::filesystem::path& target) const;
    /// A ".pcm" file becomes a WAV file at `wavPath`, by default beside it with the extension ".wav"; gives where it
    /// went. None, and nothing written, unless `pcmPath` is an existing file whose extension is exactly ".pcm". Throws
    /// std::runtime_error when the file cannot be read or the result written.
    std::optional<std::filesystem::path> ConverterToWav(const std::filesystem::path& pcmPath,
                                                        std::filesystem::path wavPath = {}) const;
};

}  // namespace qv
