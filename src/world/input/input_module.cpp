#include "world/input/input_module.h"

#include "core/object_model/class_index.h"
#include "core/object_model/object_hooks.h"
#include "world/input/click_trigger.h"
#include "world/input/context_service.h"
#include "world/input/input_service.h"
#include "world/input/mouse_service.h"

#include "scripting/api/script_api.h"
#include "world/input/script_functions/script_functions.h"

namespace qv {

void RegisterInputClasses() {
    RegisterEntityClass<QVClickTrigger>();
}

void ConnectInput() {
    static const Subscription cleared = ObjectHooks::Get().worldsCleared.Connect([] {
        InputService::Instance().Events.Clear();
        ContextService::Instance().UnbindAllAction();
        MouseService::ShareInstance().Clear();
    });
}

void BindInputScripts(ScriptApi& api) {
    BindInputServices(api);
    BindInputProperties(api);
    BindInputQueries(api);
}

Module InputModule() {
    return {.classes = RegisterInputClasses, .connect = ConnectInput, .scripts = BindInputScripts};
}

}  // namespace qv
