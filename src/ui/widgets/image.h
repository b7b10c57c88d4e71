#pragma once

#include "resources/store/asset_counters.h"
#include "ui/widgets/base_ui.h"
#include "ui/widgets/image_component.h"
#include "world/rendering/frame_image_component.h"

namespace qv {

/// A widget that shows a picture, whole or as a sheet of cells played one after the other.
class QVUiImage : public QVBaseUi, public QVFrameImageComponentListener, public QVPreLoadAssetListener {
public:
    static void Describe(ClassSchema& s) { s.Class("UiImage", QVUiImageIndex); }
    QVUiImageComponent UiImage{*this};
    QVFrameImageComponent FrameImage{*this};

    void OnConstructed() override;
    void Awake() override;

    QVFrameImageComponent& GetFrameImage() override { return FrameImage; }
    /// Shows the current cell of the picture.
    void SetTiles() override;
    void OnFrameActive(bool isActive) override;
    /// The picture came: its current cell shows.
    void OnImageLoaded() { SetTiles(); }
    void PreLoad() override { UiImage.PreLoad(); }

private:
    /// Toggles of the older formats found their parts by these names.
    void FixOlderToggle();

    // A widget that woke before this image found nothing to bind. Each of these binds it now in the nearest widget
    // of its kind above that names it.

    void CheckParentUiToggle();
    void CheckParentUiSlider();
    /// The built-in dropdown's list is a picture too.
    void CheckParentUiDropDown();
    void CheckParentUiScrollBar();
    void CheckInputFieldTextArea();
    /// Walks up to the nearest widget of kind T for which `bind` (which binds where the widget names this image)
    /// answers true.
    template <class T, class Bind>
    void BindInNearest(Bind bind);
};

}  // namespace qv
