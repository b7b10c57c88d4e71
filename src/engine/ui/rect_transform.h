#pragma once

#include <array>
#include <vector>

#include "engine/math/rect.h"
#include "engine/math/vector3.h"
#include "engine/scene/component.h"

namespace qv::ui {

class Canvas;
class CanvasGroup;
class Clip;
class Graphic;

/// The placement of an interface element inside its parent's rectangle. y is up, and all lengths are in the parent's
/// units (pixels on a screen canvas).
///
/// One state holds it: anchors, pivot, anchored position and size delta. The node's local and world positions and the
/// offsets are views of it, and setting any of them changes that state, so the last setter wins. A child's sibling
/// index is its drawing order: later siblings are drawn over earlier ones.
class RectTransform final : public Component {
public:
    /// The rect transform of a node, or null.
    static RectTransform* Of(const Node& node);

    /// Both anchors are fractions of the parent's rectangle, from its bottom left.
    Vector2 AnchorMin() const { return anchorMin_; }
    Vector2 AnchorMax() const { return anchorMax_; }
    void SetAnchorMin(Vector2 anchor);
    void SetAnchorMax(Vector2 anchor);
    /// The point of the own rectangle that the anchored position places, as fractions of its size.
    Vector2 Pivot() const { return pivot_; }
    /// Keeps the rectangle's corners where they are only in the sense of its anchored position: the pivot moves.
    void SetPivot(Vector2 pivot);
    /// Of the pivot, from the point that the anchors and the pivot choose in the parent's rectangle.
    Vector2 AnchoredPosition() const { return anchoredPosition_; }
    void SetAnchoredPosition(Vector2 position);
    /// With the node's local z.
    Vector3 AnchoredPosition3D() const;
    void SetAnchoredPosition3D(Vector3 position);
    /// How much larger the rectangle is than the span between its anchors.
    Vector2 SizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vector2 size);
    /// The corners of the rectangle relative to the lower and the upper anchor.
    Vector2 OffsetMin() const { return anchoredPosition_ - Vector2::Scale(sizeDelta_, pivot_); }
    Vector2 OffsetMax() const { return anchoredPosition_ + Vector2::Scale(sizeDelta_, Vector2::One() - pivot_); }
    void SetOffsetMin(Vector2 offset);
    void SetOffsetMax(Vector2 offset);

    /// The node's pose, kept in step with the anchored position.
    Vector3 LocalPosition() const;
    void SetLocalPosition(Vector3 position);
    Vector3 Position() const;
    void SetPosition(Vector3 position);

    /// The rectangle in the node's own space: its pivot is at the origin.
    Rect GetRect() const;
    Vector2 Size() const { return GetRect().Size(); }
    /// Bottom left, top left, top right, bottom right.
    std::array<Vector3, 4> WorldCorners() const;
    /// Sets the size along one axis (0 x, 1 y) without touching the anchors.
    void SetSizeWithCurrentAnchors(int axis, float size);
    /// Along one axis, both anchors at `anchor`, the anchored position and the size delta at once, as layouts place
    /// their children. Nothing happens when all three are as they were.
    void SetAlongAxis(int axis, float anchor, float anchoredPosition, float size);

    /// Grows with every change of the rectangle's size or pivot, so that graphics know when to rebuild.
    uint64_t Revision() const { return revision_; }

    /// Places the node again after its parent's rectangle changed, and its children after it.
    void Place();
    /// Places the elements that got another parent since the last call. The layout pass calls it.
    static void PlacePending();

    /// The canvas that draws this element: the nearest one on this node or above it.
    Canvas* FindCanvas() const;
    /// The graphics, canvas and group on this node, which register themselves here so that the layout pass finds
    /// them without searching the node.
    const std::vector<Graphic*>& Graphics() const { return graphics_; }
    Canvas* OwnCanvas() const { return ownCanvas_; }
    CanvasGroup* Group() const { return group_; }
    /// The mask or rectangular clip on this node, or null.
    Clip* GetClip() const { return clip_; }
    /// Tells the canvas that draws this element that the picture must be built again.
    void MarkCanvasDirty() const;

private:
    friend class Canvas;
    friend class CanvasGroup;
    friend class Clip;
    friend class Graphic;

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnNodeChanged(NodeChange changes, Node& origin) override;
    void CloneOnto(Node& copy) const override;

    static std::vector<Handle<RectTransform>>& PendingPlacements();
    /// The parent's rectangle in the parent's own space; empty at the origin without a rect transform above.
    Rect ParentRect() const;
    /// Where the anchored position counts from, in the parent's space.
    Vector2 AnchorReference(const Rect& parent) const;
    void Changed(bool sizeChanged);

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 anchoredPosition_;
    Vector2 sizeDelta_{100, 100};
    Vector2 lastSize_{-1, -1};
    uint64_t revision_ = 1;
    bool placing_ = false;
    std::vector<Graphic*> graphics_;
    Canvas* ownCanvas_ = nullptr;
    CanvasGroup* group_ = nullptr;
    Clip* clip_ = nullptr;
    /// The parent's rect transform, found again after a change of parent.
    mutable Handle<const RectTransform> parentRect_;
    /// Found again after a change of parent; null until then.
    mutable Canvas* canvas_ = nullptr;
    mutable bool canvasKnown_ = false;
    /// GetRect's answer until the next placing.
    mutable Rect rect_;
    mutable bool rectKnown_ = false;
};

}  // namespace qv::ui
