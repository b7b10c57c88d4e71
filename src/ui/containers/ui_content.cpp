/*
 * Keeps an engine size fitter on the parent widget's node and feeds it one fit mode per axis.
 * Waking takes the fitter that the parent graphic already keeps, or adds one and registers it
 * there, then pushes both stored modes into it. While the fitter's handle resolves, the getters
 * answer from it, and a property write goes to it and forces a layout rebuild; without it, a write
 * changes just the stored value. Leaving a parent by a move or a removal destroys that parent's
 * fitter through its graphic.
 */
#include "ui/containers/ui_content.h"

#include "core/object_model/schema.h"
#include "core/scene_format/legacy/ui_layout_records.h"
#include "engine/scene/node.h"
#include "engine/ui/layout.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/rect_transform.h"
#include "ui/widgets/base_ui.h"

namespace qv {

QVUiContentComponent::QVUiContentComponent(QVEntity& entity) : QVComponent(entity, SchemaOf<QVUiContentComponent>()) {}

void QVUiContentComponent::Describe(Schema<QVUiContentComponent>& s) {
    using Self = QVUiContentComponent;
    using Old = legacy::UiContentComponent;
    s.Component("UiContent", UiContentComponentIndex);
    s.Field("HorizontalFit", Key{0}, &Self::HorizontalFit)
        .Always()
        .Apply([](Self& self) { self.OnHorizontalFit(true); })
        .Getter(&Self::GetHorizontalFit)
        .Legacy(&Old::HorizontalFit);
    s.Field("VerticalFit", Key{1}, &Self::VerticalFit)
        .Always()
        .Apply([](Self& self) { self.OnVerticalFit(true); })
        .Getter(&Self::GetVerticalFit)
        .Legacy(&Old::VerticalFit);
}

ContentFitMode QVUiContentComponent::GetHorizontalFit() const {
    return Linked() ? static_cast<ContentFitMode>(Linked()->HorizontalFit()) : HorizontalFit();
}

ContentFitMode QVUiContentComponent::GetVerticalFit() const {
    return Linked() ? static_cast<ContentFitMode>(Linked()->VerticalFit()) : VerticalFit();
}

// On the parent's own node, also for a world interface: it is the parent that takes the size.
void QVUiContentComponent::AddOrEnableComponent() {
    QVEntity* parent = Entity().GetParent();
    auto* graphic = parent ? parent->As<QVUiGraphic>() : nullptr;
    Node* node = graphic ? graphic->GetGameObject() : nullptr;
    if (!node) return;
    // GetSizeFitter does not return a fitter that is waiting to be destroyed. A content object
    // removed and replaced within one frame therefore gets a fresh fitter instead of enabling one
    // that is about to vanish.
    if (ui::ContentSizeFitter* kept = graphic->GetSizeFitter()) {
        fitter_ = kept;
        if (!kept->IsEnabled()) kept->SetEnabled(true);
        return;
    }
    auto& added = node->AddComponent<ui::ContentSizeFitter>();
    fitter_ = &added;
    // Registered with the graphic so that a second content object under the same parent finds this
    // fitter and shares it.
    graphic->AddSizeFitter(added);
}

void QVUiContentComponent::Rebuild() const {
    ui::ContentSizeFitter* fitter = Linked();
    // A missing fitter and a node without a rect transform both end in a null rect, and then
    // nothing is rebuilt.
    if (ui::RectTransform* rect = fitter ? ui::RectTransform::Of(fitter->GetNode()) : nullptr) {
        ui::LayoutRebuilder::ForceRebuild(*rect);
    }
}

void QVUiContentComponent::OnHorizontalFit(bool rebuild) {
    ui::ContentSizeFitter* fitter = Linked();
    if (!fitter) return;
    fitter->SetHorizontalFit(static_cast<int>(HorizontalFit()));
    if (rebuild) Rebuild();
}

void QVUiContentComponent::OnVerticalFit(bool rebuild) {
    ui::ContentSizeFitter* fitter = Linked();
    if (!fitter) return;
    fitter->SetVerticalFit(static_cast<int>(VerticalFit()));
    if (rebuild) Rebuild();
}

void QVUiContentComponent::Awake() {
    AddOrEnableComponent();
    OnHorizontalFit(true);
    OnVerticalFit(false);
}

void QVUiContentComponent::OnRemove(QVEntity& parent) {
    auto* graphic = parent.As<QVUiGraphic>();
    if (!graphic || !graphic->GetGameObject()) return;
    graphic->RemoveSizeFitter();
    // RemoveSizeFitter has already disabled the fitter that the parent keeps; this covers a linked
    // one that the parent does not keep.
    if (ui::ContentSizeFitter* fitter = Linked(); fitter && fitter->IsEnabled()) fitter->SetEnabled(false);
}

void QVUiContent::Awake() {
    QVBaseUiLayout::Awake();
    UiContent.Awake();
}

void QVUiContent::Asleep() {
    // After a move the fitter still sits on the former parent, so that one is cleaned, not the new
    // one. A destroyed object is left to OnRemove, which works on the current parent.
    if (QVEntity* former = GetOldParent(); !IsDestroyed() && former && former->As<QVUiGraphic>()) {
        UiContent.OnRemove(*former);
    }
    QVBaseUiLayout::Asleep();
}

void QVUiContent::OnRemove() {
    if (QVEntity* parent = GetParent(); parent && parent->As<QVUiGraphic>()) UiContent.OnRemove(*parent);
    QVBaseUiLayout::OnRemove();
}

}  // namespace qv
