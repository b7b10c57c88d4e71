#pragma once

#include <map>
#include <string>

#include "app/shell/framework/base.h"
#include "engine/audio/clip.h"
#include "engine/math/vector3.h"

namespace qv {

/// The music and the sound effects of the application's own menus.
class SoundManager : public Manager {
public:
    /// The sound file at that path among the built-in content; null if there is none.
    audio::ClipPtr LoadAudioClip(const std::string& path);

    // The player's preferences.
    static bool CanPlayBackSound();
    static bool CanPlaySoundEffect();

    /// Loops a piece of music, unless it is playing already. Without `canPlay`, stops the music.
    void PlayBacksound(const std::string& name, bool canPlay);
    /// Plays an effect once, if the player wants effects.
    static void Play(audio::ClipPtr clip, Vector3 position);

private:
    std::map<std::string, audio::ClipPtr> sounds_;
};

}  // namespace qv
