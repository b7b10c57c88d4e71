#pragma once

#include <cstdint>
#include <string>

// The native speech library's calls, as the speech service makes them, served by the synthesiser of the process.
// Strings go as C strings, and a session is the handle text that QTTSSessionBegin gives.
namespace qv::iFlytekTTS {

enum class SynthStatus : int32_t {
    MSP_TTS_FLAG_CMD_CANCELED = 0,
    MSP_TTS_FLAG_STILL_HAVE_DATA = 1,
    MSP_TTS_FLAG_DATA_END = 2,
};

namespace mscdll {

/// 0 when the parameters name an application id of 8 lower-case hexadecimal digits ("appid=...").
int MSPLogin(const char* user, const char* password, const char* parameters);
int MSPLogout();
/// A session for the comma-separated parameters ("voice_name=...,speed=...,pitch=..."), or null with an error code.
const char* QTTSSessionBegin(const char* parameters, int* errorCode);
/// Starts speaking the text of `length` bytes; the audio comes through QTTSAudioGet.
int QTTSTextPut(const char* session, const char* text, uint32_t length, const char* parameters);
/// The next piece of 16 kHz 16-bit mono PCM: null with length 0 while none is ready, and the status of the session.
const void* QTTSAudioGet(const char* session, uint32_t* audioLength, int* synthStatus, int* errorCode);
/// What the session's audio is, as "sample_rate=16000,channels=1,bits_per_sample=16"; null for no session.
const char* QTTSAudioInfo(const char* session);
int QTTSSessionEnd(const char* session, const char* hints);

}  // namespace mscdll

}  // namespace qv::iFlytekTTS
