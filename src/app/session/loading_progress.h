#pragma once

#include <string>

#include "engine/tasks/task.h"

namespace qv {

/// Resets the progress of MapLoadState and drives the loading bar until it is full: first by the player's side, and
/// once that is ready by the meshes asked for so far and the terrain.
Task UpdateProgress();

/// What follows a full bar: the map's scripts start, physics runs, the loading panel closes and waiting sounds play.
void FinishLoading(const std::string& mapName);

}  // namespace qv
