#pragma once

#include "core/object_model/component.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector2.h"

namespace qv {

/// Where a widget lies within its parent. Lengths are in pixels; anchors and the pivot are fractions of a rectangle.
// TODO(ui/widgets): apply these to the widget's node while it is awake, and read them back from it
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

private:
    void OnAnchors() { RelativeSize.Set(AnchorMax() - AnchorMin()); }
};

}  // namespace qv
