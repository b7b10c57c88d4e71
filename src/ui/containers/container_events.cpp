#include "ui/containers/container_events.h"

#include "scripting/api/script_api.h"

namespace qv {

void BindContainers(ScriptApi& api) {
    api.Objects(QVUiScrollRectIndex)
        .Event("ValueChanged", QVEventType::uiScrollRect_OnValueChange_, "self position:value",
               "with the normalised position, 0 to 1 from the left and from the bottom, whenever the content moved");
}

}  // namespace qv
