/*
 * Registers with the script interface what scripts can hear from widgets and do to them. Events
 * and methods hang on the widgets' object types, while the helper functions take a guid and an
 * owner and look the widget up on each call. Both ways of changing a dropdown's lists meet in
 * SetOptions, so they treat an empty list alike. The helpers test each lookup, so a guid that
 * finds nothing changes nothing and the getters answer 0 or an empty string.
 */
#include "ui/widgets/script_functions/widget_events.h"

#include "core/object_model/entity_manager.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "scripting/api/script_api.h"
#include "ui/widgets/button.h"
#include "ui/widgets/dropdown.h"
#include "ui/widgets/gui_input.h"
#include "ui/widgets/input_field.h"
#include "ui/widgets/scrollbar.h"
#include "ui/widgets/slider.h"
#include "ui/widgets/text.h"
#include "ui/widgets/toggle.h"

namespace qv {
namespace {

using Texts = std::vector<std::string>;

/// Only a non-empty list replaces the options.
void SetOptions(Property<Texts>& list, Texts texts) {
    if (!texts.empty()) list.Set(texts);
}

// The guid is looked up among the owner's entities, and the result is null when there is none, so
// callers test it before use.
template <class Widget>
Widget* FindWidget(int32_t guid, int32_t owner) {
    QVEntity* entity = QVEntityManager::GetQVEntityByGuid(guid, owner);
    return entity ? entity->As<Widget>() : nullptr;
}

QVUiDropdown* FindDropdown(int32_t guid, int32_t owner) {
    return FindWidget<QVUiDropdown>(guid, owner);
}

/// What a text says, less the zero-width spaces that keep an input's caret in place.
std::string WithoutZeroWidthSpaces(std::string text) {
    constexpr std::string_view kZeroWidthSpace = "\u200B";
    // Each search resumes where the last match was erased, not behind it, because the following
    // text has moved up to that place. With two such spaces between "a" and "b", both are found at
    // index 1 and "ab" is left.
    for (size_t at = text.find(kZeroWidthSpace); at != std::string::npos; at = text.find(kZeroWidthSpace, at)) {
        text.erase(at, kZeroWidthSpace.size());
    }
    return text;
}

const NameTable kTextAlignments = NameTable::Of<ui::TextAlignment>(
    "Text alignments", "The `Alignment` of a text: where its lines stand in its rectangle.",
    {
        {"UpperLeft", ui::TextAlignment::UpperLeft},
        {"UpperCenter", ui::TextAlignment::UpperCenter},
        {"UpperRight", ui::TextAlignment::UpperRight},
        {"MiddleLeft", ui::TextAlignment::MiddleLeft},
        {"MiddleCenter", ui::TextAlignment::MiddleCenter, "also what a number outside 0 to 8 gives"},
        {"MiddleRight", ui::TextAlignment::MiddleRight},
        {"LowerLeft", ui::TextAlignment::LowerLeft},
        {"LowerCenter", ui::TextAlignment::LowerCenter},
        {"LowerRight", ui::TextAlignment::LowerRight},
    });

}  // namespace

// Adds to `api` alone and keeps nothing itself. The names and argument orders given here are what
// scripts call, so changing one breaks the scripts that use it.
void BindWidgets(ScriptApi& api) {
    api.Objects(QVUiTextIndex).Values("Alignment", kTextAlignments);
    api.Objects(QVUiButtonIndex)
        .Event("Clicked", QVEventType::UiButton_OnClick_, "self _", "in the scripts of the player who clicked");
    // The event carries the option counted from 1, as Lua counts its arrays: picking the first
    // entry gives option 1 while the dropdown's value is 0.
    api.Objects(QVUiDropdownIndex)
        .Event("ValueChanged", kDropdownPicked, "self option:value",
               "in the scripts of the player who picked, with the option counted from 1, where value counts from 0")
        .Method(
            "SetOptions",
            [](QVUiDropdown& dropdown, Texts texts) { SetOptions(dropdown.UiDropdown.OptionsList, texts); },
            "texts: the options' texts; an empty list changes nothing")
        .Method(
            "SetOptionImages",
            [](QVUiDropdown& dropdown, Texts ids) { SetOptions(dropdown.UiDropdown.OptionsSpriteList, ids); },
            "assetIds: the options' pictures; an empty list changes nothing")
        .Method(
            "GetOptions",
            [](const QVUiDropdown& dropdown) { return lua::Array<std::string>{dropdown.UiDropdown.OptionsList()}; },
            "the options' texts");
    // The event and the method belong together: a widget raises GuiInput just for kinds passed to
    // AddGuiListen, so a script has to call ListenGuiInput first.
    api.Objects(QVBaseUiIndex)
        .Event("GuiInput", "QVEVENT_GUI_INPUT", "kind:value self values:value",
               "in the client's scripts, for the kinds that ListenGuiInput asked for")
        .Method(
            "ListenGuiInput", [](QVBaseUi& widget, int32_t kind) { widget.AddGuiListen(kind); },
            "kind: from now on the pointer input of that kind raises GuiInput");
    api.Helper()
        .Function(
            "QVInput_SetObjGuiEventValid",
            [](int32_t guid, bool valid, int32_t kind, int32_t owner) {
                QVEntity* entity = QVEntityManager::GetQVEntityByGuid(guid, owner);
                auto* widget = entity ? entity->As<QVBaseUi>() : nullptr;
                // There is no branch for false: a kind that the widget already listens to stays
                // listened to.
                if (valid && widget) widget->AddGuiListen(kind);
            },
            "guid, valid, kind, owner: false changes nothing")
        .Function(
            "QVUI_SetUIDropDownOption",
            [](int32_t guid, Texts texts, int32_t owner) {
                // Goes through the same SetOptions as the object's method, so an empty list keeps
                // the present options here as well.
                if (QVUiDropdown* dropdown = FindDropdown(guid, owner))
                    SetOptions(dropdown->UiDropdown.OptionsList, texts);
            },
            "guid, texts, owner")
        .Function(
            "QVUI_SetUIDropDownOptionSprite",
            [](int32_t guid, Texts ids, int32_t owner) {
                if (QVUiDropdown* dropdown = FindDropdown(guid, owner)) {
                    SetOptions(dropdown->UiDropdown.OptionsSpriteList, ids);
                }
            },
            "guid, assetIds, owner")
        .Function(
            "QVUI_ActiveInputFiled",
            [](int32_t guid, bool active, int32_t owner) {
                QVUiInputField* input = FindWidget<QVUiInputField>(guid, owner);
                // Null in two cases: the guid finds no such widget, or the widget has no engine
                // field bound to it. Either way the call ends below without touching the keyboard.
                ui::InputField* field = input ? input->UiInputField.Field() : nullptr;
                if (!field) return;
                if (active) {
                    field->ActivateInputField();
                } else {
                    field->DeactivateInputField();
                }
            },
            "guid, active, owner: gives the input field the keyboard or takes it away")
        .Function(
            "GetTextPreferredWidth",
            [](int32_t guid, int32_t owner) -> float {
                QVUiText* text = FindWidget<QVUiText>(guid, owner);
                // The width is measured by the engine's text, so a widget that has none bound
                // gives 0, just like a guid that finds no widget.
                ui::Text* shown = text ? text->UiText.Bound() : nullptr;
                return shown ? shown->PreferredWidth() : 0;
            },
            "guid, owner: the width that the text's string needs, in the canvas's units; 0 for no text")
        .Function(
            "GetInputFieldText",
            [](int32_t guid, int32_t owner) -> std::string {
                // Looks for a QVUiText, so the guid to pass is that of the text widget, not that
                // of a QVUiInputField. Unlike the width above, this asks the component for its
                // string and needs no bound engine text.
                const QVUiText* text = FindWidget<QVUiText>(guid, owner);
                return text ? WithoutZeroWidthSpaces(text->UiText.Text()) : "";
            },
            "guid, owner: a text's string without zero-width spaces; empty for no text");
    // The same event id that the scrollbar's Awake hands to ReportValueChanges, which is what ties
    // a moving bar to this script event.
    api.Objects(QVUiScrollbarIndex)
        .Event("ValueChanged", kScrollbarValueChanged, "self value:value",
               "on the side whose player dragged it, or whose script set Value");
    api.Objects(QVUiSliderIndex)
        .Event("ValueChanged", kSliderValueChanged, "self value:value",
               "on the side whose player dragged it, or whose script changed Value or its bounds");
    api.Objects(QVUiToggleIndex)
        .Event("ValueChanged", kToggleSwitched, "self isOn:value",
               "on the side whose player clicked it, or whose script set IsOn");
}

}  // namespace qv
