/*
 * Offers scripts a `ValueChanged` event on scroll rects, fed by `kScrollRectScrolled` and carrying
 * the scroll rect and its position.
 */
#include "ui/containers/container_events.h"

#include "scripting/api/script_api.h"
#include "ui/containers/scroll_rect.h"

namespace qv {

void BindContainers(ScriptApi& api) {
    api.Objects(QVUiScrollRectIndex)
        .Event("ValueChanged", kScrollRectScrolled, "self position:value",
               "with the normalised position, 0 to 1 from the left and from the bottom, whenever the content moved");
}

}  // namespace qv
