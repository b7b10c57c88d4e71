#include <algorithm>
#include <vector>

#include "scripting/api/script_api.h"
#include "world/parts/scene_primitive.h"
#include "world/physics/physics_events.h"
#include "world/physics/script_functions/script_functions.h"

namespace qv {
namespace {

/// A part whose collision report a listener switched on, and which of its two signals still have listeners: the
/// report goes off again only when neither has, so that dropping one signal leaves the other heard and an author's
/// own setting stays as it was.
struct SwitchedPart {
    Handle<QVEntity> entity;
    bool signals[2] = {};
};

std::vector<SwitchedPart>& SwitchedOn() {
    static std::vector<SwitchedPart> parts;
    return parts;
}

SwitchedPart* FindSwitched(QVEntity& entity) {
    auto& parts = SwitchedOn();
    const auto found =
        std::ranges::find_if(parts, [&](const SwitchedPart& part) { return part.entity.Get() == &entity; });
    return found == parts.end() ? nullptr : &*found;
}

template <int Signal>
void Listen(QVEntity& entity) {
    if (SwitchedPart* switched = FindSwitched(entity)) {
        switched->signals[Signal] = true;
        return;
    }
    auto* part = entity.As<QVScenePrimitive>();
    if (!part || part->PhysicsProperty.IsCollisionCallBack()) return;
    std::erase_if(SwitchedOn(), [](const SwitchedPart& switched) { return !switched.entity; });
    SwitchedPart& switched = SwitchedOn().emplace_back(SwitchedPart{Handle<QVEntity>(entity)});
    switched.signals[Signal] = true;
    part->PhysicsProperty.IsCollisionCallBack.Set(true);
}

template <int Signal>
void StopListening(QVEntity& entity) {
    SwitchedPart* switched = FindSwitched(entity);
    if (!switched) return;
    switched->signals[Signal] = false;
    if (switched->signals[0] || switched->signals[1]) return;
    std::erase_if(SwitchedOn(), [&](const SwitchedPart& part) { return &part == switched; });
    if (auto* part = entity.As<QVScenePrimitive>()) part->PhysicsProperty.IsCollisionCallBack.Set(false);
}

}  // namespace

void BindTouches(ScriptApi& api) {
    // The collision event's values: its kind, this part, the whole that touched it (an avatar for any of its body
    // parts), and the part that touched it.
    api.Objects(QVScenePrimitiveIndex)
        .Event("Touched", kCollision, "0|3 self toucher:object part:object",
               "toucher is the avatar whose body touched it, or the part itself", &Listen<0>, &StopListening<0>)
        .Event("TouchEnded", kCollision, "2|5 self toucher:object part:object", "", &Listen<1>, &StopListening<1>);
}

}  // namespace qv
