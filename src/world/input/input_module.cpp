/*
 * Packs the registration of input into one Module record: its entity class, its event, its
 * clean-up and its script bindings, handed over as plain functions to be called later. The
 * clean-up hangs on the worldsCleared signal and empties what scripts have left behind in four
 * shared services.
 */
#include "world/input/input_module.h"

#include "core/object_model/class_index.h"
#include "core/object_model/object_hooks.h"
#include "scripting/host/events/event_meanings.h"
#include "world/input/click_trigger.h"
#include "world/input/context_service.h"
#include "world/input/input_events.h"
#include "world/input/input_service.h"
#include "world/input/mouse_service.h"

#include "scripting/api/script_api.h"
#include "world/input/script_functions/script_functions.h"

namespace qv {

void RegisterInputClasses() {
    RegisterEntityClass<QVClickTrigger>();
}

void ConnectInput() {
    // The services are looked up inside the handler, so the signal reaches whichever instances
    // exist when it fires.
    static const Subscription cleared = ObjectHooks::Get().worldsCleared.Connect([] {
        InputService::Instance().Events.Clear();
        ContextService::Instance().UnbindAllAction();
        ClickTriggerService::ShareInstance().Clear();
        MouseService::ShareInstance().Clear();
    });
}

void BindInputScripts(ScriptApi& api) {
    BindInputServices(api);
    BindInputProperties(api);
    BindInputQueries(api);
}

/// The events that the player's input raises to scripts.
void DeclareInputEvents() {
    static constexpr EventMeaning kEvents[] = {
        {kCameraZoomed, "CAMERA_ZOOM", false, "distance in m", "the player zoomed the camera"},
    };
    DeclareEvents(kEvents);
}

Module InputModule() {
    return {.classes = RegisterInputClasses,
            .events = DeclareInputEvents,
            .connect = ConnectInput,
            .scripts = BindInputScripts};
}

}  // namespace qv
