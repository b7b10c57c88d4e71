/*
 * Binds the script side of sounds: playing, pausing, stopping and their events, for placed sounds
 * and for text audios. Play, pause and stop can be reached as methods of the object or as helper
 * functions that take a GUID and an owner, and both ways end in the same LuaFunction_ member. A
 * placed sound's command runs here first and is then sent to the room server if the sound is
 * shared, while a text audio's command sends no such message.
 */
#include <fmt/format.h>

#include <stdexcept>
#include <string_view>

#include "core/object_model/entity_manager.h"
#include "core/runtime/app_service.h"
#include "core/runtime/game_services.h"
#include "net/room/messages/media_messages.h"
#include "net/room/output_msg_system.h"
#include "scripting/api/script_api.h"
#include "world/rendering/rendering_events.h"
#include "world/rendering/script_functions/script_functions.h"
#include "world/rendering/sound/audio_source.h"
#include "world/rendering/sound/text_audio.h"

namespace qv {
namespace {

using enum AudioSourceStatus;

// Nothing sounds on this machine: it just reports the command to the server, with the local
// player's id. Outside a game client, or without clientSync, it does nothing, so callers need not
// check first.
void PlayAnimationSound(int32_t guid, int32_t state, bool clientSync) {
    if (!clientSync || !QVAppService::sharedInstance().IsGameClient()) return;
    OutputMsgSystem::SendToServer(
        CS_PlayAnimationSoundMsg{QVGameMainPlayerService::sharedInstance().PlayerId, guid, state});
}

/// The sound's own script function, then the command goes on to the room when the sound is shared.
template <AudioSourceStatus Command, void (QVAudioSource::*Function)()>
void Give(QVAudioSource& sound) {
    (sound.*Function)();
    // Command travels as a number and must name the same action as Function, or the other players
    // would get a different command from the one carried out here.
    PlayAnimationSound(sound.GetGuid(), static_cast<int32_t>(Command), sound.AudioSource.SupportClientSync());
}

/// Unlike most functions by GUID, the sound functions fail loudly for a GUID that names no object of their kind.
template <class T>
T& Require(int32_t guid, int32_t owner, std::string_view kind) {
    auto* object = CoreFunction::GetQVEntityByGuid<T>(guid, owner);
    // Thrown before the command runs, so a wrong GUID neither changes a sound nor sends a message.
    if (!object) throw std::invalid_argument(fmt::format("{} is no {} of world {}", guid, kind, owner));
    return *object;
}

template <AudioSourceStatus Command, void (QVAudioSource::*Function)()>
void GiveByGuid(int32_t guid, int32_t owner) {
    Give<Command, Function>(Require<QVAudioSource>(guid, owner, "sound"));
}

template <void (QVTextAudio::*Command)()>
void TellTextAudio(int32_t guid, int32_t owner) {
    (Require<QVTextAudio>(guid, owner, "text audio").*Command)();
}

}  // namespace

void BindSounds(ScriptApi& api) {
    api.Helper()
        .Function("AudioSourceFuncPlay", &GiveByGuid<Play, &QVAudioSource::LuaFunction_Play>, "guid, owner")
        .Function("AudioSourceFuncPause", &GiveByGuid<Pause, &QVAudioSource::LuaFunction_Pause>, "guid, owner")
        .Function("AudioSourceFuncStop", &GiveByGuid<Stop, &QVAudioSource::LuaFunction_Stop>, "guid, owner")
        .Function("PlayAnimationSound", &PlayAnimationSound, "guid, state, clientSync: tells the other players");
    api.Helper()
        .Function("TextAudioFuncPlay", &TellTextAudio<&QVTextAudio::LuaFunction_Play>, "guid, owner")
        .Function("TextAudioFuncStop", &TellTextAudio<&QVTextAudio::LuaFunction_Stop>, "guid, owner")
        .Function("TextAudioFuncPause", &TellTextAudio<&QVTextAudio::LuaFunction_Pause>, "guid, owner");
    api.Objects(QVTextAudioIndex)
        .Method("Play", [](QVTextAudio& speaker) { speaker.LuaFunction_Play(); })
        .Method("Pause", [](QVTextAudio& speaker) { speaker.LuaFunction_Pause(); })
        .Method("Stop", [](QVTextAudio& speaker) { speaker.LuaFunction_Stop(); })
        .Event("Spoken", kSpeechReady, "self", "Its speech is ready; in local scripts only.");

    // Fits the five events that are raised with the clip's id after the GUID. Loaded is raised
    // without the id, hence its bare self.
    constexpr const char* kPayload = "self clip:value";
    api.Objects(QVAudioSourceIndex)
        .Method("Play", &Give<Play, &QVAudioSource::LuaFunction_Play>)
        .Method("Pause", &Give<Pause, &QVAudioSource::LuaFunction_Pause>)
        .Method("Stop", &Give<Stop, &QVAudioSource::LuaFunction_Stop>)
        .Event("Played", kSoundPlayed, kPayload, "Sound events fire in local scripts only.")
        .Event("Paused", kSoundPaused, kPayload)
        .Event("Resumed", kSoundResumed, kPayload)
        .Event("Stopped", kSoundStopped, kPayload)
        .Event("Ended", kSoundEnded, kPayload)
        .Event("Loaded", kSoundClipLoaded, "self");
}

}  // namespace qv
