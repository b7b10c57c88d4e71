#include "ui/containers/scroll_view_parts.h"

#include "ui/containers/scroll_rect.h"
#include "ui/widgets/scrollbar.h"

namespace qv {
namespace {

/// Scroll rects of maps before version 4 keep no links: their parts link themselves.
constexpr int32_t kLastUnlinkedVersion = 3;

/// The first scroll rect from `entity`'s parent up whose link holds `entity`, given the link again now that
/// `entity` has a node.
void Relink(QVEntity& entity, Property<int32_t> QVUiScrollRectComponent::*link) {
    const int32_t guid = entity.GetGuid();
    QVEntity* found = entity.GetCurAncestry([&](QVEntity& ancestor) {
        const auto* rect = ancestor.As<QVUiScrollRect>();
        return rect && (rect->UiScrollRect.*link)() == guid;
    });
    if (found) (found->As<QVUiScrollRect>()->UiScrollRect.*link).Set(guid);
}

bool LinksItsParts(const QVUiScrollRect& rect, Property<int32_t> QVUiScrollRectComponent::*link) {
    return rect.UiScrollRect.GetVersion() <= kLastUnlinkedVersion && (rect.UiScrollRect.*link)() == 0;
}

}  // namespace

void LinkScrollbarToScrollRect(QVUiScrollbar& scrollbar) {
    const int32_t guid = scrollbar.GetGuid();
    const DirectionSlider direction = scrollbar.UiScrollbar.Direction();
    const bool across = direction == DirectionSlider::LeftToRight || direction == DirectionSlider::RightToLeft;
    const bool along = direction == DirectionSlider::BottomToTop || direction == DirectionSlider::TopToBottom;
    if (auto* rect = scrollbar.GetParent() ? scrollbar.GetParent()->As<QVUiScrollRect>() : nullptr;
        rect && rect->UiScrollRect.GetVersion() <= kLastUnlinkedVersion) {
        QVUiScrollRectComponent& links = rect->UiScrollRect;
        if (links.HorizontalScrollbarID() == 0 && across) {
            links.HorizontalScrollbarID.Set(guid);
        } else if (links.VerticalScrollbarID() == 0 && along) {
            links.VerticalScrollbarID.Set(guid);
        }
    }
    // Now that it has its control, the scroll rect that names it takes it.
    QVEntity* found = scrollbar.GetCurAncestry([&](QVEntity& ancestor) {
        const auto* rect = ancestor.As<QVUiScrollRect>();
        return rect &&
               (rect->UiScrollRect.HorizontalScrollbarID() == guid || rect->UiScrollRect.VerticalScrollbarID() == guid);
    });
    if (!found) return;
    QVUiScrollRectComponent& links = found->As<QVUiScrollRect>()->UiScrollRect;
    (links.HorizontalScrollbarID() == guid ? links.HorizontalScrollbarID : links.VerticalScrollbarID).Set(guid);
}

void QVUiScrollRectViewPort::Awake() {
    QVBaseUi::Awake();
    UiImage.Awake();
    // Only the direct parent takes an unlinked view port.
    if (auto* rect = GetParent() ? GetParent()->As<QVUiScrollRect>() : nullptr;
        rect && LinksItsParts(*rect, &QVUiScrollRectComponent::ViewportID)) {
        rect->UiScrollRect.ViewportID.Set(GetGuid());
    }
    Relink(*this, &QVUiScrollRectComponent::ViewportID);
}

void QVUiScrollRectContent::Awake() {
    QVBaseUi::Awake();
    // The nearest scroll rect above that has no content yet takes it, however far up.
    QVEntity* found = GetCurAncestry([](QVEntity& ancestor) {
        const auto* rect = ancestor.As<QVUiScrollRect>();
        return rect && LinksItsParts(*rect, &QVUiScrollRectComponent::ContentID);
    });
    if (found) found->As<QVUiScrollRect>()->UiScrollRect.ContentID.Set(GetGuid());
    Relink(*this, &QVUiScrollRectComponent::ContentID);
}

}  // namespace qv
