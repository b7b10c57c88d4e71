/*
 * Keeps an engine scroll view in step with an entity's settings, its four links to other entities
 * and its two scroll positions. Waking finds or adds the view and then applies settings, links and
 * positions in that order, because a position takes effect only once the content and the axis's
 * scrollbar are attached. Links are stored as GUIDs and resolved when applied; one is dropped when
 * its target leaves the entity's descendants and restored when the target returns. In the other
 * direction, the view's scrolling is passed on as a script event.
 */
#include "ui/containers/scroll_rect.h"

#include "core/object_model/guid_helper.h"
#include "core/object_model/schema.h"
#include "core/runtime/app_const.h"
#include "core/scene_format/legacy/ui_layout_records.h"
#include "engine/scene/node.h"
#include "engine/ui/layout.h"
#include "engine/ui/range_controls.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "scripting/host/events/lua_cmd_service.h"
#include "ui/widgets/dropdown.h"

namespace qv {
namespace {

// Gives null for a null entity, for one that is no QVSceneInfo and for one without a node, so that
// callers can pass the result of Resolve straight in and test once.
Node* NodeOf(const QVEntity* entity) {
    const auto* placed = entity ? entity->As<QVSceneInfo>() : nullptr;
    return placed ? placed->GetGameObject() : nullptr;
}

}  // namespace

QVUiScrollRectComponent::QVUiScrollRectComponent(QVEntity& entity)
    : QVComponent(entity, SchemaOf<QVUiScrollRectComponent>()) {}

void QVUiScrollRectComponent::Describe(Schema<QVUiScrollRectComponent>& s) {
    using Self = QVUiScrollRectComponent;
    using Old = legacy::UiScrollRectComponent;
    s.Component("UiScrollRect", UiScrollRectComponentIndex);
    s.Field("Horizontal", Key{0}, &Self::Horizontal)
        .Apply(&Self::OnSettings)
        .Getter(&Self::GetHorizontal)
        .Legacy(&Old::Horizontal);
    s.Field("Vertical", Key{1}, &Self::Vertical)
        .Apply(&Self::OnSettings)
        .Getter(&Self::GetVertical)
        .Legacy(&Old::Vertical);
    s.Field("MovementType", Key{2}, &Self::MovementType)
        .Apply(&Self::OnSettings)
        .Getter(&Self::GetMovementType)
        .Legacy(&Old::MovementType);
    s.Field("Elasticity", Key{3}, &Self::Elasticity)
        .Apply(&Self::OnSettings)
        .Getter(&Self::GetElasticity)
        .Legacy(&Old::Elasticity);
    s.Field("Inertia", Key{4}, &Self::Inertia).Apply(&Self::OnSettings).Getter(&Self::GetInertia).Legacy(&Old::Inertia);
    s.Field("DecelerationRate", Key{5}, &Self::DecelerationRate)
        .Apply(&Self::OnSettings)
        .Getter(&Self::GetDecelerationRate)
        .Legacy(&Old::DecelerationRate);
    s.Field("ScrollSensitivity", Key{6}, &Self::ScrollSensitivity)
        .Apply(&Self::OnSettings)
        .Getter(&Self::GetScrollSensitivity)
        .Legacy(&Old::ScrollSensitivity);
    s.Field("scrollbarVisibility", Key{7}, &Self::scrollbarVisibility)
        .Apply(&Self::OnSettings)
        .Getter(&Self::GetScrollbarVisibility)
        .Legacy(&Old::scrollbarVisibility);
    // Key 8 remains listed with no property behind it, and the fields after it keep their numbers,
    // starting with 9.
    s.Dropped<OptionalString>("OnValueChanged", Key{8});
    s.Field("VerticalscrollbarVisibility", Key{9}, &Self::VerticalscrollbarVisibility)
        .Apply(&Self::OnSettings)
        .Getter(&Self::GetVerticalscrollbarVisibility)
        .Legacy(&Old::VerticalscrollbarVisibility);
    // Has neither an apply step nor a getter, so this component keeps the value but does not pass
    // it to the view.
    s.Field("Interactable", Key{10}, &Self::Interactable).Legacy(&Old::Interactable);
    s.Field("Enable", Key{11}, &Self::Enable)
        .ReadOnly()
        .Apply(&Self::OnSettings)
        .Getter(&Self::GetEnable)
        .Legacy(&Old::Enable);
    // The four links have no getter, unlike the settings: the view holds the resolved object, and
    // the GUID is kept in the property alone.
    s.Field("ViewportID", Key{12}, &Self::ViewportID)
        .Always()
        .Reference()
        .Apply(&Self::OnViewport)
        .Legacy(&Old::ViewportID);
    s.Field("VerticalScrollbarID", Key{13}, &Self::VerticalScrollbarID)
        .Always()
        .Reference()
        .Apply(&Self::OnVerticalScrollbar)
        .Legacy(&Old::VerticalScrollbarID);
    s.Field("HorizontalScrollbarID", Key{14}, &Self::HorizontalScrollbarID)
        .Always()
        .Reference()
        .Apply(&Self::OnHorizontalScrollbar)
        .Legacy(&Old::HorizontalScrollbarID);
    s.Field("ContentID", Key{15}, &Self::ContentID)
        .Always()
        .Reference()
        .Apply(&Self::OnContent)
        .Legacy(&Old::ContentID);
    // The two positions are accessors with a script index in place of a key, numbered on from the
    // last field key, 15. They have no legacy counterpart.
    s.Accessor("VerticalNormalizedPosition", ScriptIndex{16}, &Self::GetVerticalNormalizedPosition,
               &Self::SetVerticalNormalizedPosition);
    s.Accessor("HorizontalNormalizedPosition", ScriptIndex{17}, &Self::GetHorizontalNormalizedPosition,
               &Self::SetHorizontalNormalizedPosition);
}

// A version of 0 counts as not set and gives way to the current entity version.
int32_t QVUiScrollRectComponent::GetVersion() const {
    return version_ != 0 ? version_ : AppConst().CurEntityVersion;
}

// The getters for the settings read the view while there is one and fall back to the property
// otherwise, for instance before Awake.
bool QVUiScrollRectComponent::GetHorizontal() const {
    return Engine() ? Engine()->horizontal : Horizontal();
}
bool QVUiScrollRectComponent::GetVertical() const {
    return Engine() ? Engine()->vertical : Vertical();
}
ScrollMovement QVUiScrollRectComponent::GetMovementType() const {
    return Engine() ? static_cast<ScrollMovement>(Engine()->movementType) : MovementType();
}
float QVUiScrollRectComponent::GetElasticity() const {
    return Engine() ? Engine()->elasticity : Elasticity();
}
bool QVUiScrollRectComponent::GetInertia() const {
    return Engine() ? Engine()->inertia : Inertia();
}
float QVUiScrollRectComponent::GetDecelerationRate() const {
    return Engine() ? Engine()->decelerationRate : DecelerationRate();
}
float QVUiScrollRectComponent::GetScrollSensitivity() const {
    return Engine() ? Engine()->scrollSensitivity : ScrollSensitivity();
}
// The property without a direction in its name belongs to the horizontal scrollbar;
// VerticalscrollbarVisibility is its partner.
ScrollbarVisibility QVUiScrollRectComponent::GetScrollbarVisibility() const {
    return Engine() ? static_cast<ScrollbarVisibility>(Engine()->HorizontalScrollbarVisibility())
                    : scrollbarVisibility();
}
ScrollbarVisibility QVUiScrollRectComponent::GetVerticalscrollbarVisibility() const {
    return Engine() ? static_cast<ScrollbarVisibility>(Engine()->VerticalScrollbarVisibility())
                    : VerticalscrollbarVisibility();
}
// With a view this reports true after OnSettings even if the stored Enable is false, because that
// step enables the view regardless.
bool QVUiScrollRectComponent::GetEnable() const {
    return Engine() ? Engine()->IsEnabled() : Enable();
}

// The view is asked only if it has a vertical scrollbar, the same condition under which
// OnNormalizedPosition writes to it. Without one, a position set to 0.25 is kept aside and read
// back as 0.25.
float QVUiScrollRectComponent::GetVerticalNormalizedPosition() const {
    ui::ScrollView* view = Engine();
    return view && view->VerticalScrollbar() ? view->VerticalNormalizedPosition() : verticalPosition_;
}

float QVUiScrollRectComponent::GetHorizontalNormalizedPosition() const {
    ui::ScrollView* view = Engine();
    return view && view->HorizontalScrollbar() ? view->HorizontalNormalizedPosition() : horizontalPosition_;
}

// The position is stored before anything is tried, so it is not lost if the view is not ready;
// Awake applies it later. It is not clamped here.
void QVUiScrollRectComponent::SetVerticalNormalizedPosition(float position) {
    verticalPosition_ = position;
    if (Executable()) OnNormalizedPosition(1);
}

void QVUiScrollRectComponent::SetHorizontalNormalizedPosition(float position) {
    horizontalPosition_ = position;
    if (Executable()) OnNormalizedPosition(0);
}

// Axis 0 is horizontal and 1 is vertical. Without a view, its content or the scrollbar of that
// axis the call does nothing, and the position waits in its member.
void QVUiScrollRectComponent::OnNormalizedPosition(int axis) {
    ui::ScrollView* view = Engine();
    if (!view || !view->Content()) return;
    if (!(axis == 0 ? view->HorizontalScrollbar() : view->VerticalScrollbar())) return;
    // A normalized position is a share of the distance the content can scroll, so the content's
    // size must be current first. In a viewport 100 high, 0.5 means 100 for content 300 high, but
    // 50 if the size still stood at 200.
    ui::LayoutRebuilder::ForceRebuild(*view->Content());
    view->SetNormalizedPosition(axis == 0 ? horizontalPosition_ : verticalPosition_, axis);
}

// Writes all the settings whichever one changed, so a value put on the view directly is replaced
// by the stored one at the next change.
void QVUiScrollRectComponent::OnSettings() {
    ui::ScrollView* view = Engine();
    if (!view) return;
    view->horizontal = Horizontal();
    view->vertical = Vertical();
    view->movementType = static_cast<int>(MovementType());
    view->elasticity = Elasticity();
    view->inertia = Inertia();
    view->decelerationRate = DecelerationRate();
    view->scrollSensitivity = ScrollSensitivity();
    view->SetHorizontalScrollbarVisibility(static_cast<int>(scrollbarVisibility()));
    view->SetVerticalScrollbarVisibility(static_cast<int>(VerticalscrollbarVisibility()));
    // Stored maps keep Enable false and scroll all the same.
    view->SetEnabled(true);
}

// A link of 0, or of none as scripts write it, lets go of what the view drove before; a GUID that names nothing usable
// yet changes nothing, so that the object can link itself when it wakes.
void QVUiScrollRectComponent::OnViewport() {
    ui::ScrollView* view = Engine();
    if (!view) return;
    if (!GuidHelper::IsGuidValid(ViewportID())) return view->SetViewport(nullptr);
    if (Node* node = NodeOf(Entity().Resolve(ViewportID()))) {
        if (auto* rect = ui::RectTransform::Of(*node)) view->SetViewport(rect);
    }
}

// Attaches the content and nothing more; Awake applies the scroll positions separately, after all
// four links.
void QVUiScrollRectComponent::OnContent() {
    ui::ScrollView* view = Engine();
    if (!view) return;
    if (!GuidHelper::IsGuidValid(ContentID())) return view->SetContent(nullptr);
    if (Node* node = NodeOf(Entity().Resolve(ContentID()))) {
        if (auto* rect = ui::RectTransform::Of(*node)) view->SetContent(rect);
    }
}

// A scrollbar link needs a ui::Scrollbar on the target's node, where the viewport and content
// links need a RectTransform.
void QVUiScrollRectComponent::OnVerticalScrollbar() {
    ui::ScrollView* view = Engine();
    if (!view) return;
    if (!GuidHelper::IsGuidValid(VerticalScrollbarID())) return view->SetVerticalScrollbar(nullptr);
    if (Node* node = NodeOf(Entity().Resolve(VerticalScrollbarID()))) {
        if (auto* bar = node->GetComponent<ui::Scrollbar>()) view->SetVerticalScrollbar(bar);
    }
}

void QVUiScrollRectComponent::OnHorizontalScrollbar() {
    ui::ScrollView* view = Engine();
    if (!view) return;
    if (!GuidHelper::IsGuidValid(HorizontalScrollbarID())) return view->SetHorizontalScrollbar(nullptr);
    if (Node* node = NodeOf(Entity().Resolve(HorizontalScrollbarID()))) {
        if (auto* bar = node->GetComponent<ui::Scrollbar>()) view->SetHorizontalScrollbar(bar);
    }
}

// Waking again finds the same view instead of adding a second. Without a node the link is cleared,
// and the steps that follow in Awake return early.
void QVUiScrollRectComponent::CheckComponent() {
    Node* node = NodeOf(&Entity());
    view_ = node ? &node->GetOrAddComponent<ui::ScrollView>() : nullptr;
}

void QVUiScrollRectComponent::SetAddListener() {
    ui::ScrollView* view = Engine();
    if (!view) return;
    // Clears earlier listeners first, so that an entity that wakes twice does not report each
    // scroll twice. This drops whatever else was connected to the signal too.
    view->onValueChanged.DisconnectAll();
    // By value, since the engine's view may outlive the entity by a frame.
    view->onValueChanged
        .Connect([owner = Entity().owner, guid = Entity().GetGuid()](Vector2 position) {
            LuaCmdService::ProcessLuaEvent(owner, LuaCmdService::ConcatGuid, kScrollRectScrolled, guid, position);
        })
        .Detach();
}

void QVUiScrollRectComponent::Awake() {
    CheckComponent();
    OnSettings();
    OnViewport();
    OnVerticalScrollbar();
    OnHorizontalScrollbar();
    OnContent();
    // Both positions have to come after the scrollbars and the content, since OnNormalizedPosition
    // gives up if either is absent.
    OnNormalizedPosition(1);
    OnNormalizedPosition(0);
    // Connected last, so on a first wake no listener of this component exists while the steps
    // above change the view.
    SetAddListener();
}

// Cuts the listener only; the view and its links are left as they are.
void QVUiScrollRectComponent::OnRemove() {
    if (ui::ScrollView* view = Engine()) view->onValueChanged.DisconnectAll();
}

// Turns a link to the departing descendant into 0 and remembers its GUID for DescendantAdded. If
// ContentID is 42 and entity 42 leaves, OldContentID becomes 42 and ContentID 0. Each link is
// tested by itself, so one descendant may clear several.
void QVUiScrollRectComponent::DescendantRemoved(const QVEntity& descendant) {
    const int32_t guid = descendant.GetGuid();
    const auto forget = [&](Property<int32_t>& link, int32_t& old) {
        // A link of 0 points at nothing and must not be taken for a match, or it would overwrite
        // the GUID remembered earlier.
        if (link() != 0 && link() == guid) {
            old = guid;
            link.Set(0);
        }
    };
    forget(ViewportID, OldViewportID);
    forget(VerticalScrollbarID, OldVerticalScrollbarID);
    forget(HorizontalScrollbarID, OldHorizontalScrollbarID);
    forget(ContentID, OldContentID);
}

// Undoes DescendantRemoved when the same GUID comes back: with 42 remembered, the arrival of
// entity 42 sets the link to 42 again, while other arrivals change nothing.
void QVUiScrollRectComponent::DescendantAdded(const QVEntity& descendant) {
    const int32_t guid = descendant.GetGuid();
    const auto restore = [&](Property<int32_t>& link, int32_t& old) {
        // Here -1 means that nothing is remembered. Going back to it after the restore makes each
        // removal good for one restore.
        if (old != -1 && old == guid) {
            link.Set(guid);
            old = -1;
        }
    };
    restore(ViewportID, OldViewportID);
    restore(VerticalScrollbarID, OldVerticalScrollbarID);
    restore(HorizontalScrollbarID, OldHorizontalScrollbarID);
    restore(ContentID, OldContentID);
}

void QVUiScrollRect::Awake() {
    QVBaseUi::Awake();
    UiImage.Awake();
    // The view is set up before the search for a dropdown below, so that a dropdown binding this
    // list meets a finished one.
    UiScrollRect.Awake();
    // A dropdown whose list this is woke before it, and binds it now.
    const int32_t guid = GetGuid();
    // The search accepts only an ancestor that is a QVUiDropdown with this GUID as its template.
    // That is what makes the static_cast valid; if there is no such ancestor, the null stays null.
    auto* dropdown = static_cast<QVUiDropdown*>(GetCurAncestry([&](QVEntity& ancestor) {
        const auto* above = ancestor.As<QVUiDropdown>();
        return above && above->UiDropdown.Template() == guid;
    }));
    // The dropdown already holds this GUID, so the assignment is made for the binding it sets off
    // and not for the value.
    if (dropdown) dropdown->UiDropdown.Template.Set(guid);
}

void QVUiScrollRect::OnRemove() {
    QVBaseUi::OnRemove();
    UiScrollRect.OnRemove();
}

// The links are compared with the descendant and not with the entity that was moved, so a linked
// object is also recognised when it leaves as part of a larger branch.
void QVUiScrollRect::DoDescendantRemoved(QVEntity& moved, QVEntity& descendant) {
    QVBaseUi::DoDescendantRemoved(moved, descendant);
    UiScrollRect.DescendantRemoved(descendant);
}

void QVUiScrollRect::DoDescendantAdded(QVEntity& moved, QVEntity& descendant) {
    QVBaseUi::DoDescendantAdded(moved, descendant);
    UiScrollRect.DescendantAdded(descendant);
}

}  // namespace qv
