/*
 * Gives a newly constructed panel its default background picture and rectangle, after the base
 * class has set its own defaults.
 */
#include "ui/containers/ui_panel.h"

namespace qv {
namespace {

constexpr const char* kDefaultSourceImage = "qvid://T1KydTBXLT1RCvBVdK";
constexpr float kDefaultAlpha = 0.5f;
constexpr Vector2 kDefaultSize{400, 400};

}  // namespace

void QVUiPanel::OnConstructed() {
    QVBaseUi::OnConstructed();
    UiImage.SourceImage.Set(kDefaultSourceImage);
    UiImage.ImageColorA.Set(kDefaultAlpha);
    UiImage.ImageCurType.Set(ImageDrawMode::Sliced);
    // The three values agree: 200 - (-200) = 400 on each axis.
    UiRectTransform.OffsetMax.Set(kDefaultSize / 2);
    UiRectTransform.OffsetMin.Set(-kDefaultSize / 2);
    UiRectTransform.SizeDelta.Set(kDefaultSize);
}

}  // namespace qv
