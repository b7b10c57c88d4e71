#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>

#include "engine/base/bytes.h"

namespace qv {

/// Wraps headerless PCM samples in a RIFF/WAVE file with the canonical 44-byte header.
class PcmToWav {
public:
#pragma pack(push, 1)
    struct Header {
        char fccID[4] = {'R', 'I', 'F', 'F'};
        uint32_t dwSize = 0;  ///< The PCM bytes + 36.
        char fccType[4] = {'W', 'A', 'V', 'E'};
    };
    struct FMT {
        char fccID[4] = {'f', 'm', 't', ' '};
        uint32_t dwSize = 16;
        uint16_t wFormatTag = 1;
        uint16_t wChannels = 0;
        uint32_t dwSamplesPerSec = 0;
        uint32_t dwAvgBytesPerSec = 0;
        uint16_t wBlockAlign = 0;
        uint16_t uiBitsPerSample = 0;
    };
    struct DATA {
        char fccID[4] = {'d', 'a', 't', 'a'};
        uint32_t dwSize = 0;  ///< The PCM bytes.
    };
#pragma pack(pop)

    uint16_t PCM_CHANNEL_NUM = 1;
    uint32_t PCM_SAMPLE_RATE = 16000;
    uint16_t PCM_SAMPLE_BITS = 16;

    /// The WAV file of the samples, also written to `savePath`. Throws std::runtime_error if it cannot be written.
    Bytes ConverterToWav(ByteView pcmBytes, const std::filesystem::path& savePath);
    /// Converts a ".pcm" file; an empty `wavPath` is the same path with ".wav". Nothing for another file, or none.
    /// Throws std::runtime_error if a file cannot be read or written.
    std::optional<std::filesystem::path> ConverterToWav(const std::filesystem::path& pcmPath,
                                                        std::filesystem::path wavPath);

    /// The packed image of a record.
    template <class T>
    static Bytes StructToBytes(const T& record) {
        Bytes bytes(sizeof record);
        std::memcpy(bytes.data(), &record, sizeof record);
        return bytes;
    }
    /// The record in the first bytes; nothing when there are too few.
    template <class T>
    static std::optional<T> ByteToStruct(ByteView bytes) {
        if (bytes.size() < sizeof(T)) return std::nullopt;
        T record;
        std::memcpy(&record, bytes.data(), sizeof record);
        return record;
    }

private:
    Bytes MakeWav(ByteView pcm) const;
};

}  // namespace qv
