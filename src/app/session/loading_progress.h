#pragma once

#include <cstdint>
#include <string>

#include "engine/tasks/task.h"

namespace qv {

/// Resets the progress of MapLoadState and drives the loading bar until it is full: first by the player's side, and
/// once that is ready by the meshes asked for so far and the terrain.
Task UpdateProgress();

/// Whether the player sees the load of that world end: every load but that of a local game's server world, which
/// loads before its client world and is not on show.
bool IsLoadShown(int32_t owner);

/// What follows a full bar of the world `owner`: a server world starts taking players; the world on show runs its
/// physics, closes the loading panel and plays the sounds that waited.
void FinishLoading(const std::string& mapName, int32_t owner);

}  // namespace qv
