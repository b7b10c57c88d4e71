/*
 * Wraps an OpenAL device, its context and what plays on it. Adopt finishes both ways of opening
 * and gives null if any step fails. Clips are copied once into device buffers that voices share,
 * while each piece of a stream gets a buffer of its own, deleted after it has played. OpenAL calls
 * go to the current context, which Adopt sets and the device's destructor clears.
 */
#include "engine/audio/output.h"

#include "engine/audio/openal_functions.h"

namespace qv::audio {
namespace {

/// Where OpenAL has the two speakers; its angles run anticlockwise.
constexpr float kRightSpeakerRadians = -30 * kDegToRad;

/// Every clip is played as stereo, whose two channels can be placed freely.
std::vector<int16_t> DoubleChannel(std::span<const int16_t> mono) {
    std::vector<int16_t> stereo(mono.size() * 2);
    for (size_t i = 0; i < stereo.size(); ++i) {
        // Each sample is written twice: 5, 9 becomes 5, 5, 9, 9.
        stereo[i] = mono[i / 2];
    }
    return stereo;
}

}  // namespace

struct Output::Device {
    explicit Device(ALCdevice* opened) : handle(opened) {}
    ~Device() {
        if (context) {
            // A context must not be current when it is destroyed, and it must be gone before its
            // device can close.
            OpenAl().alcMakeContextCurrent(nullptr);
            OpenAl().alcDestroyContext(context);
        }
        if (handle) {
            OpenAl().alcCloseDevice(handle);
        }
    }

    ALCdevice* handle;
    ALCcontext* context = nullptr;
};

Output::Output(std::unique_ptr<Device> device) : device_(std::move(device)) {}

Output::~Output() {
    // Runs before device_ is destroyed, while the context that owns the buffers is still current.
    for (const Buffer& buffer : buffers_) {
        OpenAl().alDeleteBuffers(1, &buffer.name);
    }
}

std::unique_ptr<Output> Output::OpenDevice() {
    return Adopt(std::make_unique<Device>(OpenAl().alcOpenDevice(nullptr)), {});
}

std::unique_ptr<Output> Output::OpenLoopback(int sampleRate) {
    return Adopt(
        std::make_unique<Device>(OpenAl().alcLoopbackOpenDeviceSOFT(nullptr)),
        {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT, ALC_FREQUENCY, sampleRate});
}

std::unique_ptr<Output> Output::Adopt(std::unique_ptr<Device> device, std::vector<int> attributes) {
    // The closing 0 ends the attribute list, so anything added must go before it.
    attributes.insert(attributes.end(), {ALC_HRTF_SOFT, ALC_FALSE, 0});
    device->context = device->handle ? OpenAl().alcCreateContext(device->handle, attributes.data()) : nullptr;
    if (!device->context || !OpenAl().alcMakeContextCurrent(device->context)) {
        // Leaving here destroys the device, which closes whatever had been opened.
        return nullptr;
    }
    return std::unique_ptr<Output>(new Output(std::move(device)));
}

bool Output::IsConnected() const {
    // Starts as true, so a device that cannot answer the question counts as connected.
    ALCint connected = ALC_TRUE;
    OpenAl().alcGetIntegerv(device_->handle, ALC_CONNECTED, 1, &connected);
    return connected != ALC_FALSE;
}

std::optional<Output::Voice> Output::Start(const ClipPtr& clip, float time, const VoiceMix& mix) {
    // Clears any earlier error, so that the check at the end speaks only for the calls in between.
    OpenAl().alGetError();
    Voice voice = 0;
    OpenAl().alGenSources(1, &voice);
    OpenAl().alSourcei(voice, AL_BUFFER, static_cast<ALint>(BufferFor(clip)));
    Adjust(voice, mix);
    OpenAl().alSourcef(voice, AL_SEC_OFFSET, time);
    OpenAl().alSourcePlay(voice);
    if (OpenAl().alGetError() != AL_NO_ERROR) {
        Stop(voice);
        return std::nullopt;
    }
    return voice;
}

void Output::Adjust(Voice voice, const VoiceMix& mix) {
    // A place of 1 is the right speaker at -30 degrees, and -1 is the left one at +30.
    const float angles[] = {mix.leftAt * kRightSpeakerRadians, mix.rightAt * kRightSpeakerRadians};
    OpenAl().alSourcefv(voice, AL_STEREO_ANGLES, angles);
    OpenAl().alSourcef(voice, AL_GAIN, mix.gain);
    OpenAl().alSourcef(voice, AL_PITCH, mix.pitch);
    OpenAl().alSourcei(voice, AL_LOOPING, mix.loop);
}

std::optional<float> Output::TimeOf(Voice voice) const {
    // In this order, since a voice that runs out between the two questions answers the first with 0.
    float time = 0;
    OpenAl().alGetSourcef(voice, AL_SEC_OFFSET, &time);
    ALint state = AL_STOPPED;
    OpenAl().alGetSourcei(voice, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING ? std::optional(time) : std::nullopt;
}

void Output::Stop(Voice voice) {
    // Deleting a source that is playing also stops it.
    OpenAl().alDeleteSources(1, &voice);
}

std::optional<Output::Voice> Output::StartStream() {
    OpenAl().alGetError();
    Voice voice = 0;
    OpenAl().alGenSources(1, &voice);
    // Placed relative to the listener and left at the origin, so distance does not change it.
    OpenAl().alSourcei(voice, AL_SOURCE_RELATIVE, AL_TRUE);
    if (OpenAl().alGetError() != AL_NO_ERROR) {
        return std::nullopt;
    }
    return voice;
}

namespace {

void UnqueuePlayed(ALuint voice) {
    // OpenAL lets go only of buffers that have been played; those still waiting stay queued.
    ALint played = 0;
    OpenAl().alGetSourcei(voice, AL_BUFFERS_PROCESSED, &played);
    for (; played > 0; --played) {
        ALuint buffer = 0;
        OpenAl().alSourceUnqueueBuffers(voice, 1, &buffer);
        OpenAl().alDeleteBuffers(1, &buffer);
    }
}

}  // namespace

void Output::Feed(Voice voice, std::span<const int16_t> samples, int sampleRate, float gain) {
    // Must come before playing again, as a stopped source restarts at the head of its queue and
    // would repeat old pieces.
    UnqueuePlayed(voice);
    OpenAl().alSourcef(voice, AL_GAIN, gain);
    if (samples.empty()) {
        return;
    }
    ALuint buffer = 0;
    OpenAl().alGenBuffers(1, &buffer);
    OpenAl().alBufferData(buffer, AL_FORMAT_MONO16, samples.data(), static_cast<ALsizei>(samples.size_bytes()),
                          sampleRate);
    OpenAl().alSourceQueueBuffers(voice, 1, &buffer);
    ALint state = AL_STOPPED;
    OpenAl().alGetSourcei(voice, AL_SOURCE_STATE, &state);
    // A source that ran dry has stopped and does not resume by itself when more is queued.
    if (state != AL_PLAYING) {
        OpenAl().alSourcePlay(voice);
    }
}

bool Output::IsStreaming(Voice voice) const {
    ALint state = AL_STOPPED;
    OpenAl().alGetSourcei(voice, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

void Output::StopStream(Voice voice) {
    // Stopping marks the queued buffers as played, which lets the next call remove them all before
    // the source goes.
    OpenAl().alSourceStop(voice);
    UnqueuePlayed(voice);
    OpenAl().alDeleteSources(1, &voice);
}

void Output::DropUnusedBuffers() {
    std::erase_if(buffers_, [](const Buffer& buffer) {
        // The weak pointer does not keep the clip alive, so its expiry shows that no one holds the
        // clip.
        const bool unused = buffer.clip.expired();
        if (unused) {
            OpenAl().alDeleteBuffers(1, &buffer.name);
        }
        return unused;
    });
}

void Output::Render(std::span<float> samples) {
    if (!samples.empty()) {
        // OpenAL counts frames, not values: 1600 floats are 800 stereo frames.
        OpenAl().alcRenderSamplesSOFT(device_->handle, samples.data(), static_cast<ALCsizei>(samples.size() / 2));
    }
}

uint32_t Output::BufferFor(const ClipPtr& clip) {
    for (const Buffer& buffer : buffers_) {
        // Matches the same clip object, not equal contents. An expired entry locks to null and so
        // does not match a live clip.
        if (buffer.clip.lock() == clip) {
            return buffer.name;
        }
    }
    const std::vector<int16_t> doubled =
        clip->Channels() == 1 ? DoubleChannel(clip->Samples()) : std::vector<int16_t>();
    // Views either doubled or the clip's own samples, so doubled must outlive the upload. OpenAL
    // copies the data, and neither is needed afterwards.
    const std::span<const int16_t> stereo = clip->Channels() == 1 ? doubled : clip->Samples();
    ALuint name = 0;
    OpenAl().alGenBuffers(1, &name);
    OpenAl().alBufferData(name, AL_FORMAT_STEREO16, stereo.data(), static_cast<ALsizei>(stereo.size_bytes()),
                          clip->SampleRate());
    buffers_.push_back({clip, name});
    return name;
}

}  // namespace qv::audio
