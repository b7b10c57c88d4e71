/*
 * Measures and places the children of a layout group, as a line or as a grid. For an axis,
 * CalculateLayoutInput adds up what the children need and stores it through SetLayoutInput;
 * SetLayout then shares out the group's actual size. A line group reads those stored totals back
 * while placing, so its input must be calculated before its layout on the same axis. A grid's
 * vertical input depends on the width of its rectangle, so the horizontal pass has to be finished
 * first. Setters and lifecycle callbacks only mark the rectangle for a rebuild and place nothing
 * themselves.
 */
#include "engine/ui/layout_group.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/math/scalar.h"
#include "engine/scene/node.h"
#include "engine/ui/rect_transform.h"

namespace qv::ui {

// Watching for child changes is what lets OnNodeChanged mark the layout when children come or go.
void LayoutGroup::OnCreate() {
    WatchNode(NodeChange::Children);
}

void LayoutGroup::OnEnable() {
    MarkDirty();
}

// Switching the group off also changes what the layout around it gets from this node, so a rebuild
// is due here as well.
void LayoutGroup::OnDisable() {
    MarkDirty();
}

void LayoutGroup::OnDestroy() {
    MarkDirty();
}

// A change that originates at another node, such as a grandchild list, is ignored; only this
// node's own child list decides what is placed.
void LayoutGroup::OnNodeChanged(NodeChange changes, Node& origin) {
    if (&origin == &GetNode() && HasAny(changes, NodeChange::Children)) MarkDirty();
}

// Looks the rectangle up with Of instead of Rect(), which would add one to the node. Without a
// rectangle there is nothing to rebuild, and the call does nothing.
void LayoutGroup::MarkDirty() {
    if (RectTransform* rect = RectTransform::Of(GetNode())) LayoutRebuilder::MarkForRebuild(*rect);
}

RectTransform& LayoutGroup::Rect() const {
    return GetNode().GetOrAddComponent<RectTransform>();
}

void LayoutGroup::SetPadding(const Padding& padding) {
    padding_ = padding;
    MarkDirty();
}

// The number is stored as given, even outside 0 to 8; AlignmentOnAxis does the range check when it
// is used.
void LayoutGroup::SetChildAlignment(int alignment) {
    childAlignment_ = alignment;
    MarkDirty();
}

// Both passes build this list afresh, so measuring and placing apply the same filter. The pointers
// are meant for the current pass and are not kept.
std::vector<RectTransform*> LayoutGroup::Children() const {
    std::vector<RectTransform*> children;
    for (Node* child : GetNode().Children()) {
        RectTransform* rect = RectTransform::Of(*child);
        if (rect && child->IsActiveInHierarchy() && !IgnoresLayout(*rect)) children.push_back(rect);
    }
    return children;
}

// These totals are what MinSize, PreferredSize and FlexibleSize report until the next calculation
// for that axis.
void LayoutGroup::SetLayoutInput(float min, float preferred, float flexible, int axis) {
    totalMin_[axis] = min;
    totalPreferred_[axis] = preferred;
    totalFlexible_[axis] = flexible;
}

// The column of the 3 by 3 table gives the x share and the row gives the y share. Alignment 5
// yields 5 % 3 = 2, so 1.0 (right), and 5 / 3 = 1, so 0.5 (middle).
float LayoutGroup::AlignmentOnAxis(int axis) const {
    const int alignment = childAlignment_ >= 0 && childAlignment_ <= 8 ? childAlignment_ : 0;
    return static_cast<float>(axis == 0 ? alignment % 3 : alignment / 3) * 0.5f;
}

float LayoutGroup::StartOffset(int axis, float requiredWithoutPadding) const {
    const float required =
        requiredWithoutPadding + static_cast<float>(axis == 0 ? padding_.Horizontal() : padding_.Vertical());
    // The surplus is negative when the content is larger than the rectangle. Centred content of
    // 140 in 100 without padding starts at -40 * 0.5 = -20, so it spills over equally at both
    // ends.
    const float surplus = Rect().Size()[axis] - required;
    return static_cast<float>(axis == 0 ? padding_.left : padding_.top) + surplus * AlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float position, float size) {
    // From the left edge along x, from the top edge along y, which is up.
    const float pivot = child.Pivot()[axis];
    // The position given is that of an edge, while the rectangle is placed by its pivot. An edge
    // at 10 with size 40 and pivot 0.5 puts the pivot at 30.
    if (axis == 0) {
        child.SetAlongAxis(0, 0, position + size * pivot, size);
    } else {
        // Distances grow downwards here but y grows upwards, hence the negation and the pivot
        // measured from the top. With a top edge at 10, size 40 and pivot 0.25, the pivot lies at
        // -10 - 30 = -40.
        child.SetAlongAxis(1, 1, -position - size * (1 - pivot), size);
    }
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float position) {
    SetChildAlongAxis(child, axis, position, child.SizeDelta()[axis]);
}

// Copies the settings only. The totals are results, which CalculateLayoutInput fills in for the
// copy.
void LayoutGroup::CopyGroup(const LayoutGroup& original) {
    padding_ = original.padding_;
    childAlignment_ = original.childAlignment_;
}

void LineLayoutGroup::SetSpacing(float spacing) {
    spacing_ = spacing;
    MarkDirty();
}

// In controlSize_ and forceExpand_, index 0 is the width and index 1 the height, matching the axis
// numbers used by the layout passes.
void LineLayoutGroup::SetChildControlWidth(bool control) {
    controlSize_[0] = control;
    MarkDirty();
}

void LineLayoutGroup::SetChildControlHeight(bool control) {
    controlSize_[1] = control;
    MarkDirty();
}

void LineLayoutGroup::SetChildForceExpandWidth(bool expand) {
    forceExpand_[0] = expand;
    MarkDirty();
}

void LineLayoutGroup::SetChildForceExpandHeight(bool expand) {
    forceExpand_[1] = expand;
    MarkDirty();
}

// Both passes take child sizes from here, so the totals and the shares handed out rest on the same
// numbers.
LineLayoutGroup::ChildSizes LineLayoutGroup::SizesOf(const RectTransform& child, int axis) const {
    ChildSizes sizes{};
    if (controlSize_[axis]) {
        sizes = {ui::MinSize(child, axis), ui::PreferredSize(child, axis), ui::FlexibleSize(child, axis)};
    } else {
        // A child that sizes itself takes its own size, and grows only where the group stretches it.
        sizes.min = sizes.preferred = child.SizeDelta()[axis];
    }
    // Force expand raises the flexible size to at least 1, so such children share the surplus
    // evenly unless one asks for more.
    if (forceExpand_[axis]) sizes.flexible = std::max(sizes.flexible, 1.0f);
    return sizes;
}

void LineLayoutGroup::CalculateLayoutInput(int axis) {
    const Padding& padding = GetPadding();
    const auto combined = static_cast<float>(axis == 0 ? padding.Horizontal() : padding.Vertical());
    // True when the axis runs across the line: y for a row, x for a column. Across the line the
    // largest child counts; along it the children add up.
    const bool across = vertical_ != (axis == 1);
    float totalMin = combined;
    float totalPreferred = combined;
    float totalFlexible = 0;
    const std::vector<RectTransform*> children = Children();
    for (const RectTransform* child : children) {
        const ChildSizes sizes = SizesOf(*child, axis);
        if (across) {
            totalMin = std::max(sizes.min + combined, totalMin);
            totalPreferred = std::max(sizes.preferred + combined, totalPreferred);
            totalFlexible = std::max(sizes.flexible, totalFlexible);
        } else {
            totalMin += sizes.min + spacing_;
            totalPreferred += sizes.preferred + spacing_;
            totalFlexible += sizes.flexible;
        }
    }
    // The loop adds spacing after each child, so one too many is taken off. Three children of 50
    // with spacing 10 give 180 - 10 = 170. An empty group added none and keeps just its padding.
    if (!across && !children.empty()) {
        totalMin -= spacing_;
        totalPreferred -= spacing_;
    }
    // The preferred total is never reported below the minimum, which SetLayout relies on when it
    // blends between the two.
    SetLayoutInput(totalMin, std::max(totalMin, totalPreferred), totalFlexible, axis);
}

void LineLayoutGroup::SetLayout(int axis) {
    const float size = Rect().Size()[axis];
    const Padding& padding = GetPadding();
    const bool across = vertical_ != (axis == 1);
    const float alignment = AlignmentOnAxis(axis);
    const std::vector<RectTransform*> children = Children();
    if (across) {
        const auto inner = size - static_cast<float>(axis == 0 ? padding.Horizontal() : padding.Vertical());
        // Across the line each child is fitted on its own: at least its minimum, and at most its
        // preferred size, or the group's full size if it is flexible. Taking the maximum with the
        // minimum keeps the upper bound of the clamp from falling below the lower one.
        for (RectTransform* child : children) {
            const ChildSizes sizes = SizesOf(*child, axis);
            const float room =
                std::clamp(inner, sizes.min,
                           sizes.flexible > 0 ? std::max(size, sizes.min) : std::max(sizes.preferred, sizes.min));
            const float start = StartOffset(axis, room);
            if (controlSize_[axis]) {
                SetChildAlongAxis(*child, axis, start, room);
            } else {
                // A child that keeps its own size is aligned within the room computed for it.
                SetChildAlongAxis(*child, axis, start + (room - child->SizeDelta()[axis]) * alignment);
            }
        }
        return;
    }
    auto position = static_cast<float>(axis == 0 ? padding.left : padding.top);
    const float totalMin = MinSize(axis);
    const float totalPreferred = PreferredSize(axis);
    const float totalFlexible = FlexibleSize(axis);
    float flexibleShare = 0;
    const float surplus = size - totalPreferred;
    if (surplus > 0) {
        // With nothing flexible to absorb the surplus, the line is aligned as one block.
        // StartOffset adds the padding itself, so it is taken out of the total first.
        if (totalFlexible == 0) {
            position = StartOffset(
                axis, totalPreferred - static_cast<float>(axis == 0 ? padding.Horizontal() : padding.Vertical()));
        } else if (totalFlexible > 0) {
            // Surplus per unit of flexible size: 90 left over with flexible sizes 1 and 2 gives a
            // share of 30, so the children grow by 30 and 60.
            flexibleShare = surplus / totalFlexible;
        }
    }
    // Tells how far the children can grow from minimum to preferred. With totals of 100 and 200 in
    // a size of 150 it is 0.5, so each child gets half of its own difference. Equal totals skip
    // the division by zero.
    const float minToPreferred =
        totalMin != totalPreferred ? Clamp01((size - totalMin) / (totalPreferred - totalMin)) : 0;
    for (RectTransform* child : children) {
        const ChildSizes sizes = SizesOf(*child, axis);
        const float childSize = Lerp(sizes.min, sizes.preferred, minToPreferred) + sizes.flexible * flexibleShare;
        if (controlSize_[axis]) {
            SetChildAlongAxis(*child, axis, position, childSize);
        } else {
            // The child keeps its size and is aligned in its slot, while the position still
            // advances by the whole slot.
            SetChildAlongAxis(*child, axis, position + (childSize - child->SizeDelta()[axis]) * alignment);
        }
        position += childSize + spacing_;
    }
}

void LineLayoutGroup::CopyLine(const LineLayoutGroup& original) {
    CopyGroup(original);
    spacing_ = original.spacing_;
    std::ranges::copy(original.controlSize_, controlSize_);
    std::ranges::copy(original.forceExpand_, forceExpand_);
}

void HorizontalLayoutGroup::CloneOnto(Node& copy) const {
    copy.AddComponent<HorizontalLayoutGroup>().CopyLine(*this);
}

void VerticalLayoutGroup::CloneOnto(Node& copy) const {
    copy.AddComponent<VerticalLayoutGroup>().CopyLine(*this);
}

void GridLayoutGroup::SetCellSize(Vector2 size) {
    cellSize_ = size;
    MarkDirty();
}

void GridLayoutGroup::SetSpacing(Vector2 spacing) {
    spacing_ = spacing;
    MarkDirty();
}

void GridLayoutGroup::SetStartCorner(int corner) {
    startCorner_ = corner;
    MarkDirty();
}

void GridLayoutGroup::SetStartAxis(int axis) {
    startAxis_ = axis;
    MarkDirty();
}

void GridLayoutGroup::SetConstraint(int constraint) {
    constraint_ = constraint;
    MarkDirty();
}

void GridLayoutGroup::SetConstraintCount(int count) {
    constraintCount_ = count;
    MarkDirty();
}

GridLayoutGroup::Constraint GridLayoutGroup::ConstraintKind() const {
    return constraint_ >= 0 && constraint_ <= 2 ? static_cast<Constraint>(constraint_) : Constraint::Flexible;
}

namespace {

/// How many cells of `cell` with `spacing` between them fit in `room`; at least one.
int CellsThatFit(float room, float cell, float spacing) {
    // The last cell needs no spacing after it, so one spacing is added to the room. Room 320, cell
    // 100 and spacing 10 give 330 / 110 = 3 cells. The small extra keeps rounding from losing a
    // cell that fits exactly.
    const float step = cell + spacing;
    // Cells that take up no room would fit without end; this also avoids dividing by zero.
    if (!(step > 0)) return INT_MAX;
    const float fit = std::floor((room + spacing + 0.001f) / step);
    // The comparison comes before the cast because converting a float beyond the int range is
    // undefined.
    return fit >= static_cast<float>(INT_MAX) ? INT_MAX : std::max(1, static_cast<int>(fit));
}

// Rounds up without adding to `count` first, which would overflow when `per` is the INT_MAX from
// CellsThatFit. 7 items at 3 per line make 2 + 1 = 3 lines.
int CeilDiv(int count, int per) {
    return per > 0 ? count / per + (count % per > 0 ? 1 : 0) : count;
}

}  // namespace

void GridLayoutGroup::CalculateLayoutInput(int axis) {
    const auto count = static_cast<int>(Children().size());
    const Padding& padding = GetPadding();
    int minCells = 1;
    int preferredCells = 1;
    if (axis == 0) {
        switch (ConstraintKind()) {
            case Constraint::FixedColumnCount: minCells = preferredCells = Count(); break;
            case Constraint::FixedRowCount: minCells = preferredCells = CeilDiv(count, Count()); break;
            case Constraint::Flexible:
                // Prefers a roughly square grid: 10 children ask for 4 columns. The minimum stays
                // at one column, since a flexible grid can wrap.
                preferredCells = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
                break;
        }
    } else {
        switch (ConstraintKind()) {
            case Constraint::FixedColumnCount: minCells = CeilDiv(count, Count()); break;
            case Constraint::FixedRowCount: minCells = Count(); break;
            case Constraint::Flexible: {
                // The number of rows follows from how many columns fit the current width, so this
                // needs the width already set by the horizontal pass.
                const auto width = Rect().Size().x - static_cast<float>(padding.Horizontal());
                minCells = CeilDiv(count, CellsThatFit(width, cellSize_.x, spacing_.x));
                break;
            }
        }
        preferredCells = minCells;
    }
    const auto combined = static_cast<float>(axis == 0 ? padding.Horizontal() : padding.Vertical());
    // Three cells of 100 with spacing 10 and padding 20 come to 20 + 330 - 10 = 340. The flexible
    // size passed below is -1, which leaves it unset.
    const auto extent = [&](int cells) {
        return combined + (cellSize_[axis] + spacing_[axis]) * static_cast<float>(cells) - spacing_[axis];
    };
    SetLayoutInput(extent(minCells), extent(preferredCells), -1, axis);
}

void GridLayoutGroup::SetLayout(int axis) {
    const std::vector<RectTransform*> children = Children();
    if (axis == 0) {
        // Sizes first; the places follow once the height is known.
        for (RectTransform* child : children) {
            // Both axes are sized in the horizontal pass; position 0 is provisional and is
            // replaced in the vertical pass.
            SetChildAlongAxis(*child, 0, 0, cellSize_.x);
            SetChildAlongAxis(*child, 1, 0, cellSize_.y);
        }
        return;
    }
    const auto count = static_cast<int>(children.size());
    if (count == 0) return;
    const Vector2 size = Rect().Size();
    const Padding& padding = GetPadding();
    int columns = 1;
    int rows = 1;
    switch (ConstraintKind()) {
        case Constraint::FixedColumnCount:
            columns = Count();
            if (count > columns) rows = CeilDiv(count, columns);
            break;
        case Constraint::FixedRowCount:
            rows = Count();
            if (count > rows) columns = CeilDiv(count, rows);
            break;
        case Constraint::Flexible:
            columns = CellsThatFit(size.x - static_cast<float>(padding.Horizontal()), cellSize_.x, spacing_.x);
            rows = CellsThatFit(size.y - static_cast<float>(padding.Vertical()), cellSize_.y, spacing_.y);
            break;
    }
    const int corner = startCorner_ >= 0 && startCorner_ <= 3 ? startCorner_ : 0;
    const bool byRows = startAxis_ != static_cast<int>(Axis::Vertical);
    // Limiting the line to the number of children brings an INT_MAX from CellsThatFit down to a
    // usable divisor and stops a short line from counting empty cells in the alignment.
    const int perLine = std::clamp(byRows ? columns : rows, 1, count);
    const int lines = CeilDiv(count, perLine);
    // Alignment uses the cells really occupied, not the ones allowed. Four children filled by
    // columns with 3 fixed columns make 2 rows and 2 lines, so 2 columns are aligned.
    const int shownColumns = byRows ? perLine : std::min(columns, lines);
    const int shownRows = byRows ? std::min(rows, lines) : perLine;
    const auto shownX = static_cast<float>(std::max(shownColumns, 1));
    const auto shownY = static_cast<float>(std::max(shownRows, 1));
    const Vector2 start{StartOffset(0, shownX * cellSize_.x + (shownX - 1) * spacing_.x),
                        StartOffset(1, shownY * cellSize_.y + (shownY - 1) * spacing_.y)};
    for (int index = 0; index < count; ++index) {
        int x = byRows ? index % perLine : index / perLine;
        int y = byRows ? index / perLine : index % perLine;
        // Odd corners are on the right and corners 2 and 3 at the bottom, so the index is
        // mirrored. In 3 columns by 2 rows, corner 3 sends the first child to x = 2, y = 1.
        if (corner % 2 == 1) x = shownColumns - 1 - x;
        if (corner / 2 == 1) y = shownRows - 1 - y;
        RectTransform& child = *children[static_cast<size_t>(index)];
        SetChildAlongAxis(child, 0, start.x + (cellSize_.x + spacing_.x) * static_cast<float>(x), cellSize_.x);
        SetChildAlongAxis(child, 1, start.y + (cellSize_.y + spacing_.y) * static_cast<float>(y), cellSize_.y);
    }
}

// Writes the fields directly, so raw numbers outside the enums are carried over unchanged.
void GridLayoutGroup::CloneOnto(Node& copy) const {
    auto& clone = copy.AddComponent<GridLayoutGroup>();
    clone.CopyGroup(*this);
    clone.cellSize_ = cellSize_;
    clone.spacing_ = spacing_;
    clone.startCorner_ = startCorner_;
    clone.startAxis_ = startAxis_;
    clone.constraint_ = constraint_;
    clone.constraintCount_ = constraintCount_;
}

}  // namespace qv::ui
