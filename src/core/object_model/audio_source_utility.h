#pragma once

#include <string_view>

/// The names of a sound source's playback events.
namespace qv::AudioSourceUtility {

inline constexpr std::string_view Played = "Played";
inline constexpr std::string_view Ended = "Ended";
inline constexpr std::string_view Stopped = "Stopped";
inline constexpr std::string_view Paused = "Paused";
inline constexpr std::string_view Resumed = "Resumed";

}  // namespace qv::AudioSourceUtility
