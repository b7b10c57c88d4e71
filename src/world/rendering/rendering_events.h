#pragma once

#include "scripting/host/events/event_type.h"

namespace qv {

/// The numbers under which scripts hear of the events of sounds, speech, frame emojis and loading assets; the folder's
/// module declares what each means. Never renumber: scripts and peers rely on them.
inline constexpr auto kSoundPlayed = QVEventType{16};
inline constexpr auto kSoundEnded = QVEventType{17};
inline constexpr auto kSoundStopped = QVEventType{18};
inline constexpr auto kSoundPaused = QVEventType{19};
inline constexpr auto kSoundResumed = QVEventType{20};
inline constexpr auto kSpeechReady = QVEventType{48};
inline constexpr auto kAssetPreloaded = QVEventType{63};
inline constexpr auto kFrameEmojiEnded = QVEventType{75};
inline constexpr auto kSoundClipLoaded = QVEventType{95};
inline constexpr auto kFrameImageLoaded = QVEventType{96};
inline constexpr auto kAnimationClipLoaded = QVEventType{97};
inline constexpr auto kFrameEmojiPlayed = QVEventType{99};
inline constexpr auto kFrameEmojiStopped = QVEventType{100};

}  // namespace qv
