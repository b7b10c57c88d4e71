#pragma once

#include <optional>
#include <string>

#include "core/object_model/component.h"
#include "core/scene_format/enums/ui_enums.h"
#include "engine/base/bytes.h"
#include "engine/math/vector3.h"
#include "engine/math/vector4.h"

namespace qv {

/// The picture of an image, or the background of another widget.
// TODO(ui/widgets): load the picture and draw it; let scripts reach SourceImageByte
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
};

}  // namespace qv
