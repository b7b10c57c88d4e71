#pragma once

// For the audio folder's sources alone, as it brings in the OpenAL headers.

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include "engine/base/shared_library.h"

namespace qv::audio {

/// The functions of OpenAL that the program calls.
struct OpenAlFunctions {
    SharedLibrary library{QV_OPENAL_LIBRARY};
    QV_LIBRARY_FUNCTION(library, alBufferData);
    QV_LIBRARY_FUNCTION(library, alDeleteBuffers);
    QV_LIBRARY_FUNCTION(library, alDeleteSources);
    QV_LIBRARY_FUNCTION(library, alGenBuffers);
    QV_LIBRARY_FUNCTION(library, alGenSources);
    QV_LIBRARY_FUNCTION(library, alGetError);
    QV_LIBRARY_FUNCTION(library, alGetSourcef);
    QV_LIBRARY_FUNCTION(library, alGetSourcei);
    QV_LIBRARY_FUNCTION(library, alSourcePlay);
    QV_LIBRARY_FUNCTION(library, alSourceQueueBuffers);
    QV_LIBRARY_FUNCTION(library, alSourceStop);
    QV_LIBRARY_FUNCTION(library, alSourceUnqueueBuffers);
    QV_LIBRARY_FUNCTION(library, alSourcef);
    QV_LIBRARY_FUNCTION(library, alSourcefv);
    QV_LIBRARY_FUNCTION(library, alSourcei);
    QV_LIBRARY_FUNCTION(library, alcCaptureCloseDevice);
    QV_LIBRARY_FUNCTION(library, alcCaptureOpenDevice);
    QV_LIBRARY_FUNCTION(library, alcCaptureSamples);
    QV_LIBRARY_FUNCTION(library, alcCaptureStart);
    QV_LIBRARY_FUNCTION(library, alcCaptureStop);
    QV_LIBRARY_FUNCTION(library, alcCloseDevice);
    QV_LIBRARY_FUNCTION(library, alcCreateContext);
    QV_LIBRARY_FUNCTION(library, alcDestroyContext);
    QV_LIBRARY_FUNCTION(library, alcGetIntegerv);
    QV_LIBRARY_FUNCTION(library, alcLoopbackOpenDeviceSOFT);
    QV_LIBRARY_FUNCTION(library, alcMakeContextCurrent);
    QV_LIBRARY_FUNCTION(library, alcOpenDevice);
    QV_LIBRARY_FUNCTION(library, alcRenderSamplesSOFT);
};

/// Opened by the first sound device of the process, so that the room server, which never opens one, maps neither the
/// library nor the sound servers behind it. Throws std::runtime_error where OpenAL is not installed.
const OpenAlFunctions& OpenAl();

}  // namespace qv::audio
