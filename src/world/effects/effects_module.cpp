#include "world/effects/effects_module.h"

#include "core/object_model/entity_class.h"
#include "world/effects/decal.h"
#include "world/effects/line.h"
#include "world/effects/particle.h"
#include "world/effects/script_functions/script_functions.h"
#include "world/effects/trail.h"
#include "world/parts/part_hooks.h"
#include "world/parts/scene_primitive.h"

namespace qv {

void RegisterEffectsClasses() {
    RegisterEntityClass<QVParticle>();
    RegisterEntityClass<QVLineRenderer>();
    RegisterEntityClass<QVTrailRenderer>();
    RegisterEntityClass<QVDecal>();
}

void ConnectEffects() {
    static const Subscription subscriptions[] = {
        // A decal follows the faces of its part when the part changes size, mesh or special mesh, asleep or not,
        // so that it wakes onto the part's present shape.
        PartHooks::Get().surfacesChanged.Connect([](QVScenePrimitive& part) {
            if (!part.GetGameObject()) return;
            for (QVEntity* child : part.GetChildren()) {
                if (auto* decal = child->As<QVDecal>(); decal) {
                    decal->Decal.OnDecalSurfaceMeshChanged(&part);
                }
            }
        }),
    };
}

void BindEffectsScripts(ScriptApi& api) {
    BindParticleCurves(api);
    BindParticleColors(api);
    BindRibbonProperties(api);
}

Module EffectsModule() {
    return {.classes = RegisterEffectsClasses, .connect = ConnectEffects, .scripts = BindEffectsScripts};
}

}  // namespace qv
