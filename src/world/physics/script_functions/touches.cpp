#include <algorithm>
#include <vector>

#include "scripting/api/script_api.h"
#include "world/parts/scene_primitive.h"
#include "world/physics/script_functions/script_functions.h"

namespace qv {
namespace {

/// The parts whose collision report a listener switched on, so that the last one gone switches it off again and an
/// author's own setting stays as it was.
std::vector<Handle<QVEntity>>& SwitchedOn() {
    static std::vector<Handle<QVEntity>> parts;
    return parts;
}

void Listen(QVEntity& entity) {
    auto* part = entity.As<QVScenePrimitive>();
    if (!part || part->PhysicsProperty.IsCollisionCallBack()) return;
    std::erase_if(SwitchedOn(), [](const Handle<QVEntity>& handle) { return !handle; });
    SwitchedOn().emplace_back(entity);
    part->PhysicsProperty.IsCollisionCallBack.Set(true);
}

void StopListening(QVEntity& entity) {
    auto& parts = SwitchedOn();
    const auto found =
        std::ranges::find_if(parts, [&](const Handle<QVEntity>& handle) { return handle.Get() == &entity; });
    if (found == parts.end()) return;
    parts.erase(found);
    if (auto* part = entity.As<QVScenePrimitive>()) part->PhysicsProperty.IsCollisionCallBack.Set(false);
}

}  // namespace

void BindTouches(ScriptApi& api) {
    // The collision event's values: its kind, this part, the whole that touched it (an avatar for any of its body
    // parts), and the part that touched it.
    api.Objects(QVScenePrimitiveIndex)
        .Event("Touched", QVEventType::Lua_Event_Collision, "0|3 self toucher:object part:object",
               "toucher is the avatar whose body touched it, or the part itself", &Listen, &StopListening)
        .Event("TouchEnded", QVEventType::Lua_Event_Collision, "2|5 self toucher:object part:object", "", &Listen,
               &StopListening);
}

}  // namespace qv
