/*
 * Keeps one image node under the client's screen root, builds it when it is first to be shown, and
 * moves or hides it on later calls. A transparent sprite holds the place until the texture has
 * loaded.
 */
#include "ui/widgets/cursor_image.h"

#include "core/object_model/owner.h"
#include "engine/render/texture.h"
#include "engine/scene/handle.h"
#include "engine/scene/node.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widget_support.h"
#include "resources/store/game_resource_manager.h"
#include "ui/widgets/screen_root.h"

namespace qv {
namespace {

constexpr const char* kCursorTexture = "qvid://T1CaYTB5hv1RCvBVdK";

/// Made when it is first shown, and again after a world's scene took it along.
Node* CursorObject(bool make) {
    static Handle<Node> cursor;
    // A call that hides makes no node, so hiding a cursor that was not shown yet does nothing.
    if (cursor || !make) return cursor.Get();
    Node& node = Node::Create("CursorObject", &UiScreenRoot(CLIENT_OWNER));
    auto& rect = node.GetOrAddComponent<ui::RectTransform>();
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({0, 0});
    auto& image = node.AddComponent<ui::Image>();
    image.SetRaycastTarget(false);
    image.SetSprite(ui::TransparentSprite());
    cursor = &node;
    GameResourceManager::Instance().LoadQVAsset<render::Texture>(
        kCursorTexture,
        [kept = Handle<Node>(&node)](render::TexturePtr texture) {
            // The node may be gone by the time the texture arrives, so the callback holds a handle
            // and not a pointer.
            Node* shown = kept.Get();
            if (!shown || !texture) return;
            // A texture of 64 by 48 gives a size of 32 by 24. This must come before the texture is
            // moved into the sprite.
            ui::RectTransform::Of(*shown)->SetSizeDelta(
                Vector2(static_cast<float>(texture->Width()), static_cast<float>(texture->Height())) * 0.5f);
            shown->GetComponent<ui::Image>()->SetSprite(ui::SpriteFromTexture(std::move(texture)));
        },
        {.priority = PriorityEnum::Texture});
    return &node;
}

}  // namespace

void ShowCursorImage(bool shown, Vector2 position) {
    Node* cursor = CursorObject(shown);
    if (!cursor) return;
    cursor->SetActive(shown);
    if (shown) ui::RectTransform::Of(*cursor)->SetAnchoredPosition(position);
}

}  // namespace qv
