#pragma once

#include "engine/math/vector2.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/handle.h"
#include "engine/tasks/task.h"

namespace qv::ui {
class GridLayoutGroup;
class RectTransform;
}  // namespace qv::ui

namespace qv {

/// The shop's cart panel: it sizes itself to the items of its grid (at most four rows), slides up into view when it
/// is shown and down out of view when it is closed, hiding its parent at the end. The slides run on the fixed step.
class ShopCarScrollView final : public Behaviour {
public:
    /// At most this many rows are shown.
    static constexpr int kMaxRows = 4;

    ShopCarScrollView(ui::GridLayoutGroup* grid, Node* shownWhileOpen);

    Handle<ui::GridLayoutGroup> gridLayout;
    Handle<Node> mask;
    Vector2 _ResetSizeDelta, _cellSize, _spacing;
    int _constraintCount = 1;
    int _curItemCount = 0;
    int _curRowCount = 0;
    /// Seconds that a slide is planned to take.
    float _durationTime = 0;
    Vector2 realSize;
    Vector2 _canvasScreenSize, _realScreenSize;

    void OpenShopCar();
    void CloseShopCar();
    /// Counts the items, sizes the panel, puts it just below its resting place and opens it.
    void CalcShopCarHeight();
    /// Replaces any running slide by one to `target`.
    void RectMoveTo(ui::RectTransform& rect, Vector2 target, float duration, bool isOpen);

private:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    Task Move(Handle<ui::RectTransform> rect, Vector2 target, float duration, bool isOpen);

    RunningTask move_;
};

}  // namespace qv
