/*
 * Ties the widgets to the rest of the program through one Module record: its functions register
 * the classes, declare the script events, fill in the hooks and bind the script functions. The
 * hooks let the input and render texture code ask about widgets through plain callbacks, without
 * including their headers. The callbacks capture nothing and look up the event system or the
 * component at each call, so they hold no widget that could go away.
 */
#include "ui/widgets/widgets_module.h"

#include "engine/ui/event_system.h"
#include "engine/ui/input_field.h"
#include "scripting/host/events/event_meanings.h"

#include "ui/widgets/button.h"
#include "ui/widgets/cursor_image.h"
#include "ui/widgets/dropdown.h"
#include "ui/widgets/image.h"
#include "ui/widgets/input_field.h"
#include "ui/widgets/script_functions/minimap_image.h"
#include "ui/widgets/script_functions/widget_events.h"
#include "ui/widgets/scrollbar.h"
#include "ui/widgets/slider.h"
#include "ui/widgets/text.h"
#include "ui/widgets/toggle.h"
#include "world/input/input_hooks.h"
#include "world/rendering/camera/render_texture.h"

namespace qv {

// A new widget class needs its line here as well as its own Describe.
void RegisterWidgetClasses() {
    RegisterEntityClass<QVUiImage>();
    RegisterEntityClass<QVUiButton>();
    RegisterEntityClass<QVUiText>();
    RegisterEntityClass<QVUiInputField>();
    RegisterEntityClass<QVUiDropdown>();
    RegisterEntityClass<QVUiScrollbar>();
    RegisterEntityClass<QVUiSlider>();
    RegisterEntityClass<QVUiToggle>();
}

/// The events that the widgets raise to scripts. A new one takes a number of its own beside its widget,
/// `inline constexpr auto kUiDialTurned = QVEventType{107};`, and its row here.
void DeclareWidgetEvents() {
    // Static, so the rows outlive the call.
    static constexpr EventMeaning kEvents[] = {
        {QVEventType::UiButton_OnClick_, "UiButton_OnClick_", true, "button, button",
         "a button was clicked, in the clicking player's scripts"},
        {kDropdownPicked, "uiDropdown_OnValueChange_", true, "dropdown, option",
         "a player picked an option of a dropdown, counted from 1, in the picking player's scripts"},
        {kScrollbarValueChanged, "UiScrollbar_OnValueChange_", true, "scrollbar, value",
         "a scrollbar's value changed, by its player's dragging or a script, on that side"},
        {kSliderValueChanged, "UiSlider_OnValueChange_", true, "slider, value",
         "a slider's value changed, by its player's dragging or a script, on that side"},
        {kToggleSwitched, "uiToggle_OnValueChange_", true, "toggle, on",
         "a toggle was switched on or off, by its player or a script, on that side"},
    };
    DeclareEvents(kEvents);
}

void ConnectWidgets() {
    // The mouse is the pointer -1 of the event system.
    InputHooks::Get().isPointerOverUi = [](std::optional<int32_t> fingerId) {
        // Only an absent finger becomes -1; finger 0 is passed on as 0.
        return ui::EventSystem::Current().IsPointerOverUi(fingerId.value_or(-1));
    };
    // The field that has the keyboard is the event system's selection.
    InputHooks::Get().focusedCaret = []() -> std::optional<Vector2> {
        Node* selected = ui::EventSystem::Current().Selected();
        const auto* field = selected ? selected->GetComponent<ui::InputField>() : nullptr;
        // Empty when nothing is selected, when the selection is no input field or when the field
        // lacks focus. CaretOnScreen may itself give an empty result.
        return field && field->IsFocused() ? field->CaretOnScreen() : std::nullopt;
    };
    InputHooks::Get().showCursorImage = ShowCursorImage;
    RenderTextureHooks::Get().showPicture = [](QVEntity& widget, const render::TexturePtr& picture) {
        // The cast is unchecked and relies on this index belonging to QVUiImageComponent alone.
        auto* image = static_cast<QVUiImageComponent*>(widget.FindComponent(UiImageComponentIndex));
        // False also tells the caller that the widget has no image component to show the picture
        // on.
        return image && image->ShowPicture(picture);
    };
    RenderTextureHooks::Get().revertPicture = [](QVEntity& widget) {
        if (auto* image = static_cast<QVUiImageComponent*>(widget.FindComponent(UiImageComponentIndex))) {
            image->RevertPicture();
        }
    };
}

Module WidgetsModule() {
    // Designated initialisers must follow the order in which Module declares its members.
    return {.classes = RegisterWidgetClasses,
            .events = DeclareWidgetEvents,
            .connect = ConnectWidgets,
            .scripts = [](ScriptApi& api) {
                BindWidgets(api);
                BindMiniMapImage(api);
            }};
}

}  // namespace qv
