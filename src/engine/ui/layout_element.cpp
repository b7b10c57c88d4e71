/*
 * Lets an element state its own layout sizes, or fit its rectangle to the sizes its sources
 * report. The setters store a value and mark the node's rectangle, so the effect shows when the
 * marked layout runs, not on return. The fitter's SetLayout then reads the sizes calculated for
 * that axis.
 */
#include "engine/ui/layout_element.h"

#include <algorithm>

#include "engine/scene/node.h"
#include "engine/ui/rect_transform.h"

namespace qv::ui {
namespace {

void MarkNode(Node& node) {
    // A node without a rectangle has no layout to tell, so the change is only stored.
    if (RectTransform* rect = RectTransform::Of(node)) LayoutRebuilder::MarkForRebuild(*rect);
}

}  // namespace

void LayoutElement::SetIgnoreLayout(bool ignore) {
    ignoreLayout_ = ignore;
    MarkDirty();
}

void LayoutElement::SetLayoutPriority(int priority) {
    priority_ = priority;
    MarkDirty();
}

void LayoutElement::Set(float& field, float value) {
    field = value;
    MarkDirty();
}

void LayoutElement::MarkDirty() {
    MarkNode(GetNode());
}

void LayoutElement::CloneOnto(Node& copy) const {
    auto& clone = copy.AddComponent<LayoutElement>();
    clone.ignoreLayout_ = ignoreLayout_;
    std::ranges::copy(min_, clone.min_);
    std::ranges::copy(preferred_, clone.preferred_);
    std::ranges::copy(flexible_, clone.flexible_);
    clone.priority_ = priority_;
}

void ContentSizeFitter::SetHorizontalFit(int mode) {
    fit_[0] = mode;
    MarkDirty();
}

void ContentSizeFitter::SetVerticalFit(int mode) {
    fit_[1] = mode;
    MarkDirty();
}

void ContentSizeFitter::SetLayout(int axis) {
    RectTransform& rect = GetNode().GetOrAddComponent<RectTransform>();
    float size = 0;
    switch (fit_[axis]) {
        case static_cast<int>(FitMode::MinSize): size = MinSize(rect, axis); break;
        case static_cast<int>(FitMode::PreferredSize): size = PreferredSize(rect, axis); break;
        // Any other mode leaves this axis as it is.
        default: return;
    }
    // Skipping an equal size avoids a needless resize when the layout has already settled.
    if (rect.Size()[axis] != size) rect.SetSizeWithCurrentAnchors(axis, size);
}

void ContentSizeFitter::MarkDirty() {
    MarkNode(GetNode());
}

void ContentSizeFitter::CloneOnto(Node& copy) const {
    // The fields are copied directly, past the setters, so copying them marks nothing here.
    auto& clone = copy.AddComponent<ContentSizeFitter>();
    std::ranges::copy(fit_, clone.fit_);
}

}  // namespace qv::ui
