#pragma once

#include <cstdint>
#include <functional>

#include "engine/scene/signal.h"

namespace qv {

class QVSceneInfo;

/// What queries and collisions tell, or ask of, the folders that own avatars, seats and hooks. Those connect once, at
/// start-up. An unset question counts as answered no.
struct PhysicsHooks {
    static PhysicsHooks& Get();

    /// An avatar has begun to touch something, which may be a seat. Scripts hear of it afterwards.
    Signal<QVSceneInfo& /*avatar*/, QVSceneInfo& /*other*/> avatarTouched;
    /// In the server world, something has begun or ceased to touch a hook.
    Signal<QVSceneInfo& /*hook*/, QVSceneInfo& /*other*/> hookTouched;

    std::function<bool(const QVSceneInfo& avatar)> avatarReportsCollisions;
    std::function<bool(const QVSceneInfo& avatar)> isHumanLoaded;
    /// The world's active terrain, which stands for every collider on the terrain layer.
    std::function<QVSceneInfo*(int32_t owner)> activeTerrain;
};

}  // namespace qv
