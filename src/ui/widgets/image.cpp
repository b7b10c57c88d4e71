/*
 * Puts a picture widget on the screen and ties it to the controls around it. Waking starts the
 * picture component, keeps the sheet of cells running on update events, and then looks upwards for
 * controls that use this image as one of their parts. Once the texture is there, SetTiles replaces
 * the whole picture with the current cell. The upward search needs a parent, so it comes last.
 */
#include "ui/widgets/image.h"

#include "core/object_model/event_type.h"
#include "core/runtime/app_const.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"
#include "ui/widgets/dropdown.h"
#include "ui/widgets/input_field.h"
#include "ui/widgets/scrollbar.h"
#include "ui/widgets/slider.h"
#include "ui/widgets/toggle.h"

namespace qv {
namespace {

constexpr Vector2 kDefaultSize{100, 100};

}  // namespace

void QVUiImage::OnConstructed() {
    QVBaseUi::OnConstructed();
    UiRectTransform.SizeDelta.Set(kDefaultSize);
}

void QVUiImage::Awake() {
    QVBaseUi::Awake();
    UiImage.Awake();
    // Sheets play while editing too.
    AddEventRegist(EventTypeEditorUpdate, [this] { FrameImage.Update(); });
    AddEventRegist(EventTypeUpdate, [this] { FrameImage.Update(); });
    // FixOlderToggle reads the parent without a check, so an image without one must leave here.
    if (!GetParent()) return;
    FixOlderToggle();
    CheckParentUiToggle();
    CheckParentUiSlider();
    CheckParentUiDropDown();
    CheckParentUiScrollBar();
    CheckInputFieldTextArea();
}

void QVUiImage::SetTiles() {
    ui::Image* image = UiImage.Bound();
    const render::TexturePtr& texture = UiImage.Texture();
    // Until the picture comes the placeholder stays.
    if (!image || !texture) return;
    // A new sprite over the same texture is made for each cell: only the rectangle differs, and no
    // pixels are copied.
    auto sprite = std::make_shared<ui::Sprite>();
    sprite->texture = texture;
    sprite->rect = FrameImage.GetSpriteRect(*texture);
    sprite->border = UiImage.Border();
    image->SetSprite(std::move(sprite));
}

void QVUiImage::OnFrameActive(bool isActive) {
    // When the sheet stops, the last cell would stay on show, so the whole picture is asked for
    // again.
    if (!isActive) UiImage.ShowSourceImage();
}

void QVUiImage::FixOlderToggle() {
    auto* toggle = GetParent()->As<QVUiToggle>();
    const bool olderMap = AppConst().CurEntityVersion <= 3;
    if (toggle && olderMap && Name() == "菜单底图") {
        UiRectTransform.ZIndex.Set(-1);
        toggle->UiToggle.TargetGraphic.Set(GetGuid());
    }
    // The version counts how far an older toggle has got: taking its target graphic moves it to 3,
    // and taking its mark below moves it to 0.
    if (toggle && toggle->UiToggle.GetVersion() <= 3 && toggle->UiToggle.TargetGraphic() == 0) {
        toggle->UiToggle.TargetGraphic.Set(GetGuid());
        toggle->UiToggle.SetVersion(3);
    }
    // The mark may sit one level deeper, inside the target graphic. It is taken only at version 3,
    // after the target graphic was found.
    QVEntity* grandparent = GetParent()->GetParent();
    if (auto* above = grandparent ? grandparent->As<QVUiToggle>() : nullptr;
        above && above->UiToggle.GetVersion() == 3 && above->UiToggle.Graphic() == 0) {
        above->UiToggle.Graphic.Set(GetGuid());
        above->UiToggle.SetVersion(0);
    }
    if (toggle && olderMap && toggle->UiToggle.Graphic() == 0 && Name() == "菜单开关标记") {
        UiRectTransform.ZIndex.Set(3);
        toggle->UiToggle.Graphic.Set(GetGuid());
    }
}

template <class T, class Bind>
void QVUiImage::BindInNearest(Bind bind) {
    // The walk goes on to the top, but after the first success no further widget is asked. A
    // widget that does not name this image answers false, so one further up still gets its turn.
    bool bound = false;
    WalkAncestry([&](QVEntity& ancestor) {
        if (auto* widget = ancestor.As<T>(); widget && !bound) bound = bind(*widget, GetGuid());
    });
}

void QVUiImage::CheckParentUiToggle() {
    BindInNearest<QVUiToggle>([](QVUiToggle& toggle, int32_t guid) {
        return BindAgain(guid, toggle.UiToggle.TargetGraphic, &toggle.UiToggle.Graphic);
    });
}

void QVUiImage::CheckParentUiSlider() {
    BindInNearest<QVUiSlider>([](QVUiSlider& slider, int32_t guid) {
        return BindAgain(guid, slider.UiSlider.HandleRect, &slider.UiSlider.FillRect);
    });
}

void QVUiImage::CheckParentUiDropDown() {
    BindInNearest<QVUiDropdown>([](QVUiDropdown& dropdown, int32_t guid) {
        // The template is tried only when neither the caption nor the item image is this one.
        return BindAgain(guid, dropdown.UiDropdown.CaptionImage, &dropdown.UiDropdown.ItemImage) ||
               BindAgain(guid, dropdown.UiDropdown.Template);
    });
}

void QVUiImage::CheckParentUiScrollBar() {
    BindInNearest<QVUiScrollbar>(
        [](QVUiScrollbar& scrollbar, int32_t guid) { return BindAgain(guid, scrollbar.UiScrollbar.Handle); });
}

void QVUiImage::CheckInputFieldTextArea() {
    BindInNearest<QVUiInputField>(
        [](QVUiInputField& field, int32_t guid) { return BindAgain(guid, field.UiInputField.TextArea); });
}

}  // namespace qv
