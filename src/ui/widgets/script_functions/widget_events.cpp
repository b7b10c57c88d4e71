#include "ui/widgets/script_functions/widget_events.h"

#include "scripting/api/script_api.h"
#include "ui/widgets/button.h"
#include "ui/widgets/scrollbar.h"
#include "ui/widgets/slider.h"
#include "ui/widgets/toggle.h"

namespace qv {

void BindWidgets(ScriptApi& api) {
    api.Objects(QVUiButtonIndex)
        .Event("Clicked", QVEventType::UiButton_OnClick_, "self _", "in the scripts of the player who clicked");
    api.Objects(QVUiScrollbarIndex)
        .Event("ValueChanged", QVEventType::UiScrollbar_OnValueChange_, "self value:value",
               "on the side whose player dragged it, or whose script set Value");
    api.Objects(QVUiSliderIndex)
        .Event("ValueChanged", QVEventType::UiSlider_OnValueChange_, "self value:value",
               "on the side whose player dragged it, or whose script changed Value or its bounds");
    api.Objects(QVUiToggleIndex)
        .Event("ValueChanged", QVEventType::uiToggle_OnValueChange_, "self isOn:value",
               "on the side whose player clicked it, or whose script set IsOn");
}

}  // namespace qv
