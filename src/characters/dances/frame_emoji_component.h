#pragma once

#include <string>

#include "core/object_model/component.h"
#include "core/object_model/properties/property.h"
#include "engine/math/vector3.h"
#include "engine/render/asset.h"
#include "engine/scene/handle.h"

namespace qv {

class Node;
namespace ui {
class Image;
class RectTransform;
struct Sprite;
}  // namespace ui

/// The picture half of a frame emoji: which sprite sheet it shows, how transparent and large, and whether at all. It
/// owns the image that the sheet's cells are drawn into.
class QVFrameEmojiComponent : public QVComponent {
public:
    explicit QVFrameEmojiComponent(QVEntity& entity);
    static void Describe(Schema<QVFrameEmojiComponent>& s);

    /// The asset id of the sprite sheet.
    Property<std::string> Image{this};
    /// Stored and sent; nothing reads it.
    Property<int32_t> AudioSource{this};
    /// 0 to 1: the alpha of the picture.
    Property<float> Transparency{this, 1.0f};
    /// 0 to 1.
    Property<float> Scale{this, 1.0f};
    /// Over the target, in canvas units: the billboard places the picture by it in place of its own `Offset`.
    Property<Vector3> Offset{this};
    Property<bool> IsVisible{this, true};

    /// The sprite sheet that arrived last; null until one has.
    render::TexturePtr Texture;

    /// Makes the picture's node under `mask` once.
    void OnCreateEngineObject(Node& mask);
    /// Applies everything to the picture; not on the room server.
    void Awake();
    /// Shows one cell of the sheet, sized to it.
    void SetSprite(std::shared_ptr<const ui::Sprite> sprite);
    /// A frame image that stops showing cells shows the whole sheet again.
    void OnActive(bool isActive);
    /// Fetches the sheet ahead of waking.
    void PreLoad();
    /// The picture is drawn exactly while its world is the one shown and it is visible.
    void ApplyVisibility();

    ui::Image* Bound() const;

private:
    /// The picture's node "FrameEmoji" under `mask`, clipped to its rectangle.
    void CreateUi(Node& mask);
    void OnImage();
    void OnTransparency();
    void OnScale();
    void OnisVisable();

    Handle<Node> holder_;
    Handle<ui::Image> image_;
    Handle<ui::RectTransform> rect_;
};

}  // namespace qv
