/*
 * Turns touches, mouse events and keys into calls on the handlers of nodes. Process lays out the
 * interface, sends each finger or mouse button through ProcessPointer, and then lets the selected
 * node act on the keys. ProcessPointer finds what lies under the pointer with RaycastAll, then
 * handles hover, press, drag, release and scroll in that order, each step relying on what the one
 * before left in the pointer's data. Between frames the state lives in pointers_, keyed by finger
 * id or by -1, -2 and -3 for the mouse buttons, and in selected_.
 */
#include "engine/ui/event_system.h"

#include <algorithm>
#include <cmath>

#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/scene/frame_loop.h"
#include "engine/tasks/clock.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace qv::ui {
namespace {

/// Two clicks closer together than this count as one double click.
constexpr double kMultiClickSeconds = 0.3;

/// Where a ray meets the plane z = 0 of a node, in the node's space.
std::optional<Vector2> HitInPlane(const Node& node, Vector3 origin, Vector3 direction, float& distance) {
    // The ray is moved into the node's space, where the plane is simply z = 0, so turned and
    // scaled nodes need no special case.
    const Vector3 from = node.InverseTransformPoint(origin);
    const Vector3 along = node.InverseTransformVector(direction);
    // A ray that runs along the plane never meets it, and the division below would blow up.
    if (std::abs(along.z) < 1e-9f) {
        return std::nullopt;
    }
    // From z = -1 with a direction of z = 2, t is 0.5: half the direction vector reaches the
    // plane. A negative t means that the plane lies behind the origin.
    const float t = -from.z / along.z;
    if (t < 0) {
        return std::nullopt;
    }
    // The distance is measured in world space, since t depends on the node's own scale and could
    // not be compared between nodes. It is left untouched when there is no hit.
    const Vector3 world = node.TransformPoint(from + along * t);
    distance = Vector3::Distance(origin, world);
    return Vector2(from.x + along.x * t, from.y + along.y * t);
}

/// Whether groups and filters above the graphic let the ray reach it.
bool TakesRay(const Graphic& graphic, Vector2 screenPoint) {
    // The walk starts at the graphic's own node, so a filter or group there counts as well, and
    // one refusal on the way up is enough.
    for (const Node* node = &graphic.GetNode(); node; node = node->Parent()) {
        for (const RaycastFilter* filter : HandlersOf<RaycastFilter>(*node)) {
            if (!filter->IsRaycastLocationValid(screenPoint)) {
                return false;
            }
        }
        if (const CanvasGroup* group = node->GetComponent<CanvasGroup>()) {
            if (!group->blocksRaycasts) {
                return false;
            }
            if (group->ignoreParentGroups) {
                break;
            }
        }
        // The nearest canvas ends the walk after its own filters and group were asked; nodes above
        // it have no say.
        if (node->GetComponent<Canvas>()) {
            break;
        }
    }
    return true;
}

/// Whether a hit's graphic would still be hit: raycast flags and groups change without a new picture.
bool TargetStillTakesRays(const RaycastResult& hit) {
    // A miss has no graphic to check again, so it stands until the pointer or the canvases change.
    if (!hit.IsValid()) {
        return true;
    }
    // A graphic destroyed since the last cast gives null here, which forces a new cast.
    const Graphic* graphic = hit.graphic.Get();
    return graphic && graphic->IsActiveAndEnabled() && graphic->IsRaycastTarget() &&
           TakesRay(*graphic, hit.screenPosition);
}

}  // namespace

std::optional<Vector2> ScreenPointToLocal(const Node& node, Vector2 screenPoint) {
    const RectTransform* rect = RectTransform::Of(node);
    const Canvas* canvas = rect ? rect->FindCanvas() : nullptr;
    // Screen canvases are laid out in screen units, so their ray starts at the point itself, one
    // unit before z = 0, and runs straight ahead. A node without a canvas is treated the same way.
    Vector3 origin{screenPoint.x, screenPoint.y, -1};
    Vector3 direction = Vector3::Forward();
    if (canvas && canvas->GetRenderMode() == RenderMode::World) {
        const render::Camera* camera = render::Camera::Main();
        // Without a main camera a screen point has no ray into the world, so there is no answer.
        if (!camera) {
            return std::nullopt;
        }
        const Ray ray = camera->ScreenPointToRay(screenPoint);
        origin = ray.origin;
        direction = ray.direction;
    }
    float distance = 0;
    return HitInPlane(node, origin, direction, distance);
}

EventSystem& EventSystem::Current() {
    // Made on first use and never deleted, so references to it stay good. When the frame loop
    // resets, the same object is emptied in place; the static subscription is set up once along
    // with it.
    static auto* system = [] {
        auto* made = new EventSystem;
        static const Subscription onReset = FrameLoop::Resetting().Connect([made] { made->Reset(); });
        return made;
    }();
    return *system;
}

void EventSystem::Reset() {
    // State is dropped without telling anyone: no exit, pointer-up, end-drag or deselect handler
    // runs.
    pointers_.clear();
    selected_.Reset();
    selecting_ = false;
}

const PointerEventData* EventSystem::Pointer(int pointerId) const {
    const auto found = pointers_.find(pointerId);
    // The result points into pointers_ and must not be kept, as a finger's entry is erased once
    // the finger is gone.
    return found == pointers_.end() ? nullptr : &found->second.data;
}

bool EventSystem::IsPointerOverUi(int pointerId) const {
    const PointerEventData* pointer = Pointer(pointerId);
    return pointer && pointer->pointerCurrentRaycast.IsValid();
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screenPoint) const {
    return RaycastAll(screenPoint, Canvas::InHitOrder());
}

// Returns all hits with the topmost first: screen canvases in the order given, then world hits
// from near to far. Callers take the front one as what the pointer is over.
std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screenPoint, const std::vector<Canvas*>& canvases) const {
    std::vector<RaycastResult> hits;
    std::vector<RaycastResult> worldHits;
    const render::Camera* camera = render::Camera::Main();
    for (Canvas* canvas : canvases) {
        const bool world = canvas->GetRenderMode() == RenderMode::World;
        // World canvases are skipped when no camera can see them; screen canvases need none.
        if (world && !camera) {
            continue;
        }
        Vector3 origin{screenPoint.x, screenPoint.y, -1};
        Vector3 direction = Vector3::Forward();
        if (world) {
            const Ray ray = camera->ScreenPointToRay(screenPoint);
            origin = ray.origin;
            direction = ray.direction;
        }
        // Where the ray meets the canvas's plane rules out most elements before each is tested exactly.
        float canvasDistance = 0;
        const std::optional<Vector2> onCanvas = HitInPlane(canvas->GetNode(), origin, direction, canvasDistance);
        const std::vector<Handle<Graphic>>& order = canvas->DrawOrder();
        const std::vector<qv::Rect>& bounds = canvas->DrawBounds();
        // What is drawn last lies on top, so the draw order is walked backwards to find the
        // topmost graphic first.
        for (size_t index = order.size(); index-- > 0;) {
            // A box from x = 10 to 110 lets through points from 9.5 to 110.5, which then get the
            // exact test. Graphics without a stored box go straight to that test.
            if (onCanvas && index < bounds.size()) {
                const qv::Rect& box = bounds[index];
                const Vector2 p = *onCanvas;
                constexpr float kSlack = 0.5f;  // elements that stand out of the canvas's plane
                if (p.x < box.x - kSlack || p.y < box.y - kSlack || p.x > box.Max().x + kSlack ||
                    p.y > box.Max().y + kSlack) {
                    // Only a screen canvas can rely on the box. A slanted ray through a world
                    // canvas may meet an element off its plane far from where it meets the canvas
                    // itself.
                    if (!world) {
                        continue;
                    }
                }
            }
            Graphic* target = order[index].Get();
            if (!target || !target->IsActiveAndEnabled() || !target->IsRaycastTarget()) {
                continue;
            }
            float distance = 0;
            const std::optional<Vector2> local = HitInPlane(target->GetNode(), origin, direction, distance);
            // The cheap tests come first; TakesRay climbs the parents, so it runs only for
            // graphics that are really under the point.
            if (!local || !target->Hits(*local) || !TakesRay(*target, screenPoint)) {
                continue;
            }
            const Node& node = target->GetNode();
            RaycastResult hit{
                &target->GetNode(),  target, canvas, node.TransformPoint({local->x, local->y, 0}), screenPoint,
                world ? distance : 0};
            (world ? worldHits : hits).push_back(hit);
        }
    }
    // A stable sort keeps graphics at the same distance in the order they were found, so the one
    // drawn on top still comes first.
    std::stable_sort(worldHits.begin(), worldHits.end(),
                     [](const RaycastResult& a, const RaycastResult& b) { return a.distance < b.distance; });
    hits.insert(hits.end(), worldHits.begin(), worldHits.end());
    return hits;
}

void EventSystem::SetSelected(Node* node) {
    // While the handlers below run, further calls are ignored, so a handler cannot start a second
    // change in the middle of this one. Selecting the node that is already selected calls no
    // handler.
    if (selecting_ || node == selected_.Get()) {
        return;
    }
    selecting_ = true;
    BaseEventData data;
    // The old node is still the selected one while it hears of this; selected_ changes before the
    // new node is told. A null node only deselects.
    Execute<DeselectHandler>(selected_.Get(), data, &DeselectHandler::OnDeselect);
    selected_ = node;
    data.selected = selected_;
    Execute<SelectHandler>(node, data, &SelectHandler::OnSelect);
    selecting_ = false;
}

void EventSystem::Process() {
    if (!enabled) {
        return;
    }
    // Rays must meet the elements where they stand now, also those made since the last frame was drawn.
    UiSystem::LayoutAll();
    const std::vector<input::Touch> touches = input::Touches();
    // Marks are cleared so that fingers missing from this frame's touches can be told apart below.
    for (auto& [id, state] : pointers_) state.seen = false;
    for (const input::Touch& touch : touches) {
        PointerState& state = pointers_[touch.fingerId];
        state.seen = true;
        state.data.pointerId = touch.fingerId;
        const bool began = touch.phase == input::TouchPhase::Began;
        const bool ended = touch.phase == input::TouchPhase::Ended || touch.phase == input::TouchPhase::Canceled;
        ProcessPointer(state, touch.position, began, ended, {});
    }
    // Fingers that vanished without an end are let go.
    for (auto state = pointers_.begin(); state != pointers_.end();) {
        // Mouse buttons have negative ids and keep their state for good. A lost finger is released
        // at its last place, so that a pressed node gets its pointer-up and a drag its end before
        // the entry goes.
        if (state->first >= 0 && !state->second.seen) {
            ProcessPointer(state->second, state->second.data.position, false, true, {});
            HandleEnterExit(state->second.data, nullptr);
            state = pointers_.erase(state);
        } else {
            ++state;
        }
    }
    // The mouse is left out while fingers touch.
    if (touches.empty()) {
        const Vector2 mouse = input::MousePosition();
        for (int button = 0; button < 3; ++button) {
            // Button 0 gets id -1, button 1 gets -2 and button 2 gets -3, which keeps them clear
            // of finger ids.
            PointerState& state = pointers_[-1 - button];
            state.data.pointerId = -1 - button;
            state.data.button = static_cast<PointerEventData::Button>(button);
            // Each press and release is taken where and in the order it happened: a slow frame may hold a press, a
            // drag and a release together, and must still drag as the hand did.
            const input::KeyCode key = input::MouseButton(button);
            for (const input::MouseButtonEvent& event : input::MouseButtonEvents()) {
                if (event.button == key) {
                    ProcessPointer(state, event.position, event.down, !event.down, {});
                }
            }
            // One more pass at the current place keeps hover and drags moving in frames without
            // button events. Only the left button carries the scroll, or it would be sent three
            // times.
            ProcessPointer(state, mouse, false, false, button == 0 ? input::ScrollDelta() : Vector2());
        }
    }
    ProcessKeyboard();
}

void EventSystem::ProcessPointer(PointerState& state, Vector2 position, bool pressed, bool released, Vector2 scroll) {
    PointerEventData& data = state.data;
    // A pointer that held a drag keeps moving it when it leaves every element.
    data.delta = data.hovered.empty() && !data.pointerEnter && !data.pointerDrag ? Vector2() : position - data.position;
    data.position = position;
    data.scrollDelta = scroll;
    data.used = false;
    // A pointer that stands still over an unchanged interface hits what it hit before. World canvases move with the
    // camera, so with one of them the ray is always cast again.
    const uint64_t generation = Canvas::Generation();
    std::vector<Canvas*> canvases = Canvas::InHitOrder();
    const bool anyWorld = std::any_of(canvases.begin(), canvases.end(),
                                      [](const Canvas* c) { return c->GetRenderMode() == RenderMode::World; });
    // The cast is repeated when the point, the canvas generation or the list of canvases differs
    // from the last cast, or when the old target no longer takes rays. The values stored below
    // must be the ones this cast was made with, or a stale hit would be kept.
    if (anyWorld || !state.cast || position != state.castPosition || generation != state.castGeneration ||
        canvases != state.castCanvases || !TargetStillTakesRays(data.pointerCurrentRaycast)) {
        const std::vector<RaycastResult> hits = RaycastAll(position, canvases);
        data.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
        state.cast = true;
        state.castPosition = position;
        state.castGeneration = generation;
        state.castCanvases = std::move(canvases);
    }
    // Only the left button, or a finger, enters and leaves; the other buttons share the mouse's place. A finger enters
    // what it touches before it presses it, and leaves for good when it lifts.
    const bool entersAndLeaves = data.pointerId == -1 || data.pointerId >= 0;
    if (entersAndLeaves) {
        ProcessMove(data);
    }
    if (pressed) {
        ProcessPress(data, true, false);
    }
    // The way to where a pointer lets go still drags, before the drag ends.
    ProcessDrag(data);
    if (released) {
        ProcessPress(data, false, true);
    }
    if (data.scrollDelta.SqrMagnitude() > 0) {
        ExecuteHierarchy<ScrollHandler>(data.pointerCurrentRaycast.node.Get(), data, &ScrollHandler::OnScroll);
    }
}

void EventSystem::ProcessPress(PointerEventData& data, bool pressed, bool released) {
    Node* hit = data.pointerCurrentRaycast.node.Get();
    if (pressed) {
        data.eligibleForClick = true;
        data.delta = {};
        data.dragging = false;
        data.useDragThreshold = true;
        data.pressPosition = data.position;
        data.pointerPressRaycast = data.pointerCurrentRaycast;
        // A press somewhere else takes the selection away from the selected node.
        if (Node* selectable = EventHandlerOf<SelectHandler>(hit); selectable != selected_.Get()) {
            SetSelected(nullptr);
        }
        // The press belongs to the node that took the pointer-down, or else to the nearest one
        // that takes clicks; the release is compared with it.
        Node* press = ExecuteHierarchy<PointerDownHandler>(hit, data, &PointerDownHandler::OnPointerDown);
        if (!press) {
            press = EventHandlerOf<PointerClickHandler>(hit);
        }
        const double now = Clock::UnscaledTime();
        // Time is counted from press to press: presses on one node at 1.0, 1.2 and 1.4 seconds
        // give counts 1, 2 and 3, although the last is 0.4 seconds after the first.
        if (press && press == data.lastPress.Get() && now - data.clickTime < kMultiClickSeconds) {
            ++data.clickCount;
        } else {
            data.clickCount = 1;
        }
        data.clickTime = now;
        data.pointerPress = press;
        data.rawPointerPress = hit;
        // The drag target is only noted here. It is told that a drag may come and can turn the
        // threshold off before any movement is judged.
        data.pointerDrag = EventHandlerOf<DragHandler>(hit);
        Execute<InitializePotentialDragHandler>(data.pointerDrag.Get(), data,
                                                &InitializePotentialDragHandler::OnInitializePotentialDrag);
    }
    if (released) {
        // Pointer-up always goes to the pressed node, wherever the release is, and before the
        // click.
        Execute<PointerUpHandler>(data.pointerPress.Get(), data, &PointerUpHandler::OnPointerUp);
        Node* clickHandler = EventHandlerOf<PointerClickHandler>(hit);
        // A click needs the release to find the same handler that was pressed, so sliding off a
        // button before letting go does nothing. Otherwise a running drag is dropped on what lies
        // below.
        if (data.pointerPress && data.pointerPress.Get() == clickHandler && data.eligibleForClick) {
            Execute<PointerClickHandler>(data.pointerPress.Get(), data, &PointerClickHandler::OnPointerClick);
        } else if (data.dragging && data.pointerDrag) {
            ExecuteHierarchy<DropHandler>(hit, data, &DropHandler::OnDrop);
        }
        data.eligibleForClick = false;
        // Kept for the count of the next press. If a drag took the press away this is null, so the
        // next press starts again at 1.
        data.lastPress = data.pointerPress;
        data.pointerPress.Reset();
        data.rawPointerPress.Reset();
        // The drop above has already run, so the drag's own node hears of the end after the
        // receiver heard of the drop. The drag state is cleared only then, as both handlers may
        // read it.
        if (data.dragging && data.pointerDrag) {
            Execute<EndDragHandler>(data.pointerDrag.Get(), data, &EndDragHandler::OnEndDrag);
        }
        data.dragging = false;
        data.pointerDrag.Reset();
        // A finger that lifts leaves what it was over.
        if (data.pointerId >= 0) {
            HandleEnterExit(data, nullptr);
        }
    }
}

void EventSystem::ProcessMove(PointerEventData& data) {
    HandleEnterExit(data, data.pointerCurrentRaycast.node.Get());
}

void EventSystem::HandleEnterExit(PointerEventData& data, Node* entered) {
    Node* current = data.pointerEnter.Get();
    if (entered == current) {
        return;
    }
    // The nodes that the pointer leaves and enters stop below the deepest one that holds both.
    Node* common = nullptr;
    // Climbing from the new node, the first one that also holds the old node is shared. Going from
    // one button of a panel to another, the panel is shared: the first button is left, the second
    // entered, and the panel hears nothing.
    for (Node* node = entered; node && !common; node = node->Parent()) {
        if (current && current->IsWithin(*node)) {
            common = node;
        }
    }
    // Without a shared node, as when the pointer goes over nothing, everything up to the root is
    // left, the deepest first.
    for (Node* node = current; node && node != common; node = node->Parent()) {
        Execute<PointerExitHandler>(node, data, &PointerExitHandler::OnPointerExit);
        std::erase(data.hovered, Handle<Node>(node));
    }
    // Changed between the two rounds, so exit handlers still see the old node and enter handlers
    // see the new one.
    data.pointerEnter = entered;
    // The chain is gathered before any handler runs, so a handler that moves a node to another
    // parent does not change who is entered.
    std::vector<Node*> entering;
    for (Node* node = entered; node && node != common; node = node->Parent()) {
        entering.push_back(node);
    }
    for (Node* node : entering) {
        Execute<PointerEnterHandler>(node, data, &PointerEnterHandler::OnPointerEnter);
        data.hovered.emplace_back(node);
    }
}

void EventSystem::ProcessDrag(PointerEventData& data) {
    if (!data.pointerDrag || !data.IsPointerMoving()) {
        return;
    }
    if (!data.dragging && data.pointerDrag) {
        // Squared lengths save a square root: with a threshold of 10, a move of (6, 8) gives 100
        // against 100 and begins the drag. It is measured from the press, so slow movement adds up
        // over frames.
        const float moved = (data.position - data.pressPosition).SqrMagnitude();
        if (!data.useDragThreshold || moved >= dragThreshold * dragThreshold) {
            Execute<BeginDragHandler>(data.pointerDrag.Get(), data, &BeginDragHandler::OnBeginDrag);
            data.dragging = true;
        }
    }
    // Checked again because the begin handler may have destroyed the dragged node.
    if (data.dragging && data.pointerDrag) {
        // A press that became a drag is no click.
        if (data.pointerPress != data.pointerDrag) {
            Execute<PointerUpHandler>(data.pointerPress.Get(), data, &PointerUpHandler::OnPointerUp);
            data.eligibleForClick = false;
            data.pointerPress.Reset();
            data.rawPointerPress.Reset();
        }
        Execute<DragHandler>(data.pointerDrag.Get(), data, &DragHandler::OnDrag);
    }
}

void EventSystem::ProcessKeyboard() {
    Node* selected = selected_.Get();
    if (!selected) {
        return;
    }
    BaseEventData update;
    update.selected = selected_;
    Execute<UpdateSelectedHandler>(selected, update, &UpdateSelectedHandler::OnUpdateSelected);
    // The update handler may have used the input, as a field being typed in would, or cleared the
    // selection; either way the keys below are not sent on.
    if (update.used || !sendNavigationEvents || !selected_) {
        return;
    }
    using input::KeyCode;
    AxisEventData move;
    move.selected = selected_;
    // One direction is sent per frame; when several arrows go down together, the last one tested
    // wins, so Down beats Left.
    if (input::WentDown(KeyCode::LeftArrow)) move.moveDir = MoveDirection::Left;
    if (input::WentDown(KeyCode::RightArrow)) move.moveDir = MoveDirection::Right;
    if (input::WentDown(KeyCode::UpArrow)) move.moveDir = MoveDirection::Up;
    if (input::WentDown(KeyCode::DownArrow)) move.moveDir = MoveDirection::Down;
    if (move.moveDir != MoveDirection::None) {
        // Indexed by the value of the direction, so the order left, up, right, down must match the
        // enum.
        static constexpr Vector2 kVectors[] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}};
        move.moveVector = kVectors[static_cast<int>(move.moveDir)];
        Execute<MoveHandler>(selected_.Get(), move, &MoveHandler::OnMove);
    }
    BaseEventData action;
    // Read afresh, since the move may have selected another node; a Return in the same frame then
    // goes to that one.
    action.selected = selected_;
    if (input::WentDown(KeyCode::Return) || input::WentDown(KeyCode::KeypadEnter)) {
        Execute<SubmitHandler>(selected_.Get(), action, &SubmitHandler::OnSubmit);
    }
    if (input::WentDown(KeyCode::Escape)) {
        Execute<CancelHandler>(selected_.Get(), action, &CancelHandler::OnCancel);
    }
}

}  // namespace qv::ui
