#pragma once

#include <string>
#include <string_view>

namespace qv {

/// Tries out the physics sync without a room: both ends run in this process over a simulated network of half a
/// second's latency and as much jitter, the server world's boxes the host's and their twins in the client world the
/// guest's. The return key stops the host's boxes in the air, to show the smoothing.
namespace SyncLoopbackScene {

/// Starts the loopback and drops a few boxes with their twins beside each other. What it did, in a line.
/// Also shows them through a free-look camera of its own, once.
std::string Open();

/// The free-look camera's node.
inline constexpr std::string_view kCameraName = "SyncLoopbackCamera";

/// Boxes dropped by one `Open`.
inline constexpr int kBoxes = 4;
/// The layers of the boxes and of their twins, which do not meet: both worlds may share one physics scene.
inline constexpr int kBoxLayer = 8;
inline constexpr int kTwinLayer = 9;

/// Adds to the developer options page, after the application's own entries, the button that opens it; once.
void RegisterOption();

}  // namespace SyncLoopbackScene

}  // namespace qv
