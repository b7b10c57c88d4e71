#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector3.h"
#include "engine/math/vector4.h"
#include "engine/render/asset.h"
#include "engine/ui/font.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text_layout.h"

namespace qv {
class Node;
}

namespace qv::ui {

class RectTransform;
struct PointerEventData;

// What the scene classes of the interface need beyond the components themselves: the stored numbers and names of
// their properties turned into the engine's values, and the shared assets that they show.

/// A stored nine-position anchor; any number outside 0 to 8 is the middle.
TextAlignment AlignmentFromStored(int32_t anchor);
/// The stored anchor of an alignment.
int32_t StoredAlignment(TextAlignment alignment);

/// The number of text outlines, from none (0) to yellow (11).
inline constexpr int32_t kTextOutlineCount = 12;
/// The material of a stored text outline, loaded once: "Fonts/MSYH SDF" for none, "Fonts/MSYH SDF BLACK" and so on.
/// Null for a number outside the table.
render::MaterialPtr TextOutlineMaterial(int32_t outline);
/// The font that texts show: "Fonts/MSYH SDF", with the Chinese fonts "Fonts/MSYH" and "Fonts/SIMHEI" behind it.
FontPtr TextFont();

/// A sprite of the whole texture with its pivot in the middle, 100 pixels a unit and the given border (left, bottom,
/// right, top in pixels), as the image and the selectables' state sprites make them.
SpritePtr SpriteFromTexture(render::TexturePtr texture, Vector4 border = {});
/// A sprite that shows nothing, for a picture that is still loading.
const SpritePtr& TransparentSprite();

/// A colour from stored channels of 0 to 1 and an alpha.
constexpr Color StoredColor(Vector3 rgb, float alpha) {
    return {rgb.x, rgb.y, rgb.z, alpha};
}

/// The pointer events that one object hands on to another. The numbers are the stored ones.
enum class PointerEventKind : int32_t {
    Enter = 0,
    Exit = 1,
    Click = 2,
    Down = 3,
    Up = 4,
    Scroll = 5,
    BeginDrag = 6,
    Drag = 7,
    Drop = 8,
    EndDrag = 9,
};
/// Delivers a pointer event to every handler of its kind on the node itself. Returns whether there was one.
bool DeliverPointerEvent(Node& node, PointerEventKind kind, PointerEventData& data);

/// The child indices that lead from `ancestor` down to `node`, or none when it is not below it. Widgets keep these
/// for their parts when they are copied, since a copy's parts only exist once the whole subtree is copied.
std::optional<std::vector<int>> ChildIndexPath(const Node& ancestor, const Node& node);
/// The node that `path` leads to from `root`, or null when there is no path or no such node.
Node* FollowChildPath(Node& root, const std::optional<std::vector<int>>& path);

/// Lays a rectangle and what lies below it out at once, and builds its canvas's picture again, instead of waiting for
/// the next layout pass.
void RebuildLayoutNow(RectTransform& rect);

}  // namespace qv::ui
