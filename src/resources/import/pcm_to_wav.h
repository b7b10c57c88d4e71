#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <type_traits>

#include "engine/base/bytes.h"

namespace qv {

/// Wraps raw PCM in a RIFF/WAVE file with the canonical 44-byte header.
class PcmToWav {
public:
    using FourCC = std::array<char, 4>;

    /// The RIFF chunk that opens the file.
    struct Header {
        FourCC fccID{'R', 'I', 'F', 'F'};
        /// The PCM byte count + 36.
        uint32_t dwSize = 0;
        FourCC fccType{'W', 'A', 'V', 'E'};
    };

    /// The "fmt " chunk: the samples' format.
    struct FMT {
        FourCC fccID{'f', 'm', 't', ' '};
        uint32_t dwSize = 16;
        /// 1: integer PCM.
        uint16_t wFormatTag = 1;
        uint16_t wChannels = 0;
        uint32_t dwSamplesPerSec = 0;
        uint32_t dwAvgBytesPerSec = 0;
        uint16_t wBlockAlign = 0;
        uint16_t uiBitsPerSample = 0;
    };

    /// The head of the "data" chunk, which the samples follow.
    struct DATA {
        FourCC fccID{'d', 'a', 't', 'a'};
        /// The PCM byte count.
        uint32_t dwSize = 0;
    };

    static_assert(sizeof(Header) == 12 && sizeof(FMT) == 24 && sizeof(DATA) == 8, "the chunks must be packed");
    static_assert(std::endian::native == std::endian::little, "the chunks are stored as they lie in memory");

    uint16_t PCM_CHANNEL_NUM = 1;
    uint32_t PCM_SAMPLE_RATE = 16000;
    uint16_t PCM_SAMPLE_BITS = 16;

    static constexpr size_t pcmHEADERSize = sizeof(Header);
    static constexpr size_t pcmFMTSize = sizeof(FMT);
    static constexpr size_t pcmDATASize = sizeof(DATA);

    /// The header and the samples.
    Bytes ToWav(ByteView pcmBytes) const;
    /// The same, also written to `savePath`; throws std::runtime_error when that cannot be written.
    Bytes ConverterToWav(ByteView pcmBytes, const std::filesystem::path& savePath) const;
    /// A ".pcm" file becomes a WAV file at `wavPath`, by default beside it with the extension ".wav"; gives where it
    /// went. None, and nothing written, unless `pcmPath` is an existing file whose extension is exactly ".pcm". Throws
    /// std::runtime_error when the file cannot be read or the result written.
    std::optional<std::filesystem::path> ConverterToWav(const std::filesystem::path& pcmPath,
                                                        std::filesystem::path wavPath = {}) const;

    /// The first `size` bytes of the record's image, zeros past its end.
    template <class Record>
    static Bytes StructToBytes(const Record& record, size_t size) {
        static_assert(std::is_trivially_copyable_v<Record>);
        Bytes bytes(size, 0);
        std::memcpy(bytes.data(), &record, std::min(size, sizeof(Record)));
        return bytes;
    }

    /// The record whose image the bytes begin with; none when they are shorter than it.
    template <class Record>
    static std::optional<Record> ByteToStruct(ByteView bytes) {
        static_assert(std::is_trivially_copyable_v<Record>);
        if (bytes.size() < sizeof(Record)) return std::nullopt;
        Record record;
        std::memcpy(&record, bytes.data(), sizeof(Record));
        return record;
    }
};

}  // namespace qv
