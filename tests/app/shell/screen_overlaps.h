#pragma once

#include <string>
#include <vector>

#include "engine/math/rect.h"

namespace qv {
class Node;
}

namespace qv::test {

/// What a player reads or presses: a control, or a text that shows, with its rectangle in screen pixels as drawn
/// (a text by its glyphs, each cut by the masks above it).
struct ScreenItem {
    const Node* node;
    std::string path;
    Rect rect;
    /// The same before the screen cut it.
    Rect whole;
    bool isText = false;
    bool isButton = false;
};

/// Every control and shown text under `root`, after the layout of the frame, with those off the screen.
std::vector<ScreenItem> ScreenItems(Node& root);

/// "a | b" for every two items whose rectangles intersect, where neither lies inside the other's node: a label in its
/// button is meant, two labels over each other or a button over another's text are not; and "a spills out of b" for
/// a text that reaches out of the button that holds it.
std::vector<std::string> Overlaps(const std::vector<ScreenItem>& items);

/// Every shown text under `root` that lies on no opaque image of it, through which what is behind would show.
std::vector<std::string> SeeThrough(Node& root);

/// Every control and shown text under `root` that reaches past an edge of the screen, with how far.
std::vector<std::string> OffScreen(Node& root);

/// The items of every root together, so that panels that share the screen are checked against each other.
std::vector<std::string> OverlapsOf(std::initializer_list<Node*> roots);

}  // namespace qv::test
