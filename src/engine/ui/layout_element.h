#pragma once

#include "engine/scene/component.h"
#include "engine/ui/layout.h"

namespace qv::ui {

class RectTransform;

/// The sizes that an element asks of the group that places it, in place of what its graphics would say. A negative
/// size is unset; the highest priority among an element's sources wins.
class LayoutElement final : public Component, public LayoutSource {
public:
    bool IgnoreLayout() const override { return ignoreLayout_; }
    void SetIgnoreLayout(bool ignore);
    float MinWidth() const { return min_[0]; }
    float MinHeight() const { return min_[1]; }
    float PreferredWidth() const { return preferred_[0]; }
    float PreferredHeight() const { return preferred_[1]; }
    float FlexibleWidth() const { return flexible_[0]; }
    float FlexibleHeight() const { return flexible_[1]; }
    void SetMinWidth(float width) { Set(min_[0], width); }
    void SetMinHeight(float height) { Set(min_[1], height); }
    void SetPreferredWidth(float width) { Set(preferred_[0], width); }
    void SetPreferredHeight(float height) { Set(preferred_[1], height); }
    void SetFlexibleWidth(float width) { Set(flexible_[0], width); }
    void SetFlexibleHeight(float height) { Set(flexible_[1], height); }
    int LayoutPriority() const override { return priority_; }
    void SetLayoutPriority(int priority);

    float MinSize(int axis) const override { return min_[axis]; }
    float PreferredSize(int axis) const override { return preferred_[axis]; }
    float FlexibleSize(int axis) const override { return flexible_[axis]; }

private:
    void OnEnable() override { MarkDirty(); }
    void OnDisable() override { MarkDirty(); }
    void CloneOnto(Node& copy) const override;
    void Set(float& field, float value);
    void MarkDirty();

    bool ignoreLayout_ = false;
    float min_[2] = {-1, -1};
    float preferred_[2] = {-1, -1};
    float flexible_[2] = {-1, -1};
    int priority_ = 1;
};

/// Sizes its own rectangle to what its content asks for, along each axis on its own.
class ContentSizeFitter final : public Component, public LayoutController {
public:
    /// The numbers are the stored ones; any other leaves the axis alone.
    enum class FitMode : int { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };

    int HorizontalFit() const { return fit_[0]; }
    int VerticalFit() const { return fit_[1]; }
    void SetHorizontalFit(int mode);
    void SetVerticalFit(int mode);

    void SetLayout(int axis) override;

private:
    void OnEnable() override { MarkDirty(); }
    void OnDisable() override { MarkDirty(); }
    void CloneOnto(Node& copy) const override;
    void MarkDirty();

    int fit_[2] = {0, 0};
};

}  // namespace qv::ui
