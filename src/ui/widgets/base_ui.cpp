/*
 * Manages the engine side of interface widgets: which layout components a graphic keeps, where a
 * widget's node hangs and when the widget is awake. Layout objects register their components
 * through the Add methods, and the getters hide those already given up for destruction. For
 * widgets, a change of tree is decided by CheckAwake and CheckAsleep through IsAwake. Waking hangs
 * the node first and then starts the rect transform, while a later change of parent only hangs the
 * node anew.
 */
#include "ui/widgets/base_ui.h"

#include <algorithm>

#include "core/runtime/app_service.h"
#include "engine/ui/clip.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widget_support.h"
#include "ui/widgets/gui_input.h"
#include "ui/widgets/screen_root.h"

namespace qv {
namespace {

/// The nearest widget from `entity` upward, itself included.
QVBaseUi* NearestWidget(QVEntity* entity) {
    if (!entity) return nullptr;
    if (auto* widget = entity->As<QVBaseUi>()) return widget;
    // The downcast holds because the search accepts only entities of the widget class; a null
    // result stays null.
    return static_cast<QVBaseUi*>(
        entity->GetCurAncestry([](QVEntity& ancestor) { return ancestor.IsKindOf(QVBaseUiIndex); }));
}

}  // namespace

// Forgets the cached links but leaves doomed_ alone, so a component still waiting for its
// destruction is refused even after a quick sleep and wake.
void QVUiGraphic::Asleep() {
    horizontal_.Reset();
    vertical_.Reset();
    grid_.Reset();
    element_.Reset();
    mask_.Reset();
    mask2D_.Reset();
    fitter_.Reset();
    QVSceneInfo::Asleep();
}

bool QVUiGraphic::IsDoomed(HandleId id) const {
    return std::ranges::find(doomed_, id) != doomed_.end();
}

// A disabled grid does not stand in the way: AddHorizontalGroup or AddVerticalGroup destroys it
// when the new group is registered.
bool QVUiGraphic::CheckAddHorizontalGroup() const {
    const ui::GridLayoutGroup* grid = GetGridGroup();
    return !grid || !grid->IsEnabled();
}

bool QVUiGraphic::CheckAddGridGroup() const {
    const ui::HorizontalLayoutGroup* row = GetHorizontalGroup();
    const ui::VerticalLayoutGroup* column = GetVerticalGroup();
    return (!row || !row->IsEnabled()) && (!column || !column->IsEnabled());
}

// Only the grid is displaced. A kept column stays, so a row and a column can be registered
// together.
void QVUiGraphic::AddHorizontalGroup(ui::HorizontalLayoutGroup& group) {
    if (ui::GridLayoutGroup* grid = GetGridGroup()) DestroyLayoutComponent(*grid);
    horizontal_ = &group;
}

void QVUiGraphic::AddVerticalGroup(ui::VerticalLayoutGroup& group) {
    if (ui::GridLayoutGroup* grid = GetGridGroup()) DestroyLayoutComponent(*grid);
    vertical_ = &group;
}

void QVUiGraphic::AddGridGroup(ui::GridLayoutGroup& group) {
    if (ui::HorizontalLayoutGroup* row = GetHorizontalGroup()) DestroyLayoutComponent(*row);
    if (ui::VerticalLayoutGroup* column = GetVerticalGroup()) DestroyLayoutComponent(*column);
    grid_ = &group;
}

void QVUiGraphic::AddLayoutsElement(ui::LayoutElement& element) {
    element_ = &element;
}

void QVUiGraphic::AddUiMask(ui::Mask& mask) {
    mask_ = &mask;
}

void QVUiGraphic::AddRectMask2D(ui::RectMask2D& mask) {
    mask2D_ = &mask;
}

void QVUiGraphic::AddSizeFitter(ui::ContentSizeFitter& fitter) {
    fitter_ = &fitter;
}

void QVUiGraphic::RemoveSizeFitter() {
    if (ui::ContentSizeFitter* fitter = GetSizeFitter()) DestroyLayoutComponent(*fitter);
}

void QVUiGraphic::DestroyLayoutComponent(qv::Component& component) {
    // Drops the ids that no longer resolve, so the list does not grow with every component ever
    // destroyed.
    std::erase_if(doomed_, [](HandleId id) { return !Tracked::FromHandleId(id); });
    // Listed before it is disabled and destroyed, so the getters already refuse it during those
    // calls.
    doomed_.push_back(component.GetHandleId());
    // It stops placing anything now; the engine takes it off the node at the end of the frame.
    component.SetEnabled(false);
    component.Destroy();
}

void QVBaseUi::SetIsUiRefreshLayout(bool refresh) {
    uiRefreshLayout_ = refresh;
    Node* node = GetGameObject();
    if (!refresh || !node) return;
    if (ui::RectTransform* rect = ui::RectTransform::Of(*node)) ui::RebuildLayoutNow(*rect);
}

void QVBaseUi::Awake() {
    QVUiGraphic::Awake();
    // The node must hang under its parent before the rect transform starts, because a rectangle is
    // laid out relative to its parent.
    ResetObjParent();
    UiRectTransform.Init();
    if (CheckPointerTransmit()) isNeedDone = true;
    // Catches up on listening asked for before waking, when AddGuiListen could only record it.
    if (ListenGuiEvent) InputCallBackBehaviour::EnsureOn(*this);
    // Where both worlds run side by side, only the one on view shows its interface.
    AddEventRegist(EventTypeQVEntitySceneChanged, [this] { UiRectTransform.OnQVEntitySceneChanged(); });
}

void QVBaseUi::AddGuiListen(int32_t type) {
    ListenGuiEvent = true;
    if (IsActive) InputCallBackBehaviour::EnsureOn(*this);
    if (!GuiEvents) GuiEvents.emplace();
    // Asking for 3, 5 and then 3 again leaves 3, 5.
    if (std::ranges::find(*GuiEvents, type) == GuiEvents->end()) GuiEvents->push_back(type);
}

bool QVBaseUi::CheckIfEventListening(int32_t type) const {
    return GuiEvents && std::ranges::find(*GuiEvents, type) != GuiEvents->end();
}

void QVBaseUi::Asleep() {
    UiRectTransform.Set_Value();
    UiRectTransform.Asleep();
    QVUiGraphic::Asleep();
}

bool QVBaseUi::CheckAwake(FrameWorkType /*oldType*/, FrameWorkType newType) {
    return !IsActive && IsAwake(newType);
}

// Within a surface or billboard every move makes the widget anew.
bool QVBaseUi::CheckAsleep(FrameWorkType /*oldType*/, FrameWorkType newType) {
    // A screen widget that moves between two places where it may be awake stays awake, and
    // OnParentChanged rehangs it. A billboard widget is put to sleep even then, after which
    // CheckAwake can wake it in its new place.
    return IsActive && (!IsAwake(newType) || IsIncludeSurfaceGui());
}

void QVBaseUi::ResetObjParent() {
    Node* node = GetGameObject();
    if (!node) return;
    auto* parent = GetParent() ? GetParent()->As<QVSceneInfo>() : nullptr;
    if (!parent) {
        node->SetParent(&UiScreenRoot(owner), Keep::Local);
        return;
    }
    Node* parentNode = parent->GetGameObject();
    // A world widget goes under its parent's node whatever kind the parent is, and stays where it
    // hangs if the parent has none. A screen widget accepts only a widget as parent and otherwise
    // falls back to the screen root.
    if (!IsNormalUI(this)) {
        if (parentNode) node->SetParent(parentNode, Keep::Local);
    } else if (parentNode && parent->IsKindOf(QVBaseUiIndex)) {
        node->SetParent(parentNode, Keep::World);
    } else {
        node->SetParent(&UiScreenRoot(owner), Keep::World);
    }
}

void QVBaseUi::OnParentChanged(QVEntity* parent, QVEntity* oldParent) {
    QVUiGraphic::OnParentChanged(parent, oldParent);
    Node* node = GetGameObject();
    // A sleeping widget is skipped, since Awake places the node through ResetObjParent.
    if (!IsActive || !node) return;
    // Looks past parents that are not widgets: a widget in a plain entity inside another widget
    // hangs under that outer widget.
    const QVBaseUi* above = NearestWidget(parent);
    Node* aboveNode = above ? above->GetGameObject() : nullptr;
    node->SetParent(aboveNode ? aboveNode : &UiScreenRoot(owner), Keep::Local);
}

// Writes the value the reference already holds, for the sake of the binding that the write
// triggers. With references 7 and 9, guid 9 sets the second and guid 4 sets neither; if both
// match, only the first is written.
bool QVBaseUi::BindAgain(int32_t guid, Property<int32_t>& first, Property<int32_t>* second) {
    for (Property<int32_t>* reference : {&first, second}) {
        if (reference && (*reference)() == guid) {
            reference->Set(guid);
            return true;
        }
    }
    return false;
}

bool QVBaseUi::IsIncludeSurfaceGui() const {
    return HasAncestorOfKind(QVSurfaceGuiIndex) || HasAncestorOfKind(QVBillBoardGuiIndex);
}

bool QVBaseUi::IsNormalUI(const QVEntity* entity) {
    const auto* widget = entity ? entity->As<QVBaseUi>() : nullptr;
    return widget && !widget->IsIncludeSurfaceGui();
}

bool QVBaseUi::IsNormalUIandLayout(const QVEntity* entity) {
    if (!entity) return false;
    if (entity->IsKindOf(QVBaseUiIndex)) return IsNormalUI(entity);
    if (!entity->IsKindOf(QVBaseUiLayoutIndex) && !entity->IsKindOf(QVTextAudioIndex)) return false;
    // IsNormalUI would answer false for these, as they are not widgets, so their ancestors are
    // searched directly.
    return !entity->GetCurAncestry([](QVEntity& ancestor) {
        return ancestor.IsKindOf(QVSurfaceGuiIndex) || ancestor.IsKindOf(QVBillBoardGuiIndex);
    });
}

bool QVBaseUi::IsBillboard(const QVEntity* entity) {
    const auto* widget = entity ? entity->As<QVBaseUi>() : nullptr;
    return widget && widget->HasAncestorOfKind(QVBillBoardGuiIndex);
}

// Tells whether a widget may be awake in the given tree, judged by its present ancestors. A widget
// moved from GameUI into WorkSpace outside any surface or billboard gets false there, so
// CheckAsleep puts it to sleep. Trees not listed give false.
bool QVBaseUi::IsAwake(FrameWorkType tree) const {
    switch (tree) {
        case FrameWorkType::GameUI: return !CoreFunction::IsRunPlay();
        case FrameWorkType::Players: return !IsServerEntity() && HasAncestorOfKind(QVGameUIIndex);
        case FrameWorkType::WorkSpace: return !CoreFunction::IsServerAppType() && IsIncludeSurfaceGui();
        default: return false;
    }
}

bool QVBaseUi::HasAncestorOfKind(int16_t classIndex) const {
    return GetCurAncestry([&](QVEntity& ancestor) { return ancestor.IsKindOf(classIndex); }) != nullptr;
}

}  // namespace qv
