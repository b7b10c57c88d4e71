#include "ui/widgets/script_functions/widget_events.h"

#include "scripting/api/script_api.h"
#include "ui/widgets/button.h"

namespace qv {

void BindWidgets(ScriptApi& api) {
    api.Objects(QVUiButtonIndex)
        .Event("Clicked", QVEventType::UiButton_OnClick_, "self _", "in the scripts of the player who clicked");
}

}  // namespace qv
