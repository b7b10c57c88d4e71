#include "engine/ui/rect_transform.h"

#include "engine/scene/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"

namespace qv::ui {

std::vector<Handle<RectTransform>>& RectTransform::PendingPlacements() {
    static auto* pending = new std::vector<Handle<RectTransform>>;
    return *pending;
}

void RectTransform::PlacePending() {
    std::vector<Handle<RectTransform>> pending = std::move(PendingPlacements());
    PendingPlacements().clear();
    for (const Handle<RectTransform>& rect : pending) {
        if (rect) {
            rect->Place();
        }
    }
}

RectTransform* RectTransform::Of(const Node& node) {
    return node.GetComponent<RectTransform>();
}

void RectTransform::OnCreate() {
    WatchNode(NodeChange::Moved | NodeChange::Reparented | NodeChange::Children);
    Place();
}

// A child that comes or goes changes the layout of a group that places it.
void RectTransform::OnEnable() {
    if (const Node* parent = GetNode().Parent(); parent && RectTransform::Of(*parent)) {
        LayoutRebuilder::MarkForRebuild(*RectTransform::Of(*parent));
    }
}

void RectTransform::OnDisable() {
    OnEnable();
}

void RectTransform::OnNodeChanged(NodeChange changes, Node& origin) {
    if (HasAny(changes, NodeChange::Reparented)) {
        canvasKnown_ = false;
        parentRect_.Reset();
        rectKnown_ = false;
    } else if (&origin != &GetNode()) {
        // A canvas holds its elements in its own space, so what moves them is an element that moved, and it has told
        // the canvas itself.
        return;
    }
    if (placing_) {
        return;
    }
    if (&origin == &GetNode() && HasAny(changes, NodeChange::Moved)) {
        // Someone moved the node itself, or gave it another parent: its anchored position follows, so that both stay
        // one state.
        const Vector3 local = GetNode().LocalPosition();
        anchoredPosition_ = Vector2(local.x, local.y) - AnchorReference(ParentRect());
    }
    if (HasAny(changes, NodeChange::Reparented) && &origin == &GetNode()) {
        // Its size may differ under the new parent; the tree may not change here, so the next layout pass sees to it.
        lastSize_ = {-1, -1};
        PendingPlacements().emplace_back(this);
    }
    // The picture of a canvas lies in the canvas's own space: the canvas itself moving or turning changes none of it,
    // which keeps a world canvas that follows something (a name plate) from being built again every frame.
    if (ownCanvas_ && &origin == &GetNode() && !HasAny(changes, NodeChange::Reparented | NodeChange::Children)) {
        return;
    }
    // Reordered or moved elements draw differently; the canvas rebuilds at its next layout pass.
    MarkCanvasDirty();
}

void RectTransform::CloneOnto(Node& copy) const {
    RectTransform& clone = copy.GetOrAddComponent<RectTransform>();
    clone.anchorMin_ = anchorMin_;
    clone.anchorMax_ = anchorMax_;
    clone.pivot_ = pivot_;
    clone.anchoredPosition_ = anchoredPosition_;
    clone.sizeDelta_ = sizeDelta_;
    clone.Changed(true);
}

Rect RectTransform::ParentRect() const {
    const RectTransform* rect = parentRect_.Get();
    if (!rect) {
        const Node* parent = GetNode().Parent();
        rect = parent ? Of(*parent) : nullptr;
        parentRect_ = rect;
    }
    return rect ? rect->GetRect() : Rect{};
}

Vector2 RectTransform::AnchorReference(const Rect& parent) const {
    const Vector2 anchor = anchorMin_ + Vector2::Scale(anchorMax_ - anchorMin_, pivot_);
    return parent.Min() + Vector2::Scale(parent.Size(), anchor);
}

Rect RectTransform::GetRect() const {
    if (!rectKnown_) {
        const Rect parent = ParentRect();
        const Vector2 size = Vector2::Scale(parent.Size(), anchorMax_ - anchorMin_) + sizeDelta_;
        rect_ = {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
        rectKnown_ = true;
    }
    return rect_;
}

void RectTransform::SetAnchorMin(Vector2 anchor) {
    anchorMin_ = anchor;
    Changed(true);
}

void RectTransform::SetAnchorMax(Vector2 anchor) {
    anchorMax_ = anchor;
    Changed(true);
}

void RectTransform::SetPivot(Vector2 pivot) {
    pivot_ = pivot;
    Changed(true);
}

void RectTransform::SetAnchoredPosition(Vector2 position) {
    anchoredPosition_ = position;
    Changed(false);
}

Vector3 RectTransform::AnchoredPosition3D() const {
    return {anchoredPosition_.x, anchoredPosition_.y, GetNode().LocalPosition().z};
}

void RectTransform::SetAnchoredPosition3D(Vector3 position) {
    anchoredPosition_ = {position.x, position.y};
    const Vector3 local = GetNode().LocalPosition();
    placing_ = true;
    GetNode().SetLocalPosition({local.x, local.y, position.z});
    placing_ = false;
    Changed(false);
}

void RectTransform::SetSizeDelta(Vector2 size) {
    sizeDelta_ = size;
    Changed(true);
}

void RectTransform::SetOffsetMin(Vector2 offset) {
    const Vector2 change = offset - OffsetMin();
    sizeDelta_ -= change;
    anchoredPosition_ += Vector2::Scale(change, Vector2::One() - pivot_);
    Changed(true);
}

void RectTransform::SetOffsetMax(Vector2 offset) {
    const Vector2 change = offset - OffsetMax();
    sizeDelta_ += change;
    anchoredPosition_ += Vector2::Scale(change, pivot_);
    Changed(true);
}

Vector3 RectTransform::LocalPosition() const {
    return GetNode().LocalPosition();
}

void RectTransform::SetLocalPosition(Vector3 position) {
    // The node's own change report derives the anchored position.
    GetNode().SetLocalPosition(position);
}

Vector3 RectTransform::Position() const {
    return GetNode().Position();
}

void RectTransform::SetPosition(Vector3 position) {
    GetNode().SetPosition(position);
}

std::array<Vector3, 4> RectTransform::WorldCorners() const {
    const Rect rect = GetRect();
    const Node& node = GetNode();
    return {node.TransformPoint({rect.x, rect.y, 0}), node.TransformPoint({rect.x, rect.Max().y, 0}),
            node.TransformPoint({rect.Max().x, rect.Max().y, 0}), node.TransformPoint({rect.Max().x, rect.y, 0})};
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    const Rect parent = ParentRect();
    const float span = parent.Size()[axis] * (anchorMax_[axis] - anchorMin_[axis]);
    sizeDelta_[axis] = size - span;
    Changed(true);
}

void RectTransform::SetAlongAxis(int axis, float anchor, float anchoredPosition, float size) {
    if (anchorMin_[axis] == anchor && anchorMax_[axis] == anchor && anchoredPosition_[axis] == anchoredPosition &&
        sizeDelta_[axis] == size) {
        return;
    }
    anchorMin_[axis] = anchor;
    anchorMax_[axis] = anchor;
    anchoredPosition_[axis] = anchoredPosition;
    sizeDelta_[axis] = size;
    Changed(true);
}

void RectTransform::Changed(bool sizeChanged) {
    if (sizeChanged) {
        lastSize_ = {-1, -1};
    }
    Place();
}

void RectTransform::Place() {
    // Every change of the own values or of the parent's size comes through here.
    rectKnown_ = false;
    Node& node = GetNode();
    const Vector2 reference = AnchorReference(ParentRect());
    const Vector3 local = node.LocalPosition();
    const Vector3 placed{reference.x + anchoredPosition_.x, reference.y + anchoredPosition_.y, local.z};
    if (placed != local) {
        placing_ = true;
        node.SetLocalPosition(placed);
        placing_ = false;
    }
    MarkCanvasDirty();
    const Vector2 size = Size();
    if (size == lastSize_) {
        return;
    }
    lastSize_ = size;
    ++revision_;
    // Its own layout, or the one around it, must hear of a new size.
    LayoutRebuilder::MarkForRebuild(*this);
    for (Node* child : node.Children()) {
        // A child whose size stays the same keeps its own children where they are.
        if (RectTransform* rect = Of(*child)) {
            rect->Place();
        }
    }
}

Canvas* RectTransform::FindCanvas() const {
    if (!canvasKnown_) {
        canvas_ = nullptr;
        for (const Node* node = &GetNode(); node && !canvas_; node = node->Parent()) {
            const RectTransform* rect = node == &GetNode() ? this : Of(*node);
            canvas_ = rect ? rect->ownCanvas_ : node->GetComponent<Canvas>();
        }
        canvasKnown_ = true;
    }
    return canvas_;
}

void RectTransform::MarkCanvasDirty() const {
    if (Canvas* canvas = FindCanvas()) {
        canvas->MarkDirty();
    }
}

}  // namespace qv::ui
