/*
 * Registers the environment and light classes under their class indices, and subscribes the
 * rendering caches and settings to the hooks that tell when they are out of date.
 */
#include "world/rendering/register_classes.h"

#include "core/object_model/object_hooks.h"
#include "engine/render/settings.h"
#include "resources/store/asset_hooks.h"
#include "world/rendering/environment/environment.h"
#include "world/rendering/environment/light.h"
#include "world/rendering/materials/material_service.h"
#include "world/rendering/profiler_helper.h"

namespace qv {

void RegisterRenderingClasses() {
    RegisterEntityClass<QVEnvironment>(QVEnvironmentIndex);
    RegisterEntityClass<QVLight>(QVLightIndex);
}

void ConnectRendering() {
    // A local static is initialised only on the first call, so a repeated call adds no second
    // handler, and the subscriptions are held until the program ends.
    static const Subscription subscriptions[] = {
        ObjectHooks::Get().entityLeaving.Connect([](QVEntity& entity) { ProfilerHelper::DeleteEntityTexture(entity); }),
        ObjectHooks::Get().worldsCleared.Connect(ProfilerHelper::Clear),
        ObjectHooks::Get().worldsCleared.Connect([] { render::GetEnvironment() = {}; }),
        AssetHooks::Get().cacheCleared.Connect(MaterialService::ClearMaterialCache),
    };
}

}  // namespace qv
