/*
 * Passes input on to the client's scripts, filtered by the kinds that they listen to, and
 * remembers the device used last.
 */
#include "world/input/input_events.h"

#include "core/object_model/entity_manager.h"
#include "core/object_model/owner.h"
#include "scripting/host/events/lua_cmd_service.h"

namespace qv {

void InputEvents::AddInputServiceListening(int32_t kind) {
    // The highest number that passes is 30, INPUT_DRAG; set would throw on 31.
    if (kind >= 0 && static_cast<size_t>(kind) < listened_.size()) listened_.set(kind);
}

// Only for Begin, Change and End: Cancel and None are 3 and 4, the numbers of the jump events.
void InputEvents::RaiseInput(UserInputState state, UserInputType type, Vector2 position, Vector2 delta,
                             int32_t key) const {
    // The first three kinds are numbered like the states.
    Raise(static_cast<INPUT_SERVICE_ENUM>(state), OnScreen(delta), key, OnScreen(position), state, type);
}

void InputEvents::SendInputServiceEvents(INPUT_SERVICE_ENUM kind, const ScriptValue::List& values) {
    if (QVEntityManager::CurSceneType() != CLIENT_OWNER) return;
    LuaCmdService::CallLuaEvent(CLIENT_OWNER, LuaCmdService::OnlyEventType, "QVEVENT_INPUT_SERVICE", kind, values);
}

void InputEvents::SetInputType(UserInputType type) {
    // Raised before the field changes, so that scripts get the old type and then the new one.
    if (type != lastInputType_) Raise(INPUT_LAST_INPUT_TYPE_CHANGED, lastInputType_, type);
    lastInputType_ = type;
}

}  // namespace qv
