/*
 * Makes a parent widget clip its content by keeping an enabled engine mask on the parent's node.
 * Waking links the mask that the parent graphic already keeps, or adds and registers one, and then
 * applies the stored flag. Moving away or being removed disables the mask without destroying it,
 * so the graphic can hand the same one out again.
 */
#include "ui/containers/ui_mask.h"

#include "core/object_model/schema.h"
#include "core/scene_format/legacy/ui_layout_records.h"
#include "engine/scene/node.h"
#include "engine/ui/clip.h"
#include "ui/widgets/base_ui.h"

namespace qv {

QVUiMaskComponent::QVUiMaskComponent(QVEntity& entity) : QVComponent(entity, SchemaOf<QVUiMaskComponent>()) {}

void QVUiMaskComponent::Describe(Schema<QVUiMaskComponent>& s) {
    using Self = QVUiMaskComponent;
    s.Component("UiMask", UiMaskComponentIndex);
    s.Field("ShowMaskGraphic", Key{0}, &Self::ShowMaskGraphic)
        .Apply(&Self::OnShowMaskGraphic)
        .Getter(&Self::GetShowMaskGraphic)
        .Legacy(&legacy::UiMaskComponent::ShowMaskGraphic);
}

bool QVUiMaskComponent::GetShowMaskGraphic() const {
    const ui::Mask* mask = mask_.Get();
    return mask ? mask->ShowMaskGraphic() : ShowMaskGraphic();
}

void QVUiMaskComponent::AddOrEnableComponent() {
    QVEntity* parent = Entity().GetParent();
    auto* graphic = parent ? parent->As<QVUiGraphic>() : nullptr;
    Node* node = graphic ? graphic->GetGameObject() : nullptr;
    if (!node) return;
    // A kept mask may have been disabled by an earlier mask object's OnRemove, hence the check
    // that switches it on again.
    if (ui::Mask* kept = graphic->GetUiMask()) {
        mask_ = kept;
        if (!kept->IsEnabled()) kept->SetEnabled(true);
        return;
    }
    ui::Mask& mask = node->AddComponent<ui::Mask>();
    mask_ = &mask;
    graphic->AddUiMask(mask);
}

void QVUiMaskComponent::OnShowMaskGraphic() {
    if (ui::Mask* mask = mask_.Get()) mask->SetShowMaskGraphic(ShowMaskGraphic());
}

void QVUiMaskComponent::OnRemove(QVEntity& former) {
    const auto* placed = former.As<QVSceneInfo>();
    ui::Mask* mask = mask_.Get();
    // The former parent must still have its node, and the mask handle must still resolve;
    // otherwise nothing is left to disable.
    if (placed && placed->GetGameObject() && mask && mask->IsEnabled()) mask->SetEnabled(false);
}

void QVUiMask::Awake() {
    QVBaseUiLayout::Awake();
    // Linking comes first, because OnShowMaskGraphic does nothing while mask_ is empty.
    UiMask.AddOrEnableComponent();
    UiMask.OnShowMaskGraphic();
}

void QVUiMask::Asleep() {
    if (QVEntity* former = GetOldParent(); !IsDestroyed() && former && former->As<QVSceneInfo>()) {
        UiMask.OnRemove(*former);
    }
    QVBaseUiLayout::Asleep();
}

void QVUiMask::OnRemove() {
    QVBaseUiLayout::OnRemove();
    if (QVEntity* parent = GetParent(); parent && parent->As<QVSceneInfo>()) UiMask.OnRemove(*parent);
}

}  // namespace qv
