#pragma once

#include "engine/scene/behaviour.h"
#include "engine/scene/handle.h"
#include "engine/ui/pointer_events.h"

namespace qv::ui {
class CanvasGroup;
class RectTransform;
}  // namespace qv::ui

namespace qv {

class QVEntity;

/// Gives the canvas scaler of its object the reference resolution of the application's orientation.
class GameUIResizer final : public Behaviour {
private:
    void Start() override;
};

/// Keeps a phone in portrait: about once a second, when the screen may turn to neither portrait way by itself
/// (`ScreenAutorotation`, which the orientation locks set), it locks it to portrait.
class ChangeScreenOrientation final : public Behaviour {
public:
    /// Seconds until the next check.
    float TickTime = 1;

private:
    void Update() override;
};

/// Slides a strip of content to the left, 152 units a press, within a viewport.
class ChangeAnchoredPosition final : public Behaviour {
public:
    /// Seconds that one step may take.
    float sliderTime = 0.5f;
    /// Seconds since the step began.
    float currentTime = 0;
    bool canMove = false;
    Handle<ui::RectTransform> _rect;
    /// Anchored x at which the running step aims.
    float _position = 0;
    Handle<ui::RectTransform> _viewPort;
    /// How much wider the content is than the viewport; 0 until measured.
    float _width = 0;

    /// Measures `obj` against the viewport half a second from now, once the layout has settled; nothing while the
    /// behaviour's object is inactive.
    void calWidth(Node* obj);
    /// Starts a step, unless one runs, the width is unknown or the content is at its end.
    void ClickMoveBtn();

private:
    void Update() override;
};

/// Wakes or puts to sleep the whole panel of a map's screen interface around an element.
namespace GameUIFunction {

/// Wakes the outermost panel around `uiEntity`, then all its descendants in order.
void SetUiActivated(QVEntity* uiEntity);
/// Puts the descendants of the innermost panel around `uiEntity` to sleep, last first, then the panel.
void SetUiAsleep(QVEntity* uiEntity);

}  // namespace GameUIFunction

/// The control overlay of a video view: a click on the picture shows or hides it; shown, it fades in, and three
/// seconds after the last click it fades out and hides.
class SoundAndProgressUiCtrl final : public Behaviour, public ui::PointerClickHandler {
public:
    Handle<Node> _CloseButton, _SoundPanel, _ProgressPanel;
    Handle<ui::CanvasGroup> _closeBtnGroup, _soundpanelGroup, _progresspanelGroup;
    /// While set the overlay neither counts down nor hides.
    bool isDown = false;
    /// Seconds left before the overlay hides.
    float time = 3;
    /// True while the overlay fades in.
    bool canLight = false;
    /// Seconds left of the fade-in.
    float canlightTime = 0.3f;

    /// Shows all three parts at full opacity.
    void SetGroupValue();
    void OnPointerClick(ui::PointerEventData& data) override;

private:
    void Update() override;
    void OnDestroy() override;
    void SetAlpha(float alpha);
    void canvasGroupEventLight();
    void canvasGroupEventDark();
    void hidePanel();
    void panelCtrl();
};

}  // namespace qv
