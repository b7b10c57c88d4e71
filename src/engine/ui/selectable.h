#pragma once

#include <vector>

#include "engine/math/color.h"
#include "engine/scene/component.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/sprite.h"

namespace qv::ui {

class Graphic;
class Image;

/// How a selectable shows its state. The numbers are the stored ones.
enum class Transition : int32_t { None = 0, ColorTint = 1, SpriteSwap = 2, Animation = 3 };

/// The tints of the states.
struct ColorBlock {
    Color normal = Color::White();
    Color highlighted{0.96f, 0.96f, 0.96f};
    Color pressed{0.78f, 0.78f, 0.78f};
    Color selected{0.96f, 0.96f, 0.96f};
    Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1;  ///< The tint is the state's colour times this.
    float fadeDuration = 0.1f;  ///< Kept for callers; the tint changes at once.

    bool operator==(const ColorBlock&) const = default;
};

/// The sprites of the states, shown over the target image's own; a state without one shows the image's own.
struct SpriteState {
    SpritePtr highlighted;
    SpritePtr pressed;
    SpritePtr selected;
    SpritePtr disabled;
};

/// Where the arrow keys take the selection from a selectable. The numbers are the stored ones.
struct Navigation {
    enum class Mode : int32_t { None = 0, Horizontal = 1, Vertical = 2, Automatic = 3, Explicit = 4 };
    Mode mode = Mode::Automatic;
    Handle<Node> selectOnUp, selectOnDown, selectOnLeft, selectOnRight;  ///< For `Explicit`.
};

/// The base of everything that the pointer and the keyboard operate: it is normal, highlighted under the pointer,
/// pressed, selected or disabled, and shows that on its target graphic by a tint or a sprite.
class Selectable : public Component,
                   public PointerEnterHandler,
                   public PointerExitHandler,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public SelectHandler,
                   public DeselectHandler,
                   public MoveHandler {
public:
    enum class State { Normal, Highlighted, Pressed, Selected, Disabled };

    /// Every selectable that is active and enabled.
    static const std::vector<Selectable*>& All();

    bool Interactable() const { return interactable_; }
    void SetInteractable(bool interactable);
    /// Interactable, and no group above it says otherwise.
    bool IsInteractable() const;
    Transition GetTransition() const { return transition_; }
    void SetTransition(Transition transition);
    const ColorBlock& Colors() const { return colors_; }
    void SetColors(const ColorBlock& colors);
    const SpriteState& Sprites() const { return sprites_; }
    void SetSprites(SpriteState sprites);
    const Navigation& GetNavigation() const { return navigation_; }
    void SetNavigation(Navigation navigation) { navigation_ = std::move(navigation); }
    /// What the state is shown on.
    Graphic* TargetGraphic() const { return target_.Get(); }
    void SetTargetGraphic(Graphic* graphic);
    /// The state as it is shown now.
    State CurrentState() const;
    /// Shows the current state again, as after a change made behind its back.
    void Refresh();

    /// The selectable that the arrow keys reach from here in a direction, or null.
    Selectable* FindSelectable(Vector3 direction) const;
    /// Makes this the event system's selection.
    void Select();

    void OnPointerEnter(PointerEventData& data) override;
    void OnPointerExit(PointerEventData& data) override;
    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnSelect(BaseEventData& data) override;
    void OnDeselect(BaseEventData& data) override;
    void OnMove(AxisEventData& data) override;

protected:
    Selectable() = default;
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    /// Copies the settings of another selectable, for cloning.
    void CopySelectable(const Selectable& original);
    /// For a subclass that shows its state on more than the target.
    virtual void StateChanged(State /*state*/) {}

    bool IsPressed() const { return pointerDown_ && pointerInside_; }

private:
    void Show(State state);

    bool interactable_ = true;
    Transition transition_ = Transition::ColorTint;
    ColorBlock colors_;
    SpriteState sprites_;
    Navigation navigation_;
    Handle<Graphic> target_;
    bool pointerInside_ = false;
    bool pointerDown_ = false;
    bool selected_ = false;
};

}  // namespace qv::ui
