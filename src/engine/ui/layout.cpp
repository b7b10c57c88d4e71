/*
 * Queues the topmost rectangles whose layout changed and later recalculates sizes and places below
 * them. Marking climbs from a changed element to a root and stores its handle in one shared state;
 * running the queue takes each root through Calculate, then Control, once per axis. Controllers
 * read sizes through MinSize, PreferredSize and FlexibleSize, which all resolve competing sources
 * in Property, so Calculate has to finish an axis before Control starts on it.
 */
#include "engine/ui/layout.h"

#include <algorithm>
#include <vector>

#include "engine/scene/node.h"
#include "engine/ui/rect_transform.h"

namespace qv::ui {
namespace {

/// A layout that keeps changing what it measures settles within this many passes, or waits for the next frame.
constexpr int kMaxPasses = 4;

struct RebuildState {
    std::vector<Handle<RectTransform>> pending;
    int depth = 0;
};

RebuildState& State() {
    // Never deleted, so it can still be used by code that runs while static objects are being
    // destroyed.
    static auto* state = new RebuildState;
    return *state;
}

bool IsLive(const Component* component) {
    return component && component->IsActiveAndEnabled();
}

template <class T>
std::vector<T*> LiveComponents(const Node& node) {
    std::vector<T*> found = node.GetComponents<T>();
    // The cast goes sideways from the interface to Component; an item that is no Component gives
    // null and is dropped too.
    std::erase_if(found, [](T* item) { return !IsLive(dynamic_cast<const Component*>(item)); });
    return found;
}

bool PlacesChildren(const Node& node) {
    for (LayoutController* controller : node.GetComponents<LayoutController>()) {
        if (controller->ControlsChildren() && IsLive(dynamic_cast<const Component*>(controller))) return true;
    }
    return false;
}

bool HasController(const Node& node) {
    return !LiveComponents<LayoutController>(node).empty();
}

/// What the sources of an element say about one of its sizes, by the rule of priorities.
template <class Read>
float Property(const RectTransform& rect, float fallback, Read read) {
    float result = fallback;
    int best = -1000000;
    bool said = false;
    for (LayoutSource* source : LiveComponents<LayoutSource>(rect.GetNode())) {
        const int priority = source->LayoutPriority();
        // A lower priority is skipped only once some source has spoken. With 50 at priority 0, -1
        // at priority 1 and 80 at priority 0, the -1 leaves the best priority at 0, so the result
        // is 80.
        if (said && priority < best) continue;
        const float value = read(*source);
        // Written as a negation so that NaN counts as silence, like a negative number.
        if (!(value >= 0)) continue;
        if (!said || priority > best) {
            best = priority;
            result = value;
            said = true;
        } else {
            result = std::max(result, value);
        }
    }
    return result;
}

void Calculate(RectTransform& rect, int axis) {
    Node& node = rect.GetNode();
    if (!node.IsActiveInHierarchy()) return;
    const std::vector<LayoutSource*> sources = LiveComponents<LayoutSource>(node);
    // Only a group's children matter to it; below anything else every element is a root of its own.
    if (PlacesChildren(node)) {
        for (Node* child : node.Children()) {
            if (RectTransform* below = RectTransform::Of(*child)) Calculate(*below, axis);
        }
    }
    // Runs after the children's calls, since a group's sums are built from what they report.
    for (LayoutSource* source : sources) source->CalculateLayoutInput(axis);
}

// Goes from the parent down, because a child's controllers may depend on the size its parent has
// just set. The descent ends at an element without a live controller.
void Control(RectTransform& rect, int axis) {
    Node& node = rect.GetNode();
    if (!node.IsActiveInHierarchy()) return;
    std::vector<LayoutController*> controllers = LiveComponents<LayoutController>(node);
    if (controllers.empty()) return;
    // An element's own size comes before the places of its children.
    std::ranges::stable_partition(controllers, [](LayoutController* c) { return !c->ControlsChildren(); });
    for (LayoutController* controller : controllers) controller->SetLayout(axis);
    for (Node* child : node.Children()) {
        if (RectTransform* below = RectTransform::Of(*child)) Control(*below, axis);
    }
}

}  // namespace

float MinSize(const RectTransform& rect, int axis) {
    return Property(rect, 0, [axis](const LayoutSource& source) { return source.MinSize(axis); });
}

float PreferredSize(const RectTransform& rect, int axis) {
    const float preferred =
        Property(rect, 0, [axis](const LayoutSource& source) { return source.PreferredSize(axis); });
    // A minimum of 100 with a preferred size of 60 gives 100.
    return std::max(MinSize(rect, axis), preferred);
}

float FlexibleSize(const RectTransform& rect, int axis) {
    return Property(rect, 0, [axis](const LayoutSource& source) { return source.FlexibleSize(axis); });
}

bool IgnoresLayout(const RectTransform& rect) {
    const std::vector<LayoutSource*> sources = LiveComponents<LayoutSource>(rect.GetNode());
    return std::ranges::any_of(sources, [](const LayoutSource* source) { return source->IgnoreLayout(); });
}

void LayoutRebuilder::MarkForRebuild(RectTransform& rect) {
    // Asked at every change of size: a screen without layouts spares looking through each element's components.
    if (LayoutController::Count() == 0) return;
    Node* root = HasController(rect.GetNode()) ? &rect.GetNode() : nullptr;
    // The climb stops at the first parent that doesn't place its children, even if a group stands
    // higher. For a text in a row in a column, the column becomes the root.
    for (Node* parent = rect.GetNode().Parent(); parent && PlacesChildren(*parent); parent = parent->Parent()) {
        root = parent;
    }
    RectTransform* rootRect = root ? RectTransform::Of(*root) : nullptr;
    if (!rootRect) return;
    std::vector<Handle<RectTransform>>& pending = State().pending;
    // Many elements of one group can change in a frame, yet their shared root is queued once.
    if (std::ranges::none_of(pending, [&](const Handle<RectTransform>& known) { return known.Get() == rootRect; })) {
        pending.emplace_back(rootRect);
    }
}

void LayoutRebuilder::RebuildPending() {
    RebuildState& state = State();
    for (int pass = 0; pass < kMaxPasses && !state.pending.empty(); ++pass) {
        // Taking the list out first lets a layout mark new roots while this one is walked; they
        // land in the emptied list and run in the next pass.
        const std::vector<Handle<RectTransform>> roots = std::exchange(state.pending, {});
        for (const Handle<RectTransform>& root : roots) {
            // An earlier root's layout may have destroyed this one.
            if (root) ForceRebuild(*root);
        }
    }
}

void LayoutRebuilder::ForceRebuild(RectTransform& root) {
    RebuildState& state = State();
    // A count rather than a flag, so a nested call that returns doesn't end the outer rebuild's
    // state.
    ++state.depth;
    const Handle<RectTransform> kept(&root);
    for (int axis = 0; axis < 2 && kept; ++axis) {
        Calculate(root, axis);
        if (kept) Control(root, axis);
    }
    --state.depth;
}

bool LayoutRebuilder::IsRebuilding() {
    return State().depth > 0;
}

bool LayoutRebuilder::HasPending() {
    return !State().pending.empty();
}

}  // namespace qv::ui
