#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/tasks/task.h"

namespace qv {

/// What a progress routine calls: `onUpdate` with each shown value, `LoadMapFinish` for the map-loaded steps and
/// `onFinish` once the bar is full. Any may be empty.
struct ProgressCalls {
    std::function<void(float)> onUpdate;
    std::function<void()> onFinish;
    std::function<void()> LoadMapFinish;
};

/// Resets the progress of MapLoadState and drives the loading bar until it is full: first by the player's side, and
/// once that is ready by the meshes asked for so far and the terrain.
Task UpdateProgress();

/// Drives a bar by the terrain alone: `LoadMapFinish` once the shown value reaches 0.95, `onFinish` once it is full.
Task UpdateProgressTerrain(ProgressCalls calls);

/// Drives a bar by the entities read, the meshes and the terrain together, and the player's side, in these shares of
/// the whole; the player's side is not reset. `LoadMapFinish` and then `onFinish` follow a full bar.
Task UpdateProgresslocalMap(ProgressCalls calls, float entityShare, float terrainShare, float playerShare);

/// Whether the player sees the load of that world end: every load but that of a local game's server world, which
/// loads before its client world and is not on show.
bool IsLoadShown(int32_t owner);

/// What follows a full bar of the world `owner`: a server world starts taking players; the world on show runs its
/// physics, closes the loading panel and plays the sounds that waited.
void FinishLoading(const std::string& mapName, int32_t owner);

namespace GameProcessService {

/// The map-loaded steps of the world `owner`: the room server, the editor's test play and a local game's server world
/// move their room on to the end of its load.
void OnLoadMapFinish(const std::string& sceneName, int32_t owner);
/// Moves the room server's state on to the end of its load, never back; nothing in a process of another type.
void LoadSceneEnd();

}  // namespace GameProcessService

}  // namespace qv
