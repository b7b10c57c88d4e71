#pragma once

#include <filesystem>
#include <vector>

#include "engine/scene/handle.h"

namespace qv {

namespace audio {
class Source;
}

/// What the objects of a map and the map loader tell each other while it loads. Main thread only.
struct MapLoadState {
    /// Assign `{}` to get the start-up values back.
    static MapLoadState& Get();

    /// The folder of the map that is loading or being played.
    std::filesystem::path MapPath;

    /// False from the switch to a game's scene until its loading bar is full.
    bool IsLoaded = true;
    /// The sounds that were asked to play meanwhile. They start then, in this order.
    std::vector<Handle<audio::Source>> audioSources;

    // The shares of the work that are done, from 0 to 1.
    float g_curEntityShcedule = 0;
    float g_curCreatePlayerSchedule = 0;
    /// A terrain sets it to 0 when it wakes outside the editor and raises it as it is built; without one there is
    /// nothing to wait for.
    float g_curTerrainShcedule = 1;
};

}  // namespace qv
