#pragma once

#include <vector>

/// Where the mix goes. Until something is opened, and on a server, sources keep time in silence.
namespace qv::audio {

inline constexpr int kLoopbackSampleRate = 48'000;

/// Opens the system's sound device. Without one, logs a warning and gives false.
bool OpenDevice();
/// Mixes into memory, as much in each frame as the clock has moved, for `TakeLoopbackSamples`.
bool OpenLoopback();
void CloseDevice();

/// What was mixed since the last call: left and right in turn, from -1 to 1.
std::vector<float> TakeLoopbackSamples();

}  // namespace qv::audio
