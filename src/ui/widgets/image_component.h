#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/object_model/component.h"
#include "core/scene_format/enums/ui_enums.h"
#include "engine/base/bytes.h"
#include "engine/math/vector3.h"
#include "engine/math/vector4.h"
#include "engine/render/asset.h"
#include "engine/scene/handle.h"

namespace qv::ui {
class Image;
struct Sprite;
}  // namespace qv::ui

namespace qv {

/// The picture of an image, or the background of another widget. Awake on a client, it draws through the image on
/// the widget's node and loads its picture; on the server it only keeps, sends and saves its values.
class QVUiImageComponent : public QVComponent {
public:
    explicit QVUiImageComponent(QVEntity& entity);
    static void Describe(Schema<QVUiImageComponent>& s);

    /// An asset id.
    Property<std::string> SourceImage{this};
    /// A PNG or JPEG file.
    Property<std::optional<Bytes>> SourceImageByte{this};
    Property<Vector3> ImageColor{this, Vector3::One()};
    Property<float> ImageColorA{this, 1};
    Property<ImageDrawMode> ImageCurType{this};
    Property<bool> PreserveAspect{this};
    /// The pointer passes through it.
    Property<bool> IgnoreRayCast{this};

    /// Of a sliced or tiled picture, in pixels: left, bottom, right, top.
    Property<Vector4> Border{this};
    Property<bool> FillCenter{this, true};

    // Of a filled picture.
    Property<float> FillAmount{this, 1};
    Property<ImageFillMethod> FillMethod{this};
    Property<int32_t> FillOrigin{this};
    Property<bool> FillClockwise{this, true};

    /// Asks for the picture ahead of waking.
    void PreLoad();
    /// Binds the image of the widget's node, adding one, and applies every value. Nothing on a server.
    void Awake();
    /// The bound image, or null.
    ui::Image* Bound() const { return image_.Get(); }
    /// Shows the whole picture again, asking for it anew.
    void ShowSourceImage() { ApplySourceImage(); }
    /// Shows a camera's picture in place of the widget's own until RevertPicture, in the widget's colour. False
    /// while nothing is drawn.
    bool ShowPicture(const render::TexturePtr& picture);
    void RevertPicture();
    /// The texture that the picture was last made from.
    const render::TexturePtr& Texture() const { return texture_; }

private:
    void ApplyFill();
    void ApplyColor();
    void ApplyType();
    void ApplyRayCast();
    void ApplySourceImage();
    void ApplySourceImageByte();
    void ApplyBorder();
    void HandBorderOn();
    void TellImageLoaded();
    void Request(bool record);
    void Show(render::TexturePtr texture);

    Handle<ui::Image> image_;
    render::TexturePtr texture_;
    /// While a camera's picture shows: what the image showed before.
    struct Saved {
        std::shared_ptr<const ui::Sprite> sprite;
        render::MaterialPtr material;
    };
    std::optional<Saved> beforePicture_;
};

}  // namespace qv
