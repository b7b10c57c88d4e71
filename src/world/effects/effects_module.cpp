#include "world/effects/effects_module.h"

#include "core/object_model/entity_class.h"
#include "world/effects/particle.h"

namespace qv {

void RegisterEffectsClasses() {
    RegisterEntityClass<QVParticle>();
}

Module EffectsModule() {
    return {.classes = RegisterEffectsClasses};
}

}  // namespace qv
