/*
 * Fits the interface to the screen's orientation, slides a strip sideways, wakes and puts to sleep
 * whole panels, and fades a set of media controls. The timed behaviours count seconds down or up
 * from the frame time in `Update`. For the strip, `calWidth` measures, `ClickMoveBtn` sets a
 * target and `Update` moves towards it. For the controls, a click sets the timers and `Update`
 * alone spends them.
 */
#include "app/ui_kit/behaviours/screen_behaviours.h"

#include <algorithm>
#include <ranges>

#include "app/ui_kit/ui_kit_hooks.h"
#include "core/object_model/class_index.h"
#include "core/object_model/entity.h"
#include "core/runtime/app_const.h"
#include "core/runtime/log_service.h"
#include "core/runtime/screen_rotation.h"
#include "engine/scene/node.h"
#include "engine/tasks/clock.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "ui/containers/ui_panel.h"
#include "ui/widgets/base_ui.h"

namespace qv {
namespace {

constexpr float kStep = 152;
constexpr float kEndMargin = 20;
constexpr float kFadeSeconds = 0.3f;
constexpr float kShownSeconds = 3;

}  // namespace

void GameUIResizer::Start() {
    ui::Canvas* canvas = GetNode().GetComponent<ui::Canvas>();
    if (!canvas) return;
    // The scaler is read, changed and set back, so its other settings are kept.
    ui::CanvasScaler scaler = canvas->Scaler();
    scaler.referenceResolution = AppConst().IsVerticalScreen ? Vector2(1080, 1920) : Vector2(1920, 1080);
    canvas->SetScaler(scaler);
}

void ChangeScreenOrientation::Update() {
    TickTime -= Clock::DeltaTime();
    if (TickTime > 0) return;
    // Looked at when the timer runs out, then once a second; either portrait direction being
    // allowed is enough to leave the screen alone.
    if (!ScreenAutorotation::autorotateToPortrait && !ScreenAutorotation::autorotateToPortraitUpsideDown) {
        LogService::Log("$$$$current screen is not Portrait");
        if (const auto& turn = UiKitHooks::Get().turnToPortrait) turn();
    }
    TickTime = 1;
}

void ChangeAnchoredPosition::calWidth(Node* obj) {
    if (!GetNode().IsActiveInHierarchy()) return;
    // The measuring happens half a second later, when the object may be gone, hence the handle.
    // Content 1000 wide in a view of 600 gives a `_width` of 400, the part that does not fit.
    Tasks().After(0.5, [this, measured = Handle<Node>(obj)] {
        const Node* node = measured.Get();
        const ui::RectTransform* content = node ? ui::RectTransform::Of(*node) : nullptr;
        const ui::RectTransform* viewPort = _viewPort.Get();
        if (content && viewPort) _width = content->GetRect().width - viewPort->GetRect().width;
    });
}

void ChangeAnchoredPosition::ClickMoveBtn() {
    const ui::RectTransform* rect = _rect.Get();
    // Content that fits has nothing to move, and a press during a move is ignored so that the
    // target stays fixed.
    if (!rect || _width <= 0 || canMove) return;
    const float x = rect->AnchoredPosition().x;
    // With a `_width` of 400, presses at x 0 and -152 pass and a press at -304 still does, since
    // -324 > -400; at -456 the strip moves no further.
    if (!(x - kEndMargin > -_width)) return;
    currentTime = 0;
    canMove = true;
    _position = x - kStep;
}

void ChangeAnchoredPosition::Update() {
    if (!canMove) return;
    if (currentTime >= sliderTime) {
        canMove = false;
        return;
    }
    currentTime += Clock::DeltaTime();
    ui::RectTransform* rect = _rect.Get();
    if (!rect) return;
    const Vector2 at = rect->AnchoredPosition();
    const float share = std::clamp(currentTime, 0.0f, 1.0f);
    // The share is taken of the distance still left, not of the whole way. From 0 towards -152, a
    // `currentTime` of 0.1 gives -15.2, and 0.2 in the next frame gives -42.56.
    rect->SetAnchoredPosition({at.x + (_position - at.x) * share, at.y});
}

namespace GameUIFunction {

void SetUiActivated(QVEntity* uiEntity) {
    if (!QVBaseUi::IsNormalUIandLayout(uiEntity)) return;
    QVEntity* panel = nullptr;
    // The walk goes on to the root and keeps the last panel met, so for a button in panel B inside
    // panel A it is A that wakes.
    for (QVEntity* entity = uiEntity; entity; entity = entity->GetParent()) {
        if (entity->As<QVUiPanel>()) panel = entity;
    }
    if (!panel) return;
    panel->Awake();
    for (QVEntity* child : panel->GetDescendants()) {
        if (child) child->Awake();
    }
}

void SetUiAsleep(QVEntity* uiEntity) {
    if (!QVBaseUi::IsNormalUIandLayout(uiEntity)) return;
    // Stops at the nearest panel, which may be the entity itself; anything above that panel stays
    // awake.
    QVEntity* panel = uiEntity;
    while (panel && !panel->As<QVUiPanel>()) panel = panel->GetParent();
    if (!panel) return;
    // The reverse of waking: the last descendants go first and the panel last, so no child is
    // awake under a sleeping panel.
    for (QVEntity* child : panel->GetDescendants() | std::views::reverse) {
        if (child) child->Asleep();
    }
    panel->Asleep();
}

}  // namespace GameUIFunction

void SoundAndProgressUiCtrl::SetAlpha(float alpha) {
    // The fades pass plain time values, which may leave the range; the clamp makes them valid.
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    for (const Handle<ui::CanvasGroup>& group : {_closeBtnGroup, _soundpanelGroup, _progresspanelGroup}) {
        if (ui::CanvasGroup* shown = group.Get()) shown->SetAlpha(alpha);
    }
}

void SoundAndProgressUiCtrl::SetGroupValue() {
    SetAlpha(1);
}

void SoundAndProgressUiCtrl::canvasGroupEventLight() {
    canlightTime -= Clock::DeltaTime();
    // With `canlightTime` starting at 0.3, alpha begins near 0.7 and reaches 1 as the time runs
    // out.
    SetAlpha(1 - canlightTime);
}

void SoundAndProgressUiCtrl::canvasGroupEventDark() {
    time -= Clock::DeltaTime();
    // Alpha is the number of seconds left, so nothing changes until 0.3 remains, and from there it
    // falls to 0.
    if (time <= kFadeSeconds) SetAlpha(time);
}

void SoundAndProgressUiCtrl::hidePanel() {
    if (isDown) return;
    for (const Handle<Node>& part : {_CloseButton, _SoundPanel, _ProgressPanel}) {
        if (Node* node = part.Get()) node->SetActive(false);
    }
}

void SoundAndProgressUiCtrl::panelCtrl() {
    bool allShown = true;
    for (const Handle<Node>& part : {_CloseButton, _SoundPanel, _ProgressPanel}) {
        Node* node = part.Get();
        if (!node) {
            allShown = false;
            continue;
        }
        // Each part flips from its own state, so parts that differ stay different. The fade-in is
        // asked for when all three end up visible.
        node->SetActive(!node->IsActiveInHierarchy());
        allShown = allShown && node->IsActiveInHierarchy();
    }
    if (allShown) canLight = true;
}

void SoundAndProgressUiCtrl::Update() {
    if (canLight && canlightTime >= 0) {
        canvasGroupEventLight();
    } else {
        canLight = false;
        // Refilled whenever no fade-in runs, so the next one has its full length.
        canlightTime = kFadeSeconds;
    }
    // While `isDown` holds, the time does not run and the controls stay up.
    if (isDown) return;
    if (time < 0) {
        hidePanel();
        return;
    }
    canvasGroupEventDark();
}

void SoundAndProgressUiCtrl::OnPointerClick(ui::PointerEventData& data) {
    const Node* target = data.pointerCurrentRaycast.node.Get();
    if (target && target->Name() == "renderImage") panelCtrl();
    // Any click on the area renews the three seconds. After a showing click this is needed, or
    // `Update` would hide the parts again on a time already below 0.
    time = kShownSeconds;
}

void SoundAndProgressUiCtrl::OnDestroy() {
    LogService::Log("銷毀");
}

}  // namespace qv
