/*
 * Loads clips from the built-in content and plays them as looping music on the manager's own node
 * or as single effects at a position. Clips are kept by path, so a repeated request does not read
 * the file again.
 */
#include "app/shell/framework/sound_manager.h"

#include "app/shell/util.h"
#include "engine/audio/source.h"
#include "engine/base/text.h"
#include "engine/io/files.h"
#include "engine/io/folders.h"
#include "engine/io/preferences.h"
#include "engine/scene/node.h"

namespace qv {

audio::ClipPtr SoundManager::LoadAudioClip(const std::string& path) {
    if (const auto found = sounds_.find(path); found != sounds_.end()) return found->second;
    const auto file = SafeJoin(ContentFolder() / "builtin", path);
    // A path that SafeJoin rejects or a file that cannot be read gives null and is not remembered,
    // so a later call tries again.
    const auto bytes = file ? ReadFile(*file) : std::nullopt;
    return bytes ? sounds_[path] = audio::Clip::Decode(*bytes, path) : nullptr;
}

bool SoundManager::CanPlayBackSound() {
    // A player who has never chosen gets 1, which means on.
    return preferences::GetInt("QuoVale_BackSound", 1) == 1;
}

bool SoundManager::CanPlaySoundEffect() {
    return preferences::GetInt("QuoVale_SoundEffect", 1) == 1;
}

void SoundManager::PlayBacksound(const std::string& name, bool canPlay) {
    auto& music = GetNode().GetOrAddComponent<audio::Source>();
    if (!canPlay) {
        music.SetClip(nullptr);
        Util::ClearMemory();
    } else if (!music.GetClip() || !Contains(name, music.GetClip()->Name())) {
        music.settings.loop = true;
        music.SetClip(LoadAudioClip(name));
        music.Play();
    }
}

void SoundManager::Play(audio::ClipPtr clip, Vector3 position) {
    if (CanPlaySoundEffect()) audio::Source::PlayAt(std::move(clip), position);
}

}  // namespace qv
