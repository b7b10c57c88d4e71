#include "world/rendering/register_classes.h"

#include "core/object_model/object_hooks.h"
#include "engine/render/settings.h"
#include "world/rendering/environment/environment.h"
#include "world/rendering/environment/light.h"

namespace qv {

void RegisterRenderingClasses() {
    RegisterEntityClass<QVEnvironment>(QVEnvironmentIndex);
    RegisterEntityClass<QVLight>(QVLightIndex);

    static const Subscription onCleared =
        ObjectHooks::Get().worldsCleared.Connect([] { render::GetEnvironment() = {}; });
}

}  // namespace qv
