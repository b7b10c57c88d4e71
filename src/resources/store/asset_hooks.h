#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/scene/signal.h"
#include "resources/formats/clip_record.h"

namespace qv {

/// What the store tells the folders above it. They connect once, at start-up.
struct AssetHooks {
    static AssetHooks& Get();

    /// An asset id was answered, or the file of a server name was read, arrived or timed out.
    Signal<const std::string&> assetSettled;

    /// The memory cache of downloaded assets has been emptied.
    Signal<> cacheCleared;

    /// The assets of an entity, or of a list that starts with it, that a script asked to preload are there.
    Signal<int32_t /*owner*/, int32_t /*guid*/> objectAssetLoaded;

    /// How far the editor's scene has loaded, from 0 to 1.
    Signal<float> studioSceneProgress;

    /// Makes the curve of a stored clip's keys, eased as their modes say. While unset, the stored tangents are used.
    std::function<Curve(const std::vector<ClipRecord::Key>&)> shapeCurve;
};

}  // namespace qv
