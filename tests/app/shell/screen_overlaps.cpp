/*
 * Measures where the controls and texts of an interface land on the screen, and reports those that
 * overlap, lack a solid backing or run over the screen's edge. Collect walks the active nodes
 * below a root and gives each item two rectangles, one cut by the masks alone and one cut by the
 * screen as well. Overlaps compares the items in pairs, OffScreen compares the two rectangles of
 * each item, and SeeThrough makes a walk of its own for opaque images. Nothing is kept between
 * calls, so a result holds for the layout of that moment.
 */
#include "app/shell/screen_overlaps.h"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>

#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/text_layout.h"

namespace qv::test {
namespace {

/// Half a pixel of give, so that rectangles that meet at an edge do not count.
constexpr float kGive = 0.5f;

// Gives the upright box around the node's rectangle. All four corners are carried over, because on
// a turned node any of them can be the outermost.
Rect ScreenRect(const Node& node, const Rect& local) {
    // The box starts inside out, so that the first corner replaces both limits.
    Vector2 low{1e30f, 1e30f}, high{-1e30f, -1e30f};
    for (const Vector2 corner :
         {local.Min(), local.Max(), Vector2{local.x, local.Max().y}, Vector2{local.Max().x, local.y}}) {
        const Vector3 point = node.TransformPoint({corner.x, corner.y, 0});
        low = {std::min(low.x, point.x), std::min(low.y, point.y)};
        high = {std::max(high.x, point.x), std::max(high.y, point.y)};
    }
    return Rect::FromMinMax(low, high);
}

Rect Intersection(const Rect& a, const Rect& b) {
    const Vector2 low{std::max(a.x, b.x), std::max(a.y, b.y)};
    const Vector2 high{std::min(a.Max().x, b.Max().x), std::min(a.Max().y, b.Max().y)};
    // Rectangles that do not meet give a width or height of 0, never a negative one: for 0 to 10
    // and 20 to 30, low is 20 and high is raised from 10 to 20.
    return Rect::FromMinMax(low, {std::max(low.x, high.x), std::max(low.y, high.y)});
}

/// How opaque the node's groups leave it.
float GroupAlpha(const Node& node) {
    float alpha = 1;
    // The node's own group counts too, and the values multiply: two groups at 0.5 leave 0.25.
    for (const Node* above = &node; above; above = above->Parent()) {
        if (const ui::RectTransform* rect = ui::RectTransform::Of(*above); rect && rect->Group()) {
            alpha *= rect->Group()->Alpha();
        }
    }
    return alpha;
}

Rect Screen() {
    const Vector2Int screen = ui::Canvas::ScreenSize();
    return {0, 0, static_cast<float>(screen.x), static_cast<float>(screen.y)};
}

/// The rectangle cut by every mask above it.
Rect Masked(const Node& node, Rect rect) {
    // Starts at the parent, since a mask cuts what lies below it and not its own node.
    for (const Node* above = node.Parent(); above; above = above->Parent()) {
        const ui::RectTransform* bounds = ui::RectTransform::Of(*above);
        if (bounds && bounds->GetClip()) rect = Intersection(rect, ScreenRect(*above, bounds->GetRect()));
    }
    return rect;
}

/// The rectangle cut by every mask above it, and by the screen.
Rect Clipped(const Node& node, const Rect& rect) {
    return Intersection(Masked(node, rect), Screen());
}

/// The glyphs' box, in the text's own space; empty when nothing shows.
std::optional<Rect> GlyphBox(ui::Text& text) {
    // Colour and groups count together: a text at 0.1 in a group at 0.1 comes to 0.01 and is left
    // out.
    if (!text.IsActiveAndEnabled() || text.DrawnColor().a * GroupAlpha(text.GetNode()) < 0.02f) return std::nullopt;
    // An empty text passes this test as well. The cast is needed because isspace is undefined for
    // negative values, which the bytes of non-ASCII text can have.
    if (std::ranges::all_of(text.GetText(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); })) {
        return std::nullopt;
    }
    const ui::TextLayout& layout = text.Layout();
    std::optional<Rect> box;
    for (const ui::TextLayout::Line& line : layout.lines) {
        // A line without glyphs has no first glyph of its own to read, and would stretch the box
        // over blank space.
        if (line.glyphCount == 0 || line.width <= 0) continue;
        const float left = layout.glyphs[line.firstGlyph].pen.x;
        // Heights run upwards from the baseline: with a baseline of 10, a descent of -3 and an
        // ascent of 8, the line reaches from 7 to 18.
        const Rect each =
            Rect::FromMinMax({left, line.baseline + line.descent}, {left + line.width, line.baseline + line.ascent});
        box = box ? Rect::FromMinMax({std::min(box->x, each.x), std::min(box->y, each.y)},
                                     {std::max(box->Max().x, each.Max().x), std::max(box->Max().y, each.Max().y)})
                  : each;
    }
    return box;
}

// An inactive node ends the walk for everything below it. Children of a control are visited too,
// so a button's label becomes an item of its own.
void Collect(Node& node, const std::string& path, std::vector<ScreenItem>& items) {
    if (!node.IsActiveInHierarchy()) return;
    if (const ui::RectTransform* rect = ui::RectTransform::Of(node)) {
        std::optional<Rect> local;
        // A control counts with its whole rectangle, as all of it can be clicked; a text counts
        // only with the box of its glyphs.
        if (const ui::Selectable* control = node.GetComponent<ui::Selectable>();
            control && control->IsActiveAndEnabled() && GroupAlpha(node) > 0.02f) {
            local = rect->GetRect();
        } else if (ui::Text* text = node.GetComponent<ui::Text>()) {
            local = GlyphBox(*text);
        }
        if (local) {
            // The masks cut first and the screen second, so what a scroll view hides is in neither
            // rectangle and OffScreen does not report it.
            const Rect whole = Masked(node, ScreenRect(node, *local));
            const Rect shown = Intersection(whole, Screen());
            const bool isText = !node.GetComponent<ui::Selectable>();
            const bool isButton = node.GetComponent<ui::Button>() != nullptr;
            // What lies off the screen is kept too, for OffScreen; it overlaps nothing.
            if (whole.width > kGive && whole.height > kGive) {
                items.push_back({&node, path, shown, whole, isText, isButton});
            }
        }
    }
    for (Node* child : node.Children()) Collect(*child, path + "/" + child->Name(), items);
}

}  // namespace

std::vector<ScreenItem> ScreenItems(Node& root) {
    std::vector<ScreenItem> items;
    Collect(root, root.Name(), items);
    return items;
}

std::vector<std::string> Overlaps(const std::vector<ScreenItem>& items) {
    std::vector<std::string> found;
    for (size_t i = 0; i < items.size(); ++i) {
        for (size_t j = i + 1; j < items.size(); ++j) {
            const ScreenItem& a = items[i];
            const ScreenItem& b = items[j];
            // A button's label should stay inside the button: a label 120 wide on a button 100
            // wide shares 100 with it, and the 20 left over are reported.
            const auto spills = [&](const ScreenItem& text, const ScreenItem& control) {
                const Rect inside = Intersection(text.rect, control.rect);
                return text.isText && control.isButton && text.node->IsWithin(*control.node) &&
                       (text.rect.width - inside.width > kGive || text.rect.height - inside.height > kGive);
            };
            // Either item may be the label, so both orders are tried.
            if (spills(a, b) || spills(b, a)) {
                const bool aSpills = spills(a, b);
                found.push_back(
                    fmt::format("{} spills out of {}", aSpills ? a.path : b.path, aSpills ? b.path : a.path));
                continue;
            }
            // An item inside another, such as a label on its button, overlaps it by design.
            if (a.node->IsWithin(*b.node) || b.node->IsWithin(*a.node)) continue;
            const Rect shared = Intersection(a.rect, b.rect);
            // Both sides have to exceed the give, so a shared strip of 40 by 0.3 pixels is not
            // reported.
            if (shared.width > kGive && shared.height > kGive) {
                found.push_back(fmt::format("{} | {} ({:.0f}x{:.0f} px)", a.path, b.path, shared.width, shared.height));
            }
        }
    }
    return found;
}

std::vector<std::string> SeeThrough(Node& root) {
    std::vector<Rect> backings;
    std::vector<Node*> open{&root};
    while (!open.empty()) {
        Node& node = *open.back();
        open.pop_back();
        if (!node.IsActiveInHierarchy()) continue;
        const ui::Image* image = node.GetComponent<ui::Image>();
        const ui::RectTransform* rect = ui::RectTransform::Of(node);
        // Only an almost fully opaque image counts as a backing; the game would show through any
        // other.
        if (image && rect && image->IsActiveAndEnabled() && image->DrawnColor().a * GroupAlpha(node) > 0.99f)
            backings.push_back(Clipped(node, ScreenRect(node, rect->GetRect())));
        for (Node* child : node.Children()) open.push_back(child);
    }
    std::vector<std::string> found;
    for (const ScreenItem& item : ScreenItems(root)) {
        if (!item.isText) continue;
        // A single image has to cover the whole text, within half a pixel; two that cover half
        // each do not count.
        const bool backed = std::ranges::any_of(backings, [&](const Rect& backing) {
            const Rect shared = Intersection(backing, item.rect);
            return item.rect.width - shared.width <= kGive && item.rect.height - shared.height <= kGive;
        });
        if (!backed) found.push_back(item.path);
    }
    return found;
}

std::vector<std::string> OffScreen(Node& root) {
    std::vector<std::string> found;
    for (const ScreenItem& item : ScreenItems(root)) {
        // Takes the largest cut on any of the four sides: an item from -12 to 88 is shown from 0
        // to 88, which makes 12.
        const float cut = std::max({item.rect.x - item.whole.x, item.rect.y - item.whole.y,
                                    item.whole.Max().x - item.rect.Max().x, item.whole.Max().y - item.rect.Max().y});
        if (cut > kGive) found.push_back(fmt::format("{} ({:.0f} px)", item.path, cut));
    }
    return found;
}

std::vector<std::string> OverlapsOf(std::initializer_list<Node*> roots) {
    std::vector<ScreenItem> items;
    for (Node* root : roots) {
        // A null root is passed over, so a panel that was not found can be handed in as it is.
        if (!root) continue;
        std::vector<ScreenItem> more = ScreenItems(*root);
        items.insert(items.end(), more.begin(), more.end());
    }
    // The items of all roots are compared in one list, which also finds overlaps between separate
    // panels.
    return Overlaps(items);
}

}  // namespace qv::test
