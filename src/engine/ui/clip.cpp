/*
 * Ties each clip to the RectTransform of its node, which holds a pointer back to it from creation
 * to destruction. Enabling, disabling or destroying a clip, or showing or hiding a mask's graphic,
 * marks the canvas dirty so that it takes up the change.
 */
#include "engine/ui/clip.h"

#include "engine/scene/node.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"

namespace qv::ui {

void Clip::OnCreate() {
    RectTransform& rect = GetNode().GetOrAddComponent<RectTransform>();
    rect.clip_ = this;
}

void Clip::OnEnable() {
    MarkCanvasDirty();
}

void Clip::OnDisable() {
    MarkCanvasDirty();
}

void Clip::OnDestroy() {
    // A later clip on the same node takes the pointer over, and an older one must not clear that.
    if (RectTransform* rect = RectTransform::Of(GetNode()); rect && rect->clip_ == this) rect->clip_ = nullptr;
    MarkCanvasDirty();
}

void Clip::MarkCanvasDirty() const {
    if (const RectTransform* rect = RectTransform::Of(GetNode())) rect->MarkCanvasDirty();
}

bool Clip::IsRaycastLocationValid(Vector2 screenPoint) const {
    const RectTransform* rect = RectTransform::Of(GetNode());
    const std::optional<Vector2> local = rect ? ScreenPointToLocal(GetNode(), screenPoint) : std::nullopt;
    return local && rect->GetRect().Contains(*local);
}

void RectMask2D::CloneOnto(Node& copy) const {
    copy.AddComponent<RectMask2D>();
}

void Mask::SetShowMaskGraphic(bool show) {
    showMaskGraphic_ = show;
    MarkCanvasDirty();
}

void Mask::CloneOnto(Node& copy) const {
    copy.AddComponent<Mask>().showMaskGraphic_ = showMaskGraphic_;
}

}  // namespace qv::ui
