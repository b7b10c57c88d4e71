#include "characters/tools/tools_module.h"

#include "characters/tools/hook.h"
#include "characters/tools/script_functions/script_functions.h"
#include "characters/tools/tool.h"
#include "characters/tools/tool_entity_service.h"
#include "core/object_model/object_hooks.h"
#include "world/physics/physics_hooks.h"

namespace qv {
namespace {

void OnHookTouched(QVSceneInfo& hook, QVSceneInfo& other) {
    if (auto* touched = hook.As<QVHook>()) touched->EquipHook(&other);
}

}  // namespace

void RegisterToolClasses() {
    RegisterEntityClass<QVHook>();
    RegisterEntityClass<QVTool>();
}

void ConnectTools() {
    PhysicsHooks::Get().hookTouched.Connect(OnHookTouched).Detach();
    ObjectHooks::Get().worldsCleared.Connect(QVToolEntityService::ResetPickUpTurn).Detach();
}

Module ToolsModule() {
    return {.classes = RegisterToolClasses, .connect = ConnectTools, .scripts = BindAvatarTools};
}

}  // namespace qv
