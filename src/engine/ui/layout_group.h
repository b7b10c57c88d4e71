#pragma once

#include <vector>

#include "engine/math/vector2.h"
#include "engine/scene/component.h"
#include "engine/ui/layout.h"

namespace qv::ui {

class RectTransform;

/// The room kept free inside a group's rectangle, in its units.
struct Padding {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;

    int Horizontal() const { return left + right; }
    int Vertical() const { return top + bottom; }
    bool operator==(const Padding&) const = default;
};

/// Places the children of its node's rectangle, and tells the layout around it what room they need. Children that
/// are inactive or ignore layout are left where they are. A group anchors each child it places to its parent's top
/// left, so a child's anchors are the group's while it is enabled.
///
/// The alignment is one of the nine stored positions, rows from the top (0 upper left to 8 lower right); any other
/// number counts as upper left.
class LayoutGroup : public Component, public LayoutSource, public LayoutController {
public:
    const Padding& GetPadding() const { return padding_; }
    void SetPadding(const Padding& padding);
    int ChildAlignment() const { return childAlignment_; }
    void SetChildAlignment(int alignment);

    float MinSize(int axis) const override { return totalMin_[axis]; }
    float PreferredSize(int axis) const override { return totalPreferred_[axis]; }
    float FlexibleSize(int axis) const override { return totalFlexible_[axis]; }
    bool ControlsChildren() const override { return true; }

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnNodeChanged(NodeChange changes, Node& origin) override;

    /// Asks for the layout to run again before the next drawing.
    void MarkDirty();
    RectTransform& Rect() const;
    /// The children that it places, in sibling order.
    std::vector<RectTransform*> Children() const;
    void SetLayoutInput(float min, float preferred, float flexible, int axis);
    /// 0 puts content at the start of the axis (left, top), 1 at its end.
    float AlignmentOnAxis(int axis) const;
    /// Where content of that size starts along the axis, from the left or top, with the padding and the alignment.
    float StartOffset(int axis, float requiredWithoutPadding) const;
    /// Places a child from the left (x) or top (y) edge of this rectangle, with a size or keeping its own.
    static void SetChildAlongAxis(RectTransform& child, int axis, float position, float size);
    static void SetChildAlongAxis(RectTransform& child, int axis, float position);
    void CopyGroup(const LayoutGroup& original);

private:
    Padding padding_;
    int childAlignment_ = 0;
    Vector2 totalMin_;
    Vector2 totalPreferred_;
    Vector2 totalFlexible_;
};

/// A row or a column of children, with spacing between them. It can size its children along either axis from what
/// they ask for, and stretch them over the room that is left.
class LineLayoutGroup : public LayoutGroup {
public:
    float Spacing() const { return spacing_; }
    void SetSpacing(float spacing);
    bool ChildControlWidth() const { return controlSize_[0]; }
    bool ChildControlHeight() const { return controlSize_[1]; }
    void SetChildControlWidth(bool control);
    void SetChildControlHeight(bool control);
    bool ChildForceExpandWidth() const { return forceExpand_[0]; }
    bool ChildForceExpandHeight() const { return forceExpand_[1]; }
    void SetChildForceExpandWidth(bool expand);
    void SetChildForceExpandHeight(bool expand);

    void CalculateLayoutInput(int axis) override;
    void SetLayout(int axis) override;

protected:
    explicit LineLayoutGroup(bool vertical) : vertical_(vertical) {}
    void CopyLine(const LineLayoutGroup& original);

private:
    struct ChildSizes {
        float min;
        float preferred;
        float flexible;
    };
    ChildSizes SizesOf(const RectTransform& child, int axis) const;

    bool vertical_;
    float spacing_ = 0;
    bool controlSize_[2] = {true, true};
    bool forceExpand_[2] = {true, true};
};

/// Its children side by side, from the left.
class HorizontalLayoutGroup final : public LineLayoutGroup {
public:
    HorizontalLayoutGroup() : LineLayoutGroup(false) {}

private:
    void CloneOnto(Node& copy) const override;
};

/// Its children one below the other, from the top.
class VerticalLayoutGroup final : public LineLayoutGroup {
public:
    VerticalLayoutGroup() : LineLayoutGroup(true) {}

private:
    void CloneOnto(Node& copy) const override;
};

/// Its children in equal cells, filled row by row or column by column from a corner.
class GridLayoutGroup final : public LayoutGroup {
public:
    /// The numbers are the stored ones; any other counts as the first.
    enum class Corner : int { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
    enum class Axis : int { Horizontal = 0, Vertical = 1 };
    enum class Constraint : int { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

    Vector2 CellSize() const { return cellSize_; }
    void SetCellSize(Vector2 size);
    Vector2 Spacing() const { return spacing_; }
    void SetSpacing(Vector2 spacing);
    int StartCorner() const { return startCorner_; }
    void SetStartCorner(int corner);
    int StartAxis() const { return startAxis_; }
    void SetStartAxis(int axis);
    int GetConstraint() const { return constraint_; }
    void SetConstraint(int constraint);
    /// The columns or rows that a fixed constraint keeps; 0 and less count as 1.
    int ConstraintCount() const { return constraintCount_; }
    void SetConstraintCount(int count);

    void CalculateLayoutInput(int axis) override;
    void SetLayout(int axis) override;

private:
    void CloneOnto(Node& copy) const override;
    int Count() const { return constraintCount_ > 0 ? constraintCount_ : 1; }
    Constraint ConstraintKind() const;

    Vector2 cellSize_{100, 100};
    Vector2 spacing_;
    int startCorner_ = 0;
    int startAxis_ = 0;
    int constraint_ = 0;
    int constraintCount_ = 2;
};

}  // namespace qv::ui
