/*
 * Turns a sound file held in memory into interleaved 16-bit samples. Decode checks the Vorbis
 * headers, then lets libsndfile pull bytes through the MemoryFile callbacks and converts its
 * floats block by block. The finished samples go to the Clip constructor, which checks their
 * shape, and the clip is handed out as const.
 */
#include "engine/audio/clip.h"

#include <fmt/format.h>
#include <sndfile.h>

#include <algorithm>

#include "engine/audio/vorbis_headers.h"
#include "engine/base/decode_error.h"
#include "engine/base/shared_library.h"
#include "engine/math/scalar.h"

namespace qv::audio {
namespace {

constexpr int kMaxChannels = 2;
constexpr int kFramesPerRead = 4096;
constexpr double kFullScale = 32768;
/// About 23 minutes of stereo at 48 kHz. A small file of compressed silence could otherwise fill the memory.
constexpr size_t kMaxSamples = size_t{1} << 27;

/// Lets libsndfile read from memory.
struct MemoryFile {
    static MemoryFile& From(void* self) { return *static_cast<MemoryFile*>(self); }

    static sf_count_t Length(void* self) { return std::ssize(From(self).bytes); }
    static sf_count_t Tell(void* self) { return From(self).position; }

    static sf_count_t Seek(sf_count_t offset, int whence, void* self) {
        const sf_count_t origin = whence == SEEK_CUR ? Tell(self) : (whence == SEEK_END ? Length(self) : 0);
        // Limits the offset so that the position stays between 0 and the length. In a file of 100
        // bytes, moving 20 on from 90 is cut to 10 and ends at 100.
        return From(self).position = origin + std::clamp(offset, -origin, Length(self) - origin);
    }

    static sf_count_t Read(void* into, sf_count_t wanted, void* self) {
        // At the end of the bytes this gives 0, which tells libsndfile that the file is over.
        const sf_count_t count = std::clamp<sf_count_t>(wanted, 0, Length(self) - Tell(self));
        std::copy_n(From(self).bytes.begin() + Tell(self), count, static_cast<uint8_t*>(into));
        From(self).position += count;
        return count;
    }

    ByteView bytes;
    sf_count_t position = 0;
};

/// The reader of sound files, opened by the first sound that is decoded.
struct SoundFiles {
    SharedLibrary library{QV_SNDFILE_LIBRARY};
    QV_LIBRARY_FUNCTION(library, sf_open_virtual);
    QV_LIBRARY_FUNCTION(library, sf_readf_float);
    QV_LIBRARY_FUNCTION(library, sf_close);
};

const SoundFiles& Sndfile() {
    return OpenedLibrary<SoundFiles>();
}

}  // namespace

Clip::Clip(std::string name, int sampleRate, int channels, std::vector<int16_t> samples)
    : name_(std::move(name)), sampleRate_(sampleRate), channels_(channels), samples_(std::move(samples)) {
    // Tested from left to right, so the remainder is taken only once channels is at least 1. It
    // reads samples_, as the parameter has been moved from.
    if (sampleRate <= 0 || channels < 1 || channels > kMaxChannels || samples_.size() % channels != 0) {
        throw std::invalid_argument("a clip needs a positive rate and whole frames of one or two channels");
    }
}

ClipPtr Clip::Decode(ByteView file, std::string name) {
    if (!HasReadableVorbisHeaders(file)) throw DecodeError(fmt::format("\"{}\" has broken Vorbis headers", name));
    MemoryFile memory{file};
    // The write callback may be null because the file is opened with SFM_READ alone.
    SF_VIRTUAL_IO io{MemoryFile::Length, MemoryFile::Seek, MemoryFile::Read, nullptr, MemoryFile::Tell};
    SF_INFO info{};
    const SoundFiles& sndfile = Sndfile();
    // Declared after memory and io, so the sound is closed while the bytes it reads from still
    // exist.
    const std::unique_ptr<SNDFILE, decltype(&sf_close)> sound(sndfile.sf_open_virtual(&io, SFM_READ, &info, &memory),
                                                              sndfile.sf_close);
    if (!sound || info.samplerate <= 0 || info.channels <= 0) {
        throw DecodeError(fmt::format("\"{}\" is not a sound file", name));
    }

    const int channels = std::min(info.channels, kMaxChannels);
    // Sized by the file's own channel count, not the reduced one, since libsndfile writes whole
    // frames.
    std::vector<float> block(static_cast<size_t>(kFramesPerRead) * info.channels);
    std::vector<int16_t> samples;
    for (sf_count_t frames; (frames = sndfile.sf_readf_float(sound.get(), block.data(), kFramesPerRead)) > 0;) {
        // Checked once per block, so the samples can pass the limit by less than one block before
        // the next read throws.
        if (samples.size() >= kMaxSamples) {
            throw DecodeError(fmt::format("the sound \"{}\" is too long", name));
        }
        for (sf_count_t frame = 0; frame < frames; ++frame) {
            for (int channel = 0; channel < channels; ++channel) {
                // The index steps by the file's channels, so those past the second are skipped. A
                // value of 0.5 becomes 16384, while 1.0 gives 32768, one more than int16_t holds.
                samples.push_back(SaturatingCast<int16_t>(block[frame * info.channels + channel] * kFullScale));
            }
        }
    }
    samples.shrink_to_fit();
    return std::make_shared<const Clip>(std::move(name), info.samplerate, channels, std::move(samples));
}

float Clip::Length() const {
    // Samples are counted over both channels: 96000 of them in stereo at 48000 hertz last 1
    // second.
    return static_cast<float>(static_cast<double>(samples_.size()) / channels_ / sampleRate_);
}

}  // namespace qv::audio
