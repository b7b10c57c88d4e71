#pragma once

#include "core/object_model/component.h"
#include "core/scene_format/enums/ui_enums.h"
#include "engine/math/vector2.h"
#include "engine/scene/handle.h"
#include "ui/containers/base_ui_layout.h"

namespace qv {

namespace ui {
class GridLayoutGroup;
}

/// The settings of a grid of equal cells over the parent widget's children. The enumerations are passed on as they
/// arrive; a count of 0 keeps one column or row.
class QVUiGridLayoutsComponent : public QVComponent {
public:
    explicit QVUiGridLayoutsComponent(QVEntity& entity);
    static void Describe(Schema<QVUiGridLayoutsComponent>& s);

    Property<int32_t> Left{this};
    Property<int32_t> Right{this};
    Property<int32_t> Top{this};
    Property<int32_t> Bottom{this};
    Property<Vector2> CellSize{this, {100, 100}};
    Property<Vector2> Spacing{this};
    Property<GridCorner> StartCorner{this};
    Property<GridAxis> StartAxis{this};
    Property<BoxAlignment> ChildAlignment{this};
    Property<GridConstraint> Constraint{this};
    Property<int32_t> ConstraintCount{this};

    int32_t GetLeft() const;
    int32_t GetRight() const;
    int32_t GetTop() const;
    int32_t GetBottom() const;
    Vector2 GetCellSize() const;
    Vector2 GetSpacing() const;
    GridCorner GetStartCorner() const;
    GridAxis GetStartAxis() const;
    BoxAlignment GetChildAlignment() const;
    GridConstraint GetConstraint() const;
    int32_t GetConstraintCount() const;

    /// Finds the parent's grid, or adds one unless a row or column of the parent is live; then applies everything
    /// and lays the parent out at once.
    void Awake();
    void OnRemove();
    void OnRemoveFrom(QVEntity& former);

private:
    ui::GridLayoutGroup* Linked() const { return group_.Get(); }
    void AddOrEnableComponent();
    // One apply step for each setting, which hands the group that setting alone: two grids on one parent share the
    // group, and a change to one of them leaves what the other set.
    void OnPadding();
    void OnCellSize();
    void OnSpacing();
    void OnStartCorner();
    void OnStartAxis();
    void OnChildAlignment();
    void OnConstraint();
    void OnConstraintCount();

    Handle<ui::GridLayoutGroup> group_;
};

/// Lays its parent widget's children out in a grid.
class QVUiGridLayouts : public QVBaseUiLayout {
public:
    static void Describe(ClassSchema& s) { s.Class("UiGridLayouts", QVUiGridLayoutsIndex); }
    QVUiGridLayoutsComponent UiGridLayouts{*this};

    void Awake() override;
    void Asleep() override;
    void OnRemove() override { UiGridLayouts.OnRemove(); }
};

}  // namespace qv
