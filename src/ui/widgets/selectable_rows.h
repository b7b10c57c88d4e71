#pragma once

#include "core/object_model/schema.h"
#include "engine/ui/selectable.h"
#include "ui/widgets/selectable_component.h"

namespace qv {

/// The keys under which a widget stores the shared properties of a selectable.
struct SelectableKeys {
    int colorMultiplier, disabledColor, disabledColorA, disabledSprite, highlightedColor, highlightedColorA,
        highlightedSprite, interactable, normalColor, normalColorA, pressedColor, pressedColorA, pressedSprite, enable,
        navigation, transition;
    /// Whether scripts may write only 1 to 5. A widget whose ColorMultiplier is read from old files and dropped says
    /// so with a negative `colorMultiplier`.
    bool boundedMultiplier = true;
    /// Whether scripts may switch the control on and off through `Enable`, which they otherwise only read.
    bool scriptsEnable = false;
};

/// The keys of the button and the scrollbar, whose rows stand in the order of their names from key 0; the widget
/// gives the keys of its own last rows.
constexpr SelectableKeys KeysInNameOrder(int enable, int navigation, int transition, bool boundedMultiplier = true) {
    return {.colorMultiplier = 0,
            .disabledColor = 1,
            .disabledColorA = 2,
            .disabledSprite = 3,
            .highlightedColor = 6,
            .highlightedColorA = 7,
            .highlightedSprite = 8,
            .interactable = 10,
            .normalColor = 11,
            .normalColorA = 12,
            .pressedColor = 14,
            .pressedColorA = 15,
            .pressedSprite = 16,
            .enable = enable,
            .navigation = navigation,
            .transition = transition,
            .boundedMultiplier = boundedMultiplier};
}

/// The keys of the toggle, slider, dropdown and input field: `Interactable` first, the states' colours from key 2
/// and their sprites from key 14; the widget gives the keys of its multiplier (-1 for none) and its own last rows.
constexpr SelectableKeys KeysInteractableFirst(int colorMultiplier, int enable, int navigation, int transition,
                                               bool boundedMultiplier = true) {
    return {.colorMultiplier = colorMultiplier,
            .disabledColor = 4,
            .disabledColorA = 5,
            .disabledSprite = 16,
            .highlightedColor = 2,
            .highlightedColorA = 3,
            .highlightedSprite = 15,
            .interactable = 0,
            .normalColor = 6,
            .normalColorA = 7,
            .pressedColor = 8,
            .pressedColorA = 9,
            .pressedSprite = 14,
            .enable = enable,
            .navigation = navigation,
            .transition = transition,
            .boundedMultiplier = boundedMultiplier};
}

/// Declares the shared rows on a widget's component, with its keys and its older record `Old`.
template <class Self, class Old>
void DescribeSelectable(Schema<Self>& s, const SelectableKeys& keys) {
    using Base = QVUiSelectableComponent;
    using State = Color ui::ColorBlock::*;
    const auto colour = [&](const char* name, int key, Property<Vector3> Base::*field, Vector3 Old::*old, State state) {
        s.Field(name, Key{key}, field)
            .ScriptGetter([field, state](const Self& self) { return self.LiveColor(self.*field, state); })
            .Range(0, 255)
            .Color255()
            .Apply(&Base::ApplyColors)
            .template Legacy<Old>([old](const Old& record) { return record.*old; });
    };
    const auto alpha = [&](const char* name, int key, Property<float> Base::*field, float Old::*old, State state) {
        s.Field(name, Key{key}, field)
            .ScriptGetter([field, state](const Self& self) { return self.LiveAlpha(self.*field, state); })
            .Range(0, 1)
            .Apply(&Base::ApplyColors)
            .template Legacy<Old>([old](const Old& record) { return record.*old; });
    };
    const auto sprite = [&](const char* name, int key, Property<std::string> Base::*field, OptionalString Old::*old) {
        s.Field(name, Key{key}, field)
            .Setter([field](Self& self, const std::string& id) { self.SetSprite(self.*field, id); })
            .Apply(&Base::ApplySprites)
            .template Legacy<Old>([old](const Old& record) { return record.*old; });
    };
    if (keys.colorMultiplier >= 0) {
        auto multiplier = s.Field("ColorMultiplier", Key{keys.colorMultiplier}, &Base::ColorMultiplier)
                              .Apply(&Base::ApplyColors)
                              .template Legacy<Old>([](const Old& record) { return record.ColorMultiplier; });
        if (keys.boundedMultiplier) multiplier.Range(1, 5);
    }
    colour("DisabledColor", keys.disabledColor, &Base::DisabledColor, &Old::DisabledColor, &ui::ColorBlock::disabled);
    alpha("DisabledColorA", keys.disabledColorA, &Base::DisabledColorA, &Old::DisabledColorA,
          &ui::ColorBlock::disabled);
    sprite("DisabledSprite", keys.disabledSprite, &Base::DisabledSprite, &Old::DisabledSprite);
    colour("HighlightedColor", keys.highlightedColor, &Base::HighlightedColor, &Old::HighlightedColor,
           &ui::ColorBlock::highlighted);
    alpha("HighlightedColorA", keys.highlightedColorA, &Base::HighlightedColorA, &Old::HighlightedColorA,
          &ui::ColorBlock::highlighted);
    sprite("HighlightedSprite", keys.highlightedSprite, &Base::HighlightedSprite, &Old::HighlightedSprite);
    s.Field("Interactable", Key{keys.interactable}, &Base::Interactable)
        .ScriptGetter(&Base::LiveInteractable)
        .Apply(&Base::ApplyInteractable)
        .template Legacy<Old>([](const Old& record) { return record.Interactable; });
    colour("NormalColor", keys.normalColor, &Base::NormalColor, &Old::NormalColor, &ui::ColorBlock::normal);
    alpha("NormalColorA", keys.normalColorA, &Base::NormalColorA, &Old::NormalColorA, &ui::ColorBlock::normal);
    colour("PressedColor", keys.pressedColor, &Base::PressedColor, &Old::PressedColor, &ui::ColorBlock::pressed);
    alpha("PressedColorA", keys.pressedColorA, &Base::PressedColorA, &Old::PressedColorA, &ui::ColorBlock::pressed);
    sprite("PressedSprite", keys.pressedSprite, &Base::PressedSprite, &Old::PressedSprite);
    auto enable = s.Field("Enable", Key{keys.enable}, &Base::Enable)
                      .ScriptGetter(&Base::LiveEnable)
                      .Apply(&Base::ApplyEnable)
                      .template Legacy<Old>([](const Old& record) { return record.Enable; });
    if (!keys.scriptsEnable) enable.ReadOnly();
    s.Field("Navigation", Key{keys.navigation}, &Base::Navigation)
        .Apply(&Base::ApplyNavigation)
        .template Legacy<Old>([](const Old& record) { return record.Navigation; });
    s.Field("Transition", Key{keys.transition}, &Base::Transition)
        .ScriptGetter(&Base::LiveTransition)
        .Setter([](Self& self, UITransition value) { self.SetTransition(value); })
        .template Legacy<Old>([](const Old& record) { return record.Transition; });
}

}  // namespace qv
