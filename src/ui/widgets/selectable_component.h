#pragma once

#include <string>

#include "core/object_model/component.h"
#include "core/scene_format/enums/ui_enums.h"
#include "engine/math/color.h"
#include "engine/math/vector3.h"
#include "engine/math/vector4.h"
#include "engine/scene/handle.h"

namespace qv {

namespace ui {
class Selectable;
struct ColorBlock;
}  // namespace ui

/// What every widget that the pointer operates shares: the tints and sprites of its states, whether it reacts, and
/// how the arrow keys leave it. Each widget stores these under keys of its own (selectable_rows.h declares them), and
/// drives the engine control that it binds at waking. Colours are 0 to 1 with a separate alpha; sprites are asset ids.
class QVUiSelectableComponent : public QVComponent {
public:
    Property<float> ColorMultiplier{this, 1};
    Property<Vector3> NormalColor{this, Vector3::One()};
    Property<float> NormalColorA{this, 1};
    Property<Vector3> HighlightedColor{this, {0.96f, 0.96f, 0.96f}};
    Property<float> HighlightedColorA{this, 1};
    Property<Vector3> PressedColor{this, {0.78f, 0.78f, 0.78f}};
    Property<float> PressedColorA{this, 1};
    Property<Vector3> DisabledColor{this, {0.78f, 0.78f, 0.78f}};
    Property<float> DisabledColorA{this, 1};
    Property<std::string> HighlightedSprite{this};
    Property<std::string> PressedSprite{this};
    Property<std::string> DisabledSprite{this};
    Property<bool> Interactable{this, true};
    /// Whether the control is enabled at all.
    Property<bool> Enable{this};
    /// How the arrow keys move on from the control; a button's never do, whatever is stored.
    Property<NavigationMode> Navigation{this};
    /// Handed to the control by its number, so that 0 shows no states at all and 3 leaves them to an animation.
    Property<UITransition> Transition{this, UITransition::ColorTint};

    /// The bound control, or null.
    ui::Selectable* Control() const { return control_.Get(); }
    // What scripts read: the bound control's own state, which the engine may have changed, else the stored value.
    // Files, peers and clones keep to the stored values.

    /// One state's colour (0 to 1) of the bound control's colour block, else `stored`.
    Vector3 LiveColor(const Property<Vector3>& stored, Color ui::ColorBlock::*state) const;
    /// One state's alpha of the bound control's colour block, else `stored`.
    float LiveAlpha(const Property<float>& stored, Color ui::ColorBlock::*state) const;
    bool LiveInteractable() const;
    /// Whether the bound control is enabled, else the stored `Enable`.
    bool LiveEnable() const;
    UITransition LiveTransition() const;

    /// Asks for the state sprites ahead of waking.
    void PreLoad();
    /// Sets the normal tint briefly off and back, so that a control shown again draws its tint anew.
    void ReVisibleSetNormalColor();
    /// The border that the state sprites are sliced with, which follows the widget's image.
    void SetBorder(Vector4 border);

    // The rules of the setters, which selectable_rows.h connects.

    /// Takes an empty id, or one of the server's ("qvid...") that differs; ignores anything else.
    void SetSprite(Property<std::string>& sprite, const std::string& id);
    void SetTransition(UITransition transition);

    // What applying a value does to the bound control.

    void ApplyColors();
    void ApplyInteractable();
    void ApplyEnable();
    void ApplyNavigation();
    void ApplyTransition();
    void ApplySprites();

protected:
    QVUiSelectableComponent(QVEntity& entity, const ComponentSchema& schema);

    /// Binds the control and applies every value to it. The server binds nothing.
    void Bind(ui::Selectable* control);
    /// An empty disabled sprite leaves the control's disabled sprite as it is, where other widgets show white.
    void KeepDisabledSpriteWhenEmpty() { keepsDisabledWhenEmpty_ = true; }
    /// The control keeps still under the arrow keys, whatever Navigation holds.
    void NeverNavigate() { neverNavigates_ = true; }
    /// The pressed sprite's texture stays out of the editor's texture statistics, as the highlighted and the disabled
    /// one never do.
    void LeavePressedSpriteUncounted() { countsPressedSprite_ = false; }

private:
    enum class State { Highlighted, Pressed, Disabled };
    void ApplySprite(State state);
    void ShowSprite(State state);

    Handle<ui::Selectable> control_;
    Vector4 border_;
    /// The widget was made interactable only to change its transition, and is to be made not interactable again.
    bool isSetInteractable_ = false;
    bool keepsDisabledWhenEmpty_ = false;
    bool neverNavigates_ = false;
    bool countsPressedSprite_ = true;
};

}  // namespace qv
