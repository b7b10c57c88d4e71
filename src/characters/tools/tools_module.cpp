/*
 * Ties the tools into the program: ToolsModule hands over functions that register the classes,
 * declare the script events and connect the hooks. Once connected, a touch on a hook leads to its
 * EquipHook, and clearing the worlds rewinds the pick-up turn.
 */
#include "characters/tools/tools_module.h"

#include "characters/tools/hook.h"
#include "characters/tools/script_functions/script_functions.h"
#include "characters/tools/tool.h"
#include "characters/tools/tool_entity_service.h"
#include "characters/tools/tool_events.h"
#include "core/object_model/object_hooks.h"
#include "scripting/host/events/event_meanings.h"
#include "world/physics/physics_hooks.h"

namespace qv {
namespace {

void OnHookTouched(QVSceneInfo& hook, QVSceneInfo& other) {
    // The signal passes a general object, so anything that is not a QVHook is ignored.
    if (auto* touched = hook.As<QVHook>()) touched->EquipHook(&other);
}

}  // namespace

void RegisterToolClasses() {
    RegisterEntityClass<QVHook>();
    RegisterEntityClass<QVTool>();
}

void ConnectTools() {
    PhysicsHooks::Get().hookTouched.Connect(OnHookTouched).Detach();
    // The turn's time stamp outlives a world, so it has to be rewound explicitly.
    ObjectHooks::Get().worldsCleared.Connect(QVToolEntityService::ResetPickUpTurn).Detach();
}

/// The events that tools raise to scripts.
void DeclareToolEvents() {
    // Static, so the table remains valid after this function returns.
    static constexpr EventMeaning kEvents[] = {
        {kToolEquipped, "Event_Tool_ItemEquip", true, "tool", "a tool was taken in hand"},
        {kToolUnequipped, "Event_Tool_ItemUnEquip", true, "tool", "a tool was put back in the backpack"},
        {kToolDropped, "Event_Tool_ItemDrop", true, "tool", "a tool was dropped"},
        {kToolServiceDrop, "Lua_Event_ToolDrop", false, "tool",
         "the tool service put a tool down in front of its former holder"},
        {kToolServiceUnEquip, "Lua_Event_ToolUnEquip", false, "tool", "the tool service took a tool off"},
    };
    DeclareEvents(kEvents);
}

Module ToolsModule() {
    // Designated initializers must keep the order in which Module declares its members.
    return {.classes = RegisterToolClasses,
            .events = DeclareToolEvents,
            .connect = ConnectTools,
            .scripts = BindAvatarTools};
}

}  // namespace qv
