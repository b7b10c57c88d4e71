#pragma once

namespace qv::ui {

class RectTransform;

// Layout runs in two sweeps per axis, x before y: first every element below a layout root says what size it wants,
// from the leaves up, then the groups and fitters set sizes and places, from the root down. So a column that lays out
// texts knows their widths before it chooses its own height.

/// A component that tells the layouts around it what size its element wants along an axis (0 x, 1 y). A negative
/// number says nothing; among the sources of one element the highest priority that says something wins, and among
/// equals the largest number.
class LayoutSource {
public:
    /// Works out the sizes along the axis, before they are asked for. Children have done so already.
    virtual void CalculateLayoutInput(int /*axis*/) {}
    virtual float MinSize(int axis) const = 0;
    virtual float PreferredSize(int axis) const = 0;
    /// The share of the room left over that the element takes, against its siblings' shares.
    virtual float FlexibleSize(int axis) const = 0;
    virtual int LayoutPriority() const { return 0; }
    /// On, the layout around the element leaves it where it is.
    virtual bool IgnoreLayout() const { return false; }

protected:
    ~LayoutSource() = default;
};

/// A component that sets the sizes and places of rectangles: a layout group those of its children, a size fitter
/// its own.
class LayoutController {
public:
    virtual void SetLayout(int axis) = 0;
    /// Whether it places its node's children, so that a change of theirs matters to it.
    virtual bool ControlsChildren() const { return false; }

    /// How many exist, live or not: while there are none, a change of size has no layout to tell.
    static int Count() { return count_; }

protected:
    LayoutController() { ++count_; }
    LayoutController(const LayoutController&) : LayoutController() {}
    LayoutController& operator=(const LayoutController&) = default;
    ~LayoutController() { --count_; }

private:
    static inline int count_ = 0;
};

/// The sizes of an element as its sources give them: 0 where none says anything, and a preferred size never below
/// the minimum.
float MinSize(const RectTransform& rect, int axis);
float PreferredSize(const RectTransform& rect, int axis);
float FlexibleSize(const RectTransform& rect, int axis);
/// Whether an active source of the element asks the layout around it to leave it out.
bool IgnoresLayout(const RectTransform& rect);

/// Collects the layouts that changed and runs them once before the canvases are drawn.
class LayoutRebuilder {
public:
    /// Something about the element changed that its layout, or the layout around it, must hear of. The topmost of the
    /// groups above it that place their children becomes the root that is laid out again.
    static void MarkForRebuild(RectTransform& rect);
    /// Lays out every root that was marked. The interface system runs it before each canvas builds its picture.
    static void RebuildPending();
    /// Lays out the element and what lies below it at once.
    static void ForceRebuild(RectTransform& root);
    /// True while a layout is being run: the sizes that it sets mark nothing.
    static bool IsRebuilding();
    /// Whether a root is waiting to be laid out.
    static bool HasPending();
};

}  // namespace qv::ui
