#include "world/effects/effects_module.h"

#include "core/object_model/entity_class.h"
#include "world/effects/line.h"
#include "world/effects/particle.h"
#include "world/effects/trail.h"

namespace qv {

void RegisterEffectsClasses() {
    RegisterEntityClass<QVParticle>();
    RegisterEntityClass<QVLineRenderer>();
    RegisterEntityClass<QVTrailRenderer>();
}

Module EffectsModule() {
    return {.classes = RegisterEffectsClasses};
}

}  // namespace qv
