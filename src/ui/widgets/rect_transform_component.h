#pragma once

#include "core/object_model/component.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector2.h"
#include "engine/scene/handle.h"

namespace qv {

class Node;

namespace ui {
class RectTransform;
}

/// Where a widget lies within its parent. Lengths are in pixels; anchors and the pivot are fractions of a rectangle.
///
/// While the widget is awake the component is linked to the rect transform of its node: every write is applied there,
/// and reads, saving and cloning take the node's live values. Asleep, it works on the stored values alone.
class QVUiRectTransformComponent : public QVComponent {
public:
    explicit QVUiRectTransformComponent(QVEntity& entity);
    static void Describe(Schema<QVUiRectTransformComponent>& s);

    Property<Vector2> AnchoredPosition{this};
    /// Ignores what is written.
    Property<Vector3> AnchoredPosition3D{this};
    Property<Vector2> AnchorMin{this, {0.5f, 0.5f}};
    Property<Vector2> AnchorMax{this, {0.5f, 0.5f}};
    /// Follows the anchors: the one less the other.
    Property<Vector2> RelativeSize{this};
    Property<Vector2> Pivot{this, {0.5f, 0.5f}};
    Property<Vector2> OffsetMin{this, {-80, -15}};
    Property<Vector2> OffsetMax{this, {80, 15}};
    Property<Vector2> SizeDelta{this, {160, 30}};

    Property<Vector3> LocalPosition{this};
    Property<Vector3> LocalEulerAngles{this};
    Property<Vector3> LocalScale{this, Vector3::One()};
    Property<Vector3> Position{this};
    Property<Quaternion> Rotation{this};

    Property<bool> IsVisible{this, true};
    /// Among siblings, the lowest is drawn first.
    Property<int32_t> ZIndex{this};

    /// Links the component to its widget's node, giving the node a rect transform, and applies every stored value.
    void Init();
    /// Forgets the node.
    void Asleep();
    /// Shows the node only while it is visible and its world is the one on view.
    void OnQVEntitySceneChanged();
    /// Writes what the node shows through the component's own setters, so that it is stored and marked where it
    /// differs.
    void SetValue();
    /// Stores the node's anchors as they are, without the test of a layout above, and marks them.
    void SyncFromAnchor();
    /// Before the widget sleeps: stores what the node shows as it is, without marks and without applying, so that it
    /// wakes where it was; nothing while co-editing notes no changes. The one way the stored 3D anchored position
    /// changes.
    void Set_Value();
    /// A layout above has gone: the anchors and the anchored position that it left become the widget's own, through
    /// the setters.
    void SetRemoveLayOutChildComponentData();
    /// Gives the node the stored size, which waking leaves to sliders and scrollbars.
    void ApplyStoredSize() { ApplySizeDelta(); }
    /// The linked rect transform, or null.
    ui::RectTransform* Linked() const { return rect_.Get(); }

    // The live values while linked, else the stored ones.

    Vector2 GetAnchoredPosition() const;
    Vector3 GetAnchoredPosition3D() const;
    Vector2 GetAnchorMin() const;
    Vector2 GetAnchorMax() const;
    Vector2 GetPivot() const;
    Vector2 GetOffsetMin() const;
    Vector2 GetOffsetMax() const;
    Vector2 GetSizeDelta() const;
    Vector3 GetLocalPosition() const;
    Vector3 GetLocalScale() const;
    Vector3 GetPosition() const;
    Quaternion GetRotation() const;

    /// Shown again: each widget of the subtree from `entity` down, itself first, puts its normal state colour back.
    static void ReVisibleComponentColorNormal(QVEntity& entity);

    /// Draws the widget's siblings in the order of their ZIndex, lowest first. Equal ones keep the order in which the
    /// stored maps have always shown them.
    void SortSiblings() const;

private:
    /// In the workspace, switches the parent's node off and on, so that what hangs on it settles its widgets anew.
    void ReActiveParent() const;
    Node* OwnNode() const;
    void SetAnchor(Property<Vector2>& anchor, Vector2 value);
    /// Whether a layout of the parent places this widget, so that the anchors are its to set.
    bool CheckLayoutGroupComponent() const;

    void ApplyAnchoredPosition();
    void ApplyAnchorMin();
    void ApplyAnchorMax();
    void ApplyLocalScale();
    void ApplyOffsetMax();
    void ApplyOffsetMin();
    void ApplyPivot();
    void ApplyPosition();
    void ApplySizeDelta();
    void ApplyRotation();
    void ApplyIsVisible();
    void ApplyLocalEulerAngles();
    void ApplyZIndex();

    Handle<ui::RectTransform> rect_;
};

}  // namespace qv
