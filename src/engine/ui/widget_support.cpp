/*
 * Serves the interface's widgets with conversions from stored numbers, shared assets, event
 * delivery and layout on demand. Numbers that the converters do not know end in a fallback, a null
 * material or false. The outline materials and the transparent sprite are made once and shared by
 * all callers. ChildIndexPath and FollowChildPath are two halves of one step: a widget takes a
 * part's path in the original and follows it in the copy.
 */
#include "engine/ui/widget_support.h"

#include <algorithm>
#include <array>

#include "engine/render/builtin_assets.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/scene/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/glyph_atlas.h"
#include "engine/ui/layout.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/rect_transform.h"

namespace qv::ui {

TextAlignment AlignmentFromStored(int32_t anchor) {
    return anchor >= 0 && anchor <= 8 ? static_cast<TextAlignment>(anchor) : TextAlignment::MiddleCenter;
}

int32_t StoredAlignment(TextAlignment alignment) {
    const auto value = static_cast<int32_t>(alignment);
    // An alignment beyond the nine stored ones is written as 4, so the result stays in the range
    // that AlignmentFromStored reads back unchanged.
    return value >= 0 && value <= 8 ? value : 4;
}

render::MaterialPtr TextOutlineMaterial(int32_t outline) {
    // The place in the table is the stored number, so reordering it would change the outline of
    // texts already stored.
    static constexpr std::array<std::string_view, kTextOutlineCount> kNames = {
        "Fonts/MSYH SDF",        "Fonts/MSYH SDF BLACK", "Fonts/MSYH SDF BLUE",  "Fonts/MSYH SDF BROWN",
        "Fonts/MSYH SDF CYAN",   "Fonts/MSYH SDF GREEN", "Fonts/MSYH SDF GREY",  "Fonts/MSYH SDF ORANGE",
        "Fonts/MSYH SDF PURPLE", "Fonts/MSYH SDF RED",   "Fonts/MSYH SDF WHITE", "Fonts/MSYH SDF YELLOW",
    };
    if (outline < 0 || outline >= kTextOutlineCount) {
        return nullptr;
    }
    // Loaded once and shared by every text, so that texts of one outline share their batches.
    static std::array<render::MaterialPtr, kTextOutlineCount> loaded;
    render::MaterialPtr& material = loaded[static_cast<size_t>(outline)];
    if (!material) {
        const auto builtin = render::LoadBuiltinMaterial(kNames[static_cast<size_t>(outline)]);
        // A clone, so that changes to it stay out of the built-in material. The default one stands
        // in when the built-in does not load.
        material = builtin ? builtin->Clone() : DefaultMaterial()->Clone();
    }
    return material;
}

FontPtr TextFont() {
    return FontLibrary::Find("Fonts/MSYH SDF");
}

SpritePtr SpriteFromTexture(render::TexturePtr texture, Vector4 border) {
    return Sprite::Make(std::move(texture), border);
}

const SpritePtr& TransparentSprite() {
    static const SpritePtr sprite = [] {
        auto clear = std::make_shared<render::Texture>(render::Image(4, 4, {255, 255, 255, 0}),
                                                       render::TextureOptions{.mipmaps = false});
        clear->name = "Transparent";
        return Sprite::Make(std::move(clear));
    }();
    return sprite;
}

bool DeliverPointerEvent(Node& node, PointerEventKind kind, PointerEventData& data) {
    switch (kind) {
        case PointerEventKind::Enter:
            return Execute<PointerEnterHandler>(&node, data, &PointerEnterHandler::OnPointerEnter);
        case PointerEventKind::Exit:
            return Execute<PointerExitHandler>(&node, data, &PointerExitHandler::OnPointerExit);
        case PointerEventKind::Click:
            return Execute<PointerClickHandler>(&node, data, &PointerClickHandler::OnPointerClick);
        case PointerEventKind::Down:
            return Execute<PointerDownHandler>(&node, data, &PointerDownHandler::OnPointerDown);
        case PointerEventKind::Up: return Execute<PointerUpHandler>(&node, data, &PointerUpHandler::OnPointerUp);
        case PointerEventKind::Scroll: return Execute<ScrollHandler>(&node, data, &ScrollHandler::OnScroll);
        case PointerEventKind::BeginDrag: return Execute<BeginDragHandler>(&node, data, &BeginDragHandler::OnBeginDrag);
        case PointerEventKind::Drag: return Execute<DragHandler>(&node, data, &DragHandler::OnDrag);
        case PointerEventKind::Drop: return Execute<DropHandler>(&node, data, &DropHandler::OnDrop);
        case PointerEventKind::EndDrag: return Execute<EndDragHandler>(&node, data, &EndDragHandler::OnEndDrag);
    }
    // Reached when a stored number cast to the enum is none of 0 to 9.
    return false;
}

// Climbs from the node to the ancestor, then reverses. For the third child of the ancestor's
// second child it collects 2, then 1, and returns {1, 2}. The ancestor itself gives an empty path,
// which FollowChildPath leads back to its root; no path at all means that the climb passed the
// top.
std::optional<std::vector<int>> ChildIndexPath(const Node& ancestor, const Node& node) {
    std::vector<int> path;
    for (const Node* step = &node; step != &ancestor; step = step->Parent()) {
        if (!step) {
            return std::nullopt;
        }
        path.push_back(step->SiblingIndex());
    }
    std::reverse(path.begin(), path.end());
    return path;
}

Node* FollowChildPath(Node& root, const std::optional<std::vector<int>>& path) {
    if (!path) {
        return nullptr;
    }
    Node* node = &root;
    for (int index : *path) {
        node = node->Children().At(index);
        if (!node) {
            return nullptr;
        }
    }
    return node;
}

void RebuildLayoutNow(RectTransform& rect) {
    // The order matters: the layout works from the placed rectangle, the canvas draws the result,
    // and the flush comes last because drawing texts may add glyphs to the atlas.
    rect.Place();
    LayoutRebuilder::ForceRebuild(rect);
    if (Canvas* canvas = rect.FindCanvas()) {
        canvas->Layout();
    }
    GlyphAtlas::Shared().Flush();
}

}  // namespace qv::ui
