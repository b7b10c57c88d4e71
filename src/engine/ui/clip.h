#pragma once

#include "engine/math/rect.h"
#include "engine/scene/component.h"
#include "engine/ui/pointer_events.h"

namespace qv::ui {

class RectTransform;

/// Cuts what lies below its node to the node's rectangle: nothing of it is drawn outside, and pointer rays outside
/// reach none of it. Clips nest, each within the one above. Graphics wholly outside are left out of the picture
/// without being looked at further, so a long list behind a small window costs little more than what shows.
///
/// The cut is the bounding box of the rectangle on the canvas, so a turned clip cuts to that box.
class Clip : public Component, public RaycastFilter {
public:
    /// Whether the node's own graphics are drawn.
    virtual bool ShowsOwnGraphics() const { return true; }
    bool IsRaycastLocationValid(Vector2 screenPoint) const override;

protected:
    Clip() = default;
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void MarkCanvasDirty() const;
};

/// A clip that draws nothing itself.
class RectMask2D final : public Clip {
private:
    void CloneOnto(Node& copy) const override;
};

/// A clip whose node's own graphic stands for its shape, and may be hidden: a window that shows only what lies in it.
/// A hidden graphic still takes pointer rays.
class Mask final : public Clip {
public:
    bool ShowMaskGraphic() const { return showMaskGraphic_; }
    void SetShowMaskGraphic(bool show);

    bool ShowsOwnGraphics() const override { return showMaskGraphic_; }

private:
    void CloneOnto(Node& copy) const override;

    bool showMaskGraphic_ = true;
};

}  // namespace qv::ui
